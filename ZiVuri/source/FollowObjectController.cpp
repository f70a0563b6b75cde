/*
 * Implements a time controller that, on each Update, copies selected parts of a followed object's
 * world transform into the local transform of its own target, dividing out the target parent's
 * world transform. m_usFollowFlags picks rotation, position (world translate or bound center),
 * scale and the app-culled bit; the position is weighted per axis by m_kTranslateWeight and
 * shifted by m_kOffset. The class counts live instances atomically, streams its flags, offset and
 * follow link, and points clones at cloned follow objects.
 */
#include "FollowObjectController.h"

#include "Logger.h"

#include <NiCloningProcess.h>
#include <NiNode.h>
#include <NiStream.h>

#include <new>

namespace korvo
{
namespace
{
const char* const SOURCE_NAME = "..\\..\\source\\FollowObjectController";
constexpr unsigned int LINE_CREATE = 22;
constexpr unsigned int LINE_ATTACH = 162;
} // namespace

NiImplementRTTI(FollowObjectController, NiTimeController);

const unsigned short FollowObjectController::ms_StreamVersion = 0;
std::atomic<std::uint32_t> FollowObjectController::ms_ObjectCountFollowObjectController{0};

// The default follows nothing (flags 0), with a zero offset and a weight of one on each axis.
FollowObjectController::FollowObjectController()
    : FollowObjectController(NiPoint3::ZERO, 0, NiPoint3(1.0f, 1.0f, 1.0f))
{
}

FollowObjectController::FollowObjectController(const NiPoint3& kOffset, unsigned int uiFlags,
                                               const NiPoint3& kTranslateWeight)
    : m_kOffset(kOffset), m_kTranslateWeight(kTranslateWeight),
      m_usFollowFlags(static_cast<unsigned short>(uiFlags))
{
    ms_ObjectCountFollowObjectController.fetch_add(1);
}

FollowObjectController::~FollowObjectController()
{
    // Dropping the smart pointer releases the followed object before the instance count is
    // lowered.
    m_spFollowObject = nullptr;
    // fetch_sub returns the count before the decrement, so 1 means this was the last live
    // instance.
    if (ms_ObjectCountFollowObjectController.fetch_sub(1) == 1)
        Logger::Log(0, 3, "\n--> All FollowObjectController deleted\n\n");
}

FollowObjectController* FollowObjectController::Create(NiAVObject* pkFollowObject, const NiPoint3& kOffset,
                                                       unsigned int uiFlags, const NiPoint3& kTranslateWeight)
{
    FollowObjectController* pkController =
        new (std::nothrow) FollowObjectController(kOffset, uiFlags, kTranslateWeight);
    if (!pkController)
    {
        Logger::OutOfMemory(SOURCE_NAME, LINE_CREATE);
        return nullptr;
    }
    pkController->SetFollowObject(pkFollowObject);
    return pkController;
}

FollowObjectController*
FollowObjectController::AttachFollowController(NiAVObject* pkObject, NiAVObject* pkTarget,
                                               const NiPoint3& kOffset, bool bFollowRotation,
                                               bool bFollowPosition, bool bFollowScale, bool bUseBounds,
                                               bool bUseAppCulled, const NiPoint3& kTranslateWeight)
{
    if (!pkObject)
    {
        Logger::LogError(0, 0, "AttachFollowController: Invalid parameter pkObject\n");
        return nullptr;
    }
    if (!pkTarget)
    {
        Logger::LogError(0, 0, "AttachFollowController: Invalid parameter pkTarget\n");
        return nullptr;
    }
    // Each true argument sets one bit; with bFollowPosition and bUseBounds, Update places the
    // object from the followed object's bound center rather than its world translate.
    unsigned int uiFlags = 0;
    uiFlags |= bFollowRotation ? static_cast<unsigned int>(FOLLOW_ROTATION) : 0u;
    uiFlags |= bFollowPosition ? static_cast<unsigned int>(FOLLOW_POSITION) : 0u;
    uiFlags |= bFollowScale ? static_cast<unsigned int>(FOLLOW_SCALE) : 0u;
    uiFlags |= bUseBounds ? static_cast<unsigned int>(USE_BOUNDS) : 0u;
    uiFlags |= bUseAppCulled ? static_cast<unsigned int>(USE_APP_CULLED) : 0u;
    // pkTarget becomes the followed object and pkObject the controller's target, the object that
    // is moved.
    FollowObjectController* pkController = Create(pkTarget, kOffset, uiFlags, kTranslateWeight);
    if (!pkController)
    {
        Logger::OutOfMemory(SOURCE_NAME, LINE_ATTACH);
        return nullptr;
    }
    pkController->SetTarget(pkObject);
    return pkController;
}

bool FollowObjectController::RemoveFollowController(NiAVObject* pkObject)
{
    if (!pkObject)
    {
        Logger::LogError(0, 0, "RemoveFollowController: Invalid parameter pkObject\n");
        return false;
    }
    // The controller of this class already on pkObject is found by its RTTI; the local smart
    // pointer keeps it alive while SetTarget(nullptr) detaches it.
    NiTimeControllerPtr spController = pkObject->GetController(&m_RTTI);
    if (!spController)
        return false;
    spController->SetTarget(nullptr);
    return true;
}

void FollowObjectController::SetFollowObject(NiAVObject* pkFollowObject)
{
    m_spFollowObject = pkFollowObject;
}

NiObject* FollowObjectController::CreateObject()
{
    return new (std::nothrow) FollowObjectController;
}

void FollowObjectController::Update(float)
{
    NiAVObject* pkFollow = m_spFollowObject;
    NiAVObject* pkTarget = NiDynamicCast(NiAVObject, GetTarget());
    if (!pkFollow || !pkTarget)
        return;
    if (m_usFollowFlags & USE_APP_CULLED)
        pkTarget->SetBit(pkFollow->GetAppCulled(), NiAVObject::APP_CULLED_MASK);

    // The steps below work relative to the parent; without a parent the world values are used as
    // they are.
    const NiNode* pkParent = pkTarget->GetParent();
    if (m_usFollowFlags & FOLLOW_ROTATION)
    {
        NiMatrix3 kRotate = pkFollow->GetWorldRotate();
        if (pkParent)
            kRotate = kRotate * pkParent->GetWorldRotate().Inverse();
        pkTarget->SetRotate(kRotate);
    }
    // The rotation step runs first, so the offset below is turned by the rotation set in this same
    // update.
    if (m_usFollowFlags & FOLLOW_POSITION)
    {
        NiPoint3 kPosition = (m_usFollowFlags & USE_BOUNDS) ? pkFollow->GetWorldBound().GetCenter()
                                                            : pkFollow->GetWorldTranslate();
        if (pkParent)
            kPosition -= pkParent->GetWorldTranslate();
        // Example: followed at (10, 0, 4), parent at (2, 0, 0) and weight (1, 1, 0) give (8, 0,
        // 0), to which the offset rotated by the target's rotation is added.
        kPosition = kPosition.ComponentProduct(m_kTranslateWeight);
        pkTarget->SetTranslate(pkTarget->GetRotate() * m_kOffset + kPosition);
    }
    if (m_usFollowFlags & FOLLOW_SCALE)
    {
        float fScale = pkFollow->GetWorldScale();
        // A followed world scale of 2 under a parent of world scale 4 gives a local scale of 0.5.
        if (pkParent)
            fScale /= pkParent->GetWorldScale();
        pkTarget->SetScale(fScale);
    }
}

bool FollowObjectController::IsTransformController() const
{
    return true;
}

bool FollowObjectController::IsVertexController() const
{
    return false;
}

bool FollowObjectController::TargetIsRequiredType() const
{
    // Only NiAVObject targets are accepted, matching the cast in Update.
    return NiIsKindOf(NiAVObject, GetTarget());
}

bool FollowObjectController::CanBeExtracted() const
{
    return false;
}

NiObject* FollowObjectController::CreateClone(NiCloningProcess& kCloning)
{
    FollowObjectController* pkClone = new (std::nothrow) FollowObjectController;
    if (pkClone)
        CopyMembers(pkClone, kCloning);
    return pkClone;
}

void FollowObjectController::CopyMembers(FollowObjectController* pkDest, NiCloningProcess& kCloning)
{
    NiTimeController::CopyMembers(pkDest, kCloning);
    pkDest->m_kOffset = m_kOffset;
    pkDest->m_kTranslateWeight = m_kTranslateWeight;
    pkDest->m_usFollowFlags = m_usFollowFlags;
    // The clone keeps the same followed object until ProcessClone runs.
    pkDest->SetFollowObject(m_spFollowObject);
}

void FollowObjectController::ProcessClone(NiCloningProcess& kCloning)
{
    NiTimeController::ProcessClone(kCloning);
    // A follow object cloned in the same pass is followed by the clone of this controller.
    FollowObjectController* pkClone = NiDynamicCast(FollowObjectController, kCloning.GetClone(this));
    if (!pkClone || !m_spFollowObject)
        return;
    NiAVObject* pkFollowClone = NiDynamicCast(NiAVObject, kCloning.GetClone(m_spFollowObject));
    if (pkFollowClone)
        pkClone->SetFollowObject(pkFollowClone);
}

void FollowObjectController::LoadBinary(NiStream& kStream)
{
    NiTimeController::LoadBinary(kStream);
    unsigned short usVersion = 0;
    // The version is read only to keep the stream in step with SaveBinary, which writes
    // ms_StreamVersion first.
    NiStreamLoadBinary(kStream, usVersion);
    NiStreamLoadBinary(kStream, m_usFollowFlags);
    NiStreamLoadBinary(kStream, m_kOffset);
    // The translate weight is not streamed, so a loaded controller weights every axis by one.
    m_kTranslateWeight = NiPoint3(1.0f, 1.0f, 1.0f);
    // The follow object's link is read here and resolved in LinkObject, which runs after loading.
    kStream.ReadLinkID();
}

void FollowObjectController::LinkObject(NiStream& kStream)
{
    NiTimeController::LinkObject(kStream);
    SetFollowObject(NiDynamicCast(NiAVObject, kStream.GetObjectFromLinkID()));
}

bool FollowObjectController::RegisterStreamables(NiStream& kStream)
{
    if (!NiTimeController::RegisterStreamables(kStream))
        return false;
    // Registering the followed object lets SaveBinary write a link ID that resolves on load.
    if (m_spFollowObject)
        m_spFollowObject->RegisterStreamables(kStream);
    return true;
}

void FollowObjectController::SaveBinary(NiStream& kStream)
{
    NiTimeController::SaveBinary(kStream);
    NiStreamSaveBinary(kStream, ms_StreamVersion);
    NiStreamSaveBinary(kStream, m_usFollowFlags);
    NiStreamSaveBinary(kStream, m_kOffset);
    kStream.SaveLinkID(m_spFollowObject);
}

void FollowObjectController::PostLinkObject(NiStream& kStream)
{
    NiTimeController::PostLinkObject(kStream);
}

bool FollowObjectController::IsEqual(NiObject* pkObject)
{
    if (!NiIsKindOf(FollowObjectController, pkObject) || !NiTimeController::IsEqual(pkObject))
        return false;
    const FollowObjectController* pkOther = static_cast<FollowObjectController*>(pkObject);
    // Only the flags and offset are compared; the translate weight and the followed object are
    // not.
    return m_usFollowFlags == pkOther->m_usFollowFlags && m_kOffset.x == pkOther->m_kOffset.x &&
           m_kOffset.y == pkOther->m_kOffset.y && m_kOffset.z == pkOther->m_kOffset.z;
}
} // namespace korvo
