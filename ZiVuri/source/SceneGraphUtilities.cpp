/*
 * Works over a scene graph. It restarts or stops time controllers across a subtree, sets animation
 * phases, and detaches a dynamic effect from every node it lists. Depth-first walks go through
 * Walk, whose callback codes decide whether to descend, skip or stop; EnumNodes and EnumNodesEx
 * wrap it, and FindNode uses it to test membership. FindNodeByPath resolves names joined by ':',
 * and GenerateFullPath builds that form by handing each ancestor's name to a buffer or string
 * writer.
 */
#include "SceneGraphUtilities.h"

#include "TimeServer.h"
#include "platform/AsciiNames.h"

#include <NiMath.h>
#include <NiTimeController.h>

#include <cstring>
#include <string>

namespace korvo
{
namespace
{
const char* const UNNAMED = "NULL";
const char SEPARATOR = ':';

// True when pcName is exactly the n characters of the segment (case-sensitively or not).
bool NameIsSegment(const char* pcName, const char* pcSegment, std::size_t uiLength, bool bFoldCase)
{
    for (std::size_t ui = 0; ui < uiLength; ++ui)
    {
        if (pcName[ui] == '\0')
            return false;
        if (bFoldCase ? platform::LowerAscii(pcName[ui]) != platform::LowerAscii(pcSegment[ui])
                      : pcName[ui] != pcSegment[ui])
            return false;
    }
    // The name must end exactly at uiLength, so "Arm" matches the first three characters of
    // "Arm:Hand" but "Armor" does not; pcSegment need not be terminated there.
    return pcName[uiLength] == '\0';
}

NiAVObject* FindChildBySegment(const NiNode* pkNode, const char* pcSegment, std::size_t uiLength)
{
    const unsigned int uiCount = pkNode->GetArrayCount();
    for (unsigned int ui = 0; ui < uiCount; ++ui)
    {
        NiAVObject* pkChild = pkNode->GetAt(ui);
        // Only direct children are searched, case-sensitively, and the first match wins.
        if (pkChild && pkChild->GetName() && NameIsSegment(pkChild->GetName(), pcSegment, uiLength, false))
            return pkChild;
    }
    return nullptr;
}

template <class Visit> long Walk(NiAVObject* pkObject, unsigned int uiDepth, const Visit& kVisit)
{
    // Callback codes: 1 stops the whole walk, 2 skips this object's children, 3 visits them and
    // then returns 1 so the walk stops, and any other value goes on.
    long lResult = kVisit(pkObject, uiDepth);
    if (lResult == 1)
        return 1;
    if (lResult == 2)
        return 0;
    NiNode* pkNode = NiDynamicCast(NiNode, pkObject);
    if (pkNode)
    {
        for (unsigned int ui = 0; ui < pkNode->GetArrayCount(); ++ui)
        {
            NiAVObject* pkChild = pkNode->GetAt(ui);
            // A stop from any descendant ends the walk at once and returns 1 up through every
            // level.
            if (pkChild && Walk(pkChild, uiDepth + 1, kVisit) == 1)
                return 1;
        }
    }
    return lResult == 3 ? 1 : 0;
}

long IsContext(NiAVObject* pkObject, void* pvContext)
{
    // Returning 1 stops the walk at the match, so FindNode is true when pkObject is pkRoot or one
    // of its descendants.
    return pkObject == pvContext ? 1 : 0;
}

// Hands the names from the top of the hierarchy down to pkObject to kAppend, in that order.
template <class Append>
void ForEachPathName(const NiAVObject* pkObject, bool bSkipRoot, const Append& kAppend)
{
    unsigned int uiDepth = 0;
    for (const NiAVObject* pkWalk = pkObject; pkWalk; pkWalk = pkWalk->GetParent())
        ++uiDepth;
    // With bSkipRoot set, the topmost ancestor is left out: for R > A > O the names handed on are
    // R, A, O, or A, O when skipping.
    for (unsigned int uiLevel = bSkipRoot ? 1 : 0; uiLevel < uiDepth; ++uiLevel)
    {
        // Walk up from the object to the level's ancestor: paths are short, so no list is built.
        const NiAVObject* pkLevel = pkObject;
        // Climbs uiDepth - 1 - uiLevel parents, so for depth 3 level 0 reaches R and level 2 stays
        // at O.
        for (unsigned int uiUp = uiDepth - 1; uiUp > uiLevel; --uiUp)
            pkLevel = pkLevel->GetParent();
        const char* pcName = pkLevel->GetName();
        kAppend(pcName ? pcName : UNNAMED);
    }
}
} // namespace

void PauseAnimations(NiObjectNET* pkObject, bool bStop)
{
    if (!pkObject)
        return;
    // Stopping is left to NiTimeController::StopAnimations and does not recurse here; the restart
    // branch below recurses with bStop false.
    if (bStop)
    {
        NiTimeController::StopAnimations(pkObject);
        return;
    }
    float fTime = TimeServer::GetGameTime();
    // Each controller is switched to application time, phased by minus the current game time, then
    // stopped and started again.
    for (NiTimeController* pkController = pkObject->GetControllers(); pkController;
         pkController = pkController->GetNext())
    {
        pkController->SetAnimType(NiTimeController::APP_TIME);
        pkController->SetPhase(-fTime);
        pkController->Stop();
        pkController->Start(-NI_INFINITY);
    }
    NiNode* pkNode = NiDynamicCast(NiNode, pkObject);
    for (unsigned int ui = 0; pkNode && ui < pkNode->GetArrayCount(); ++ui)
    {
        NiAVObject* pkChild = pkNode->GetAt(ui);
        if (pkChild)
            PauseAnimations(pkChild, false);
    }
}

void SetAnimationPhase(NiObjectNET* pkObject, float fPhase, bool bRecursive)
{
    if (!pkObject)
        return;
    for (NiTimeController* pkController = pkObject->GetControllers(); pkController;
         pkController = pkController->GetNext())
        pkController->SetPhase(fPhase);
    // Only the object's own controllers change unless bRecursive is set.
    if (!bRecursive)
        return;
    NiNode* pkNode = NiDynamicCast(NiNode, pkObject);
    for (unsigned int ui = 0; pkNode && ui < pkNode->GetArrayCount(); ++ui)
    {
        NiAVObject* pkChild = pkNode->GetAt(ui);
        if (pkChild)
            SetAnimationPhase(pkChild, fPhase, true);
    }
}

bool FindNode(NiAVObject* pkRoot, NiAVObject* pkObject)
{
    return EnumNodes(pkRoot, &IsContext, pkObject) == 1;
}

void UnlinkDynamicEffect(NiDynamicEffect* pkEffect)
{
    if (!pkEffect)
        return;
    // The affected nodes may hold the last references to the effect.
    NiDynamicEffectPtr spHold = pkEffect;
    // The loop ends only as DetachAffectedNode removes the head; spNode keeps each node alive for
    // its UpdateEffects call.
    while (!pkEffect->GetAffectedNodeList().IsEmpty())
    {
        NiNodePtr spNode = pkEffect->GetAffectedNodeList().GetHead();
        pkEffect->DetachAffectedNode(spNode);
        spNode->UpdateEffects();
    }
    while (!pkEffect->GetUnaffectedNodeList().IsEmpty())
    {
        NiNodePtr spNode = pkEffect->GetUnaffectedNodeList().GetHead();
        pkEffect->DetachUnaffectedNode(spNode);
        spNode->UpdateEffects();
    }
}

NiAVObject* FindNodeByPath(const char* pcPath, NiNode* pkNode)
{
    if (!pcPath || !pkNode)
        return nullptr;
    NiNode* pkCurrent = pkNode;
    const char* pcSegment = pcPath;
    for (;;)
    {
        const char* pcEnd = std::strchr(pcSegment, SEPARATOR);
        bool bLast = pcEnd == nullptr;
        std::size_t uiLength = bLast ? std::strlen(pcSegment) : static_cast<std::size_t>(pcEnd - pcSegment);

        // A matching child moves the search down a level. Failing that, a segment that names the
        // current node itself, in any case, is accepted without moving, so a path may begin with
        // the start node's own name.
        NiAVObject* pkChild = FindChildBySegment(pkCurrent, pcSegment, uiLength);
        if (pkChild)
        {
            if (bLast)
                return pkChild;
            // Further segments need a node to search, so a non-node child in the middle of the
            // path ends the lookup.
            pkCurrent = NiDynamicCast(NiNode, pkChild);
            if (!pkCurrent)
                return nullptr;
        }
        else
        {
            const char* pcOwnName = pkCurrent->GetName();
            // E.g. from a node "Root" with a child "Body" holding "Head", both "root:Body:Head"
            // and "Body:Head" return Head.
            if (!pcOwnName || !NameIsSegment(pcOwnName, pcSegment, uiLength, true))
                return nullptr;
            if (bLast)
                return pkCurrent;
        }
        pcSegment = pcEnd + 1;
    }
}

void GenerateFullPath(const NiAVObject* pkObject, char* pcBuffer, unsigned int uiBufferSize, bool bSkipRoot)
{
    if (!pcBuffer || uiBufferSize == 0)
        return;
    pcBuffer[0] = '\0';
    // Appends as much as fits; the text stays terminated.
    std::size_t uiUsed = 0;
    auto kAppend = [&](const char* pcText)
    {
        std::size_t uiLength = std::strlen(pcText);
        // Space left before the terminator; any text past it is dropped, e.g. "A:O" fits in 4
        // bytes, and with 3 bytes the result is "A:".
        std::size_t uiRoom = uiBufferSize - 1 - uiUsed;
        if (uiLength > uiRoom)
            uiLength = uiRoom;
        std::memcpy(pcBuffer + uiUsed, pcText, uiLength);
        uiUsed += uiLength;
        pcBuffer[uiUsed] = '\0';
    };
    ForEachPathName(pkObject, bSkipRoot,
                    [&](const char* pcName)
                    {
                        if (uiUsed != 0)
                            kAppend(":");
                        kAppend(pcName);
                    });
}

void GenerateFullPath(const NiAVObject* pkObject, TString<char>& kPath, bool bSkipRoot)
{
    // Cleared first, so an allocation failure below leaves an empty path rather than a partial
    // one.
    kPath = "";
    try
    {
        std::string kText;
        ForEachPathName(pkObject, bSkipRoot,
                        [&](const char* pcName)
                        {
                            if (!kText.empty())
                                kText += SEPARATOR;
                            kText += pcName;
                        });
        kPath = kText.c_str();
    }
    catch (const std::bad_alloc&)
    {
        kPath = "";
    }
}

long EnumNodes(NiAVObject* pkObject, long (*pfnCallback)(NiAVObject*, void*), void* pvContext)
{
    if (!pkObject || !pfnCallback)
        return 0;
    // Returns 1 when the callback stopped the walk and 0 otherwise; null input returns 0 without
    // calling anything.
    return Walk(pkObject, 0,
                [pfnCallback, pvContext](NiAVObject* pkVisited, unsigned int)
                { return pfnCallback(pkVisited, pvContext); });
}

long EnumNodesEx(NiAVObject* pkObject, long (*pfnCallback)(NiAVObject*, void*, unsigned int), void* pvContext)
{
    if (!pkObject || !pfnCallback)
        return 0;
    // The same walk as EnumNodes, with the depth passed on, 0 at pkObject.
    return Walk(pkObject, 0,
                [pfnCallback, pvContext](NiAVObject* pkVisited, unsigned int uiDepth)
                { return pfnCallback(pkVisited, pvContext, uiDepth); });
}
} // namespace korvo
