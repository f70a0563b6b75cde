#pragma once

#include "NiEngineExport.h"
#include "NiTArray.h"
#include "NiTexture.h"

class NiStream;

// The frames of a flipping controller: texture slots, any of which may be empty, growing one slot at a
// time. The slot count grows to hold every texture put in, shrinks by one when the last slot is emptied,
// and comes back from a stream as it was saved: empty slots at the end count as well. The list streams as a
// 32-bit slot count and one link id per slot (null for an empty one); its owner calls the four stream steps
// from its own.
class NIENGINE_API NiTextureList
{
public:
    // Puts the texture into the slot, growing the list; the slot's previous texture is released. False
    // when memory runs out.
    bool SetAt(unsigned int uiIndex, NiTexture* pkTexture);
    // Empties the slot and hands out its texture; null for a slot beyond the list.
    NiTexturePtr RemoveAt(unsigned int uiIndex);
    NiTexture* GetAt(unsigned int uiIndex) const { return m_kTextures.GetAt(uiIndex); }
    unsigned int GetSize() const { return m_uiSize; }
    // The same texture objects, slot by slot.
    void CopyFrom(const NiTextureList& kOther);
    // The same sizes, and slot by slot both empty or holding equal textures.
    bool IsEqual(const NiTextureList& kOther) const;

    void SaveBinary(NiStream& kStream) const;
    // Reads the count (checked against the bytes left before the list is sized for it) and the link ids.
    void LoadBinary(NiStream& kStream);
    // Resolves the link ids read by LoadBinary, slot by slot; an object that is no texture leaves its slot
    // empty.
    void LinkObject(NiStream& kStream);
    void RegisterStreamables(NiStream& kStream) const;

private:
    NiTArray<NiTexturePtr> m_kTextures{0, 1};
    unsigned int m_uiSize = 0;
    // Link ids read by LoadBinary and not yet resolved.
    unsigned int m_uiStreamCount = 0;
};
