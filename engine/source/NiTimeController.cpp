/*
 * Turns an application time into a key time for animation controllers, and keeps the state that
 * derived controllers sample. The state is a flags word holding the active bit and the cycle type,
 * plus the frequency, the phase and the key range. Start and Stop switch the active bit and clear
 * the last time. StartAnimations and StopAnimations walk an object's controllers, then its
 * properties, then its node children, recursively. SetTarget keeps the controller and its target
 * linked both ways. Cloning, streaming and equality all cover the same five fields; the start,
 * last and scaled times are never copied, saved or compared.
 */
#include "NiTimeController.h"

#include "NiCloningProcess.h"
#include "NiMath.h"
#include "NiNode.h"
#include "NiStream.h"

#include <cmath>

NiImplementRTTI(NiTimeController, NiObject);

// A new controller is active and clamps, with frequency 1, phase 0 and an empty key range. The
// three times start at -infinity to mean "not set yet"; ComputeScaledTime checks m_fStartTime for
// exactly that value.
NiTimeController::NiTimeController()
    : m_usFlags(ACTIVE_MASK | (CLAMP << CYCLETYPE_POS)), m_fFrequency(1.0f), m_fPhase(0.0f),
      m_fLoKeyTime(0.0f), m_fHiKeyTime(0.0f), m_fStartTime(-NI_INFINITY), m_fLastTime(-NI_INFINITY),
      m_fScaledTime(-NI_INFINITY)
{
}

NiTimeController::~NiTimeController() = default;

void NiTimeController::SetCycleType(CycleType eType)
{
    // Clears the old cycle bits before writing the new ones. The shifted type is masked so an
    // out-of-range value cannot spill into the active bit or other flags.
    m_usFlags =
        static_cast<unsigned short>((m_usFlags & ~CYCLETYPE_MASK) |
                                    ((static_cast<unsigned short>(eType) << CYCLETYPE_POS) & CYCLETYPE_MASK));
}

unsigned int NiTimeController::GetBlockAllocationSize() const
{
    return 0;
}

NiObject* NiTimeController::GetGroup() const
{
    return nullptr;
}

void NiTimeController::SetGroup(NiObject*) {}

void NiTimeController::Start(float fTime)
{
    SetActive(true);
    m_fStartTime = fTime;
    // Resetting the last time marks that no update has happened since this start.
    m_fLastTime = -NI_INFINITY;
}

void NiTimeController::Stop()
{
    SetActive(false);
    m_fLastTime = -NI_INFINITY;
}

void NiTimeController::Update(float) {}

void NiTimeController::SetTarget(NiObjectNET* pkTarget)
{
    // Setting the same target again returns early, so it is not unlinked and relinked.
    if (m_pkTarget == pkTarget)
        return;
    // Holds a reference to this controller across the unlink, so it stays alive even if the old
    // target's list held the last reference.
    NiTimeControllerPtr spHold = this;
    if (m_pkTarget)
        m_pkTarget->UnlinkController(this);
    m_pkTarget = pkTarget;
    if (pkTarget)
        pkTarget->LinkController(this);
}

bool NiTimeController::IsTransformController() const
{
    return false;
}

bool NiTimeController::IsVertexController() const
{
    return false;
}

// Records fTime as the last time. APP_INIT measures elapsed time from the start time, which is
// taken from the first call if Start never set it; other types use fTime as it is. The scaled time
// elapsed * frequency + phase is then folded into [lo, hi] according to the cycle type.
float NiTimeController::ComputeScaledTime(float fTime)
{
    m_fLastTime = fTime;
    if (GetAnimType() == APP_INIT && m_fStartTime == -NI_INFINITY)
        m_fStartTime = fTime;
    float fElapsed = GetAnimType() == APP_INIT ? fTime - m_fStartTime : fTime;
    float fScaled = fElapsed * m_fFrequency + m_fPhase;

    float fSpan = m_fHiKeyTime - m_fLoKeyTime;
    // An empty or inverted span, a NaN span, or an infinite or NaN scaled time all give the low
    // key. This also keeps fmod from dividing by a zero span.
    if (!(fSpan > 0.0f) || !std::isfinite(fScaled))
        return m_fLoKeyTime;
    switch (GetCycleType())
    {
    case LOOP:
    {
        // fmod keeps the sign of its first argument, so negative offsets are shifted up by one
        // span. With lo 1, hi 3 and scaled 6.5, fmod(5.5, 2) is 1.5, giving 2.5. With scaled -0.5,
        // fmod(-1.5, 2) is -1.5, which becomes 0.5, giving 1.5.
        float fOffset = std::fmod(fScaled - m_fLoKeyTime, fSpan);
        if (fOffset < 0.0f)
            fOffset += fSpan;
        return m_fLoKeyTime + fOffset;
    }
    case REVERSE:
    {
        // Forward over the first span, backward over the second.
        float fOffset = std::fmod(fScaled - m_fLoKeyTime, 2.0f * fSpan);
        if (fOffset < 0.0f)
            fOffset += 2.0f * fSpan;
        // With lo 1, hi 3 and span 2, scaled 6.5 gives offset fmod(5.5, 4) = 1.5, which is at most
        // 2, so the result is 2.5. Scaled 8 gives offset 3, past one span, so the result is 3 - 1
        // = 2 on the way back.
        return fOffset <= fSpan ? m_fLoKeyTime + fOffset : m_fHiKeyTime - (fOffset - fSpan);
    }
    // CLAMP, and any other cycle value, limits the scaled time to the key range.
    default:
        if (fScaled < m_fLoKeyTime)
            return m_fLoKeyTime;
        return fScaled > m_fHiKeyTime ? m_fHiKeyTime : fScaled;
    }
}

void NiTimeController::OnPreDisplay() {}

