/*
 * Named object that heads a singly linked chain of time controllers, starting at m_spControllers
 * and linked through each controller's m_spNext. The name is a malloc'd string that this object
 * owns. Controllers are attached and detached through their SetTarget, and the Link/Unlink helpers
 * edit the chain directly. Cloning copies each controller and retargets the copy, then sets the
 * name by the process's copy type. Streaming writes the name, a count and one link ID per
 * streamable controller; loading reads those IDs, and LinkObject resolves them and attaches each
 * controller with SetTarget.
 */
#include "NiObjectNET.h"

#include "NiCloningProcess.h"
#include "NiStream.h"
#include "NiTimeController.h"

#include <cstdlib>
#include <cstring>
#include <new>

NiImplementRTTI(NiObjectNET, NiObject);

NiObjectNET::CopyType NiObjectNET::ms_eCopyType = NiObjectNET::COPY_NONE;

namespace
{
// Returns a malloc'd string of pcText followed by pcSuffix, which the caller frees with free. It
// returns null if malloc fails. pcText must not be null. Example: "Arm" with suffix "1" gives a
// 5-byte "Arm1".
char* CopyText(const char* pcText, const char* pcSuffix = "")
{
    std::size_t uiLength = std::strlen(pcText);
    std::size_t uiSuffix = std::strlen(pcSuffix);
    char* pcCopy = static_cast<char*>(std::malloc(uiLength + uiSuffix + 1));
    if (!pcCopy)
        return nullptr;
    std::memcpy(pcCopy, pcText, uiLength);
    // Copying uiSuffix + 1 bytes also copies the suffix's terminator, which ends the result. An
    // empty suffix copies only the terminator.
    std::memcpy(pcCopy + uiLength, pcSuffix, uiSuffix + 1);
    return pcCopy;
}
} // namespace

// Controllers are detached before the name is freed, so none of them keeps a target pointer to
// this object after it is destroyed.
NiObjectNET::~NiObjectNET()
{
    RemoveAllControllers();
    std::free(m_pcName);
}

// Returns the first controller in chain order whose type is pkRTTI or a type derived from it.
// Returns null when none matches.
NiTimeController* NiObjectNET::GetController(const NiRTTI* pkRTTI) const
{
    for (NiTimeController* pkController = m_spControllers; pkController;
         pkController = pkController->GetNext())
    {
        if (pkController->IsKindOf(pkRTTI))
            return pkController;
    }
    return nullptr;
}

unsigned int NiObjectNET::GetControllerCount() const
{
    unsigned int uiCount = 0;
    for (NiTimeController* pkController = m_spControllers; pkController;
         pkController = pkController->GetNext())
        ++uiCount;
    return uiCount;
}

// Only a controller whose target is this object is detached. Null, or a controller aimed at
// another object, is ignored.
void NiObjectNET::RemoveController(NiTimeController* pkController)
{
    if (pkController && pkController->GetTarget() == this)
        pkController->SetTarget(nullptr);
}

void NiObjectNET::RemoveAllControllers()
{
    // Unlinked one by one from the head, so a long list is released without recursion.
    while (m_spControllers)
    {
        // spController holds a reference, so the node stays alive while its link and target are
        // cleared. That reference is dropped at the end of each pass. The target is cleared
        // directly rather than through SetTarget.
        NiTimeControllerPtr spController = m_spControllers;
        m_spControllers = spController->m_spNext;
        spController->m_spNext = nullptr;
        spController->m_pkTarget = nullptr;
    }
}

// Appends at the tail after walking the whole chain. It does not check for duplicates and does not
// clear pkController's own m_spNext.
void NiObjectNET::LinkController(NiTimeController* pkController)
{
    if (!m_spControllers)
    {
        m_spControllers = pkController;
        return;
    }
    NiTimeController* pkLast = m_spControllers;
    while (pkLast->m_spNext)
        pkLast = pkLast->m_spNext;
    pkLast->m_spNext = pkController;
}

void NiObjectNET::UnlinkController(NiTimeController* pkController)
{
    // spHold keeps the controller alive while the list link that may hold its last reference is
    // overwritten. A controller that is not in the chain is left unchanged.
    NiTimeControllerPtr spHold = pkController;
    if (m_spControllers == pkController)
    {
        m_spControllers = pkController->m_spNext;
        pkController->m_spNext = nullptr;
        return;
    }
    for (NiTimeController* pkWalk = m_spControllers; pkWalk; pkWalk = pkWalk->m_spNext)
    {
        if (pkWalk->m_spNext == pkController)
        {
            pkWalk->m_spNext = pkController->m_spNext;
            pkController->m_spNext = nullptr;
            return;
        }
    }
}

// A null pcName clears the name. If the copy fails, the old name is kept and the method returns
// false.
bool NiObjectNET::SetName(const char* pcName)
{
    char* pcCopy = nullptr;
    if (pcName && !(pcCopy = CopyText(pcName)))
        return false;
    std::free(m_pcName);
    m_pcName = pcCopy;
    return true;
}

NiObject* NiObjectNET::CreateClone(NiCloningProcess& kCloning)
{
    NiObjectNET* pkClone = new (std::nothrow) NiObjectNET;
    if (!pkClone)
        return nullptr;
    CopyMembers(pkClone, kCloning);
    return pkClone;
}

