#pragma once

#include "TString.h"
#include "ZiVuriExport.h"

#include <NiAVObject.h>
#include <NiDynamicEffect.h>
#include <NiNode.h>
#include <NiObjectNET.h>

namespace korvo
{
// Walk callbacks. The result steers the walk: 1 stops it (the walk returns 1); 2 skips the object's
// children; 3 enters them and then ends the walk with 1; anything else enters them and goes on.
typedef long (*EnumNodesCallback)(NiAVObject* pkObject, void* pvContext);
typedef long (*EnumNodesExCallback)(NiAVObject* pkObject, void* pvContext, unsigned int uiDepth);

// With bStop, stops every animation of the object and its subtree. Otherwise restarts each controller
// of the subtree in application time with its phase set to minus the current game time, so that it
// begins again from its first key now.
ZIVURI_API void PauseAnimations(NiObjectNET* pkObject, bool bStop);
// Sets the phase of the object's controllers, and with bRecursive those of its whole subtree.
ZIVURI_API void SetAnimationPhase(NiObjectNET* pkObject, float fPhase, bool bRecursive);
// True when pkObject is pkRoot or lies anywhere below it.
ZIVURI_API bool FindNode(NiAVObject* pkRoot, NiAVObject* pkObject);
// Detaches the effect from every node it affects or excludes, updating those nodes' effects.
ZIVURI_API void UnlinkDynamicEffect(NiDynamicEffect* pkEffect);
// The object that a path of names joined by ':' names below pkNode, or null. At each level the
// children's names are tried first (exactly); the current node's own name matches regardless of case.
ZIVURI_API NiAVObject* FindNodeByPath(const char* pcPath, NiNode* pkNode);
// The path of names from the top object down to pkObject, joined by ':' ("NULL" for an unnamed
// object), without the top object when bSkipRoot is set. The buffer form keeps as much of the path as
// fits in uiBufferSize bytes and always terminates it (a buffer of size 0 is not touched).
ZIVURI_API void GenerateFullPath(const NiAVObject* pkObject, char* pcBuffer, unsigned int uiBufferSize,
                                 bool bSkipRoot);
ZIVURI_API void GenerateFullPath(const NiAVObject* pkObject, TString<char>& kPath, bool bSkipRoot);
// Pre-order walk of the subtree from pkObject with the callback (see EnumNodesCallback).
ZIVURI_API long EnumNodes(NiAVObject* pkObject, long (*pfnCallback)(NiAVObject*, void*), void* pvContext);
// The same walk, telling the callback each object's depth below pkObject (pkObject itself is 0).
ZIVURI_API long EnumNodesEx(NiAVObject* pkObject, long (*pfnCallback)(NiAVObject*, void*, unsigned int),
                            void* pvContext);
} // namespace korvo