bool NiTimeController::IsStreamable() const
{
    return true;
}

bool NiTimeController::TargetIsRequiredType() const
{
    return true;
}

bool NiTimeController::CanBeExtracted() const
{
    return true;
}

// A null object ends the recursion, which covers empty child slots. Properties are reached only
// through NiAVObject, and children only through NiNode.
void NiTimeController::StartAnimations(NiObjectNET* pkObject, float fTime)
{
    if (!pkObject)
        return;
    for (NiTimeController* pkController = pkObject->GetControllers(); pkController;
         pkController = pkController->GetNext())
        pkController->Start(fTime);
    NiAVObject* pkAVObject = NiDynamicCast(NiAVObject, pkObject);
    if (!pkAVObject)
        return;
    for (NiTListIterator kPos = pkAVObject->GetPropertyList().GetHeadPos(); kPos;)
        StartAnimations(pkAVObject->GetPropertyList().GetNext(kPos), fTime);
    NiNode* pkNode = NiDynamicCast(NiNode, pkObject);
    for (unsigned int ui = 0; pkNode && ui < pkNode->GetArrayCount(); ++ui)
        StartAnimations(pkNode->GetAt(ui), fTime);
}

void NiTimeController::StopAnimations(NiObjectNET* pkObject)
{
    if (!pkObject)
        return;
    for (NiTimeController* pkController = pkObject->GetControllers(); pkController;
         pkController = pkController->GetNext())
        pkController->Stop();
    NiAVObject* pkAVObject = NiDynamicCast(NiAVObject, pkObject);
    if (!pkAVObject)
        return;
    for (NiTListIterator kPos = pkAVObject->GetPropertyList().GetHeadPos(); kPos;)
        StopAnimations(pkAVObject->GetPropertyList().GetNext(kPos));
    NiNode* pkNode = NiDynamicCast(NiNode, pkObject);
    for (unsigned int ui = 0; pkNode && ui < pkNode->GetArrayCount(); ++ui)
        StopAnimations(pkNode->GetAt(ui));
}

NiObject* NiTimeController::CreateClone(NiCloningProcess&)
{
    // The base class animates nothing: only derived controllers are cloned.
    return nullptr;
}

// Only the five animation fields are copied. The target and the runtime times are not copied here.
void NiTimeController::CopyMembers(NiTimeController* pkDest, NiCloningProcess& kCloning)
{
    NiObject::CopyMembers(pkDest, kCloning);
    pkDest->m_usFlags = m_usFlags;
    pkDest->m_fFrequency = m_fFrequency;
    pkDest->m_fPhase = m_fPhase;
    pkDest->m_fLoKeyTime = m_fLoKeyTime;
    pkDest->m_fHiKeyTime = m_fHiKeyTime;
}

void NiTimeController::ProcessClone(NiCloningProcess& kCloning)
{
    NiObject::ProcessClone(kCloning);
}

void NiTimeController::LoadBinary(NiStream& kStream)
{
    NiObject::LoadBinary(kStream);
    // The fields are read in the same order SaveBinary writes them; changing one order without the
    // other shifts every later field.
    NiStreamLoadBinary(kStream, m_usFlags);
    NiStreamLoadBinary(kStream, m_fFrequency);
    NiStreamLoadBinary(kStream, m_fPhase);
    NiStreamLoadBinary(kStream, m_fLoKeyTime);
    NiStreamLoadBinary(kStream, m_fHiKeyTime);
}

void NiTimeController::LinkObject(NiStream& kStream)
{
    NiObject::LinkObject(kStream);
}

bool NiTimeController::RegisterStreamables(NiStream& kStream)
{
    if (!NiObject::RegisterStreamables(kStream))
        return false;
    // A controller saved on its own brings its target along; the target's list restores the link.
    if (m_pkTarget)
        m_pkTarget->RegisterStreamables(kStream);
    return true;
}

void NiTimeController::SaveBinary(NiStream& kStream)
{
    NiObject::SaveBinary(kStream);
    NiStreamSaveBinary(kStream, m_usFlags);
    NiStreamSaveBinary(kStream, m_fFrequency);
    NiStreamSaveBinary(kStream, m_fPhase);
    NiStreamSaveBinary(kStream, m_fLoKeyTime);
    NiStreamSaveBinary(kStream, m_fHiKeyTime);
}

void NiTimeController::PostLinkObject(NiStream& kStream)
{
    NiObject::PostLinkObject(kStream);
}

bool NiTimeController::IsEqual(NiObject* pkObject)
{
    if (!NiObject::IsEqual(pkObject))
        return false;
    // The cast assumes pkObject is a NiTimeController once the base comparison has passed.
    NiTimeController* pkOther = static_cast<NiTimeController*>(pkObject);
    // Floats are compared exactly, so values that differ in the last bit count as different. The
    // target takes no part in the comparison.
    return m_usFlags == pkOther->m_usFlags && m_fFrequency == pkOther->m_fFrequency &&
           m_fPhase == pkOther->m_fPhase && m_fLoKeyTime == pkOther->m_fLoKeyTime &&
           m_fHiKeyTime == pkOther->m_fHiKeyTime;
}

void NiTimeController::AddViewerStrings(NiTArray<char*>* pkStrings)
{
    NiObject::AddViewerStrings(pkStrings);
    // The values are passed as double to match %g in the variable argument list.
    AddViewerString(pkStrings, "Frequency = %g", static_cast<double>(m_fFrequency));
    AddViewerString(pkStrings, "Phase = %g", static_cast<double>(m_fPhase));
    AddViewerString(pkStrings, "Keys = [%g, %g]", static_cast<double>(m_fLoKeyTime),
                    static_cast<double>(m_fHiKeyTime));
}