// The base call records the pair first. Each controller copy comes from CreateClone and not Clone,
// so its ProcessClone runs later from this object's ProcessClone loop. Each copy that is a
// controller is attached to pkDest. The name is set last.
void NiObjectNET::CopyMembers(NiObjectNET* pkDest, NiCloningProcess& kCloning)
{
    NiObject::CopyMembers(pkDest, kCloning);
    for (NiTimeController* pkController = m_spControllers; pkController;
         pkController = pkController->GetNext())
    {
        NiTimeController* pkClone = NiDynamicCast(NiTimeController, pkController->CreateClone(kCloning));
        if (pkClone)
            pkClone->SetTarget(pkDest);
    }
    CopyName(pkDest, kCloning);
}

void NiObjectNET::ProcessClone(NiCloningProcess& kCloning)
{
    NiObject::ProcessClone(kCloning);
    for (NiTimeController* pkController = m_spControllers; pkController;
         pkController = pkController->GetNext())
        pkController->ProcessClone(kCloning);
}

// With no source name or with COPY_NONE, the copy gets no name. COPY_EXACT copies the text as it
// is. Any other copy type appends m_cAppendChar; for example, "Arm" with '#' gives "Arm#". If that
// allocation fails, pkDest keeps its current name.
void NiObjectNET::CopyName(NiObjectNET* pkDest, const NiCloningProcess& kCloning) const
{
    if (!m_pcName || kCloning.m_eCopyType == COPY_NONE)
    {
        pkDest->SetName(nullptr);
        return;
    }
    if (kCloning.m_eCopyType == COPY_EXACT)
    {
        pkDest->SetName(m_pcName);
        return;
    }
    const char acSuffix[2] = {kCloning.m_cAppendChar, '\0'};
    char* pcUnique = CopyText(m_pcName, acSuffix);
    if (pcUnique)
    {
        std::free(pkDest->m_pcName);
        pkDest->m_pcName = pcUnique;
    }
}

NiObject* NiObjectNET::CreateObject()
{
    return new (std::nothrow) NiObjectNET;
}

// The old name is replaced by the name from the stream. The controller links are only read here.
// m_uiStreamControllerCount keeps how many there are until LinkObject resolves them.
void NiObjectNET::LoadBinary(NiStream& kStream)
{
    NiObject::LoadBinary(kStream);
    std::free(m_pcName);
    m_pcName = kStream.LoadCString();
    m_uiStreamControllerCount = kStream.ReadLinkIDs();
}

void NiObjectNET::LinkObject(NiStream& kStream)
{
    NiObject::LinkObject(kStream);
    // Takes one link per stored ID, in order. Links that are null or are not controllers are
    // skipped. The count is reset to zero, so a second LinkObject call attaches nothing.
    for (unsigned int ui = 0; ui < m_uiStreamControllerCount; ++ui)
    {
        NiTimeController* pkController = NiDynamicCast(NiTimeController, kStream.GetObjectFromLinkID());
        if (pkController)
            pkController->SetTarget(this);
    }
    m_uiStreamControllerCount = 0;
}

bool NiObjectNET::RegisterStreamables(NiStream& kStream)
{
    // If the base registration fails, the controllers are not visited. Non-streamable controllers
    // are skipped, and the results of each controller's registration are ignored.
    if (!NiObject::RegisterStreamables(kStream))
        return false;
    for (NiTimeController* pkController = m_spControllers; pkController;
         pkController = pkController->GetNext())
    {
        if (pkController->IsStreamable())
            pkController->RegisterStreamables(kStream);
    }
    return true;
}

// Stream layout is the name, the number of streamable controllers, and then one link ID per
// streamable controller in chain order. The count is written first, so it takes its own pass over
// the chain.
void NiObjectNET::SaveBinary(NiStream& kStream)
{
    NiObject::SaveBinary(kStream);
    kStream.SaveCString(m_pcName);
    std::uint32_t uiCount = 0;
    for (NiTimeController* pkController = m_spControllers; pkController;
         pkController = pkController->GetNext())
        uiCount += pkController->IsStreamable() ? 1 : 0;
    NiStreamSaveBinary(kStream, uiCount);
    for (NiTimeController* pkController = m_spControllers; pkController;
         pkController = pkController->GetNext())
    {
        if (pkController->IsStreamable())
            kStream.SaveLinkID(pkController);
    }
}

bool NiObjectNET::IsEqual(NiObject* pkObject)
{
    if (!NiObject::IsEqual(pkObject))
        return false;
    // The base check has already matched the RTTI, so pkObject has the same dynamic type as this.
    NiObjectNET* pkOther = static_cast<NiObjectNET*>(pkObject);
    const char* pcOther = pkOther->m_pcName;
    // Names match when both are null or when both have the same text. A null name never equals a
    // non-null name.
    if (!m_pcName || !pcOther)
    {
        if (m_pcName != pcOther)
            return false;
    }
    else if (std::strcmp(m_pcName, pcOther) != 0)
    {
        return false;
    }
    NiTimeController* pkMine = m_spControllers;
    NiTimeController* pkTheirs = pkOther->m_spControllers;
    for (; pkMine && pkTheirs; pkMine = pkMine->GetNext(), pkTheirs = pkTheirs->GetNext())
    {
        if (!pkMine->IsEqual(pkTheirs))
            return false;
    }
    // Controllers are compared pairwise in chain order. Chains of lengths 2 and 3 fail here
    // because one list still has a controller left.
    return !pkMine && !pkTheirs;
}

void NiObjectNET::AddViewerStrings(NiTArray<char*>* pkStrings)
{
    NiObject::AddViewerStrings(pkStrings);
    AddViewerString(pkStrings, "Name = %s", m_pcName ? m_pcName : "(none)");
}
