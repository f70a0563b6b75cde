#pragma once

#include "NiEngineExport.h"
#include "NiTexture.h"
#include "NiTextureList.h"
#include "NiTimeController.h"

NiSmartPointer(NiFlipController);

// Flips the base texture of its target texturing property through a list of textures, one every
// "seconds per frame". Slots may be empty; the key range ends at (slots - 1) x seconds per frame.
class NIENGINE_API NiFlipController : public NiTimeController
{
    NiDeclareRTTI(NiFlipController);

public:
    NiFlipController();
    static NiObject* CreateObject();

    // Puts the texture into the slot (growing the list); false when memory runs out.
    bool AttachTexture(NiTexture* pkTexture, unsigned int uiIndex);
    // Empties the slot and returns its texture (null beyond the list).
    NiTexturePtr DetachTexture(unsigned int uiIndex);
    NiTexture* GetTextureAt(unsigned int uiIndex) const { return m_kTextures.GetAt(uiIndex); }
    unsigned int GetTextureArraySize() const { return m_kTextures.GetSize(); }
    unsigned int GetIndex() const { return m_uiIndex; }

    float GetSecondsPerFrame() const { return m_fSecondsPerFrame; }
    void SetSecondsPerFrame(float fSeconds);

    void Update(float fTime) override;
    bool TargetIsRequiredType() const override;

    NiObject* CreateClone(NiCloningProcess& kCloning) override;
    void LoadBinary(NiStream& kStream) override;
    void LinkObject(NiStream& kStream) override;
    bool RegisterStreamables(NiStream& kStream) override;
    void SaveBinary(NiStream& kStream) override;
    bool IsEqual(NiObject* pkObject) override;

protected:
    ~NiFlipController() override;

    void CopyMembers(NiFlipController* pkDest, NiCloningProcess& kCloning);

private:
    void UpdateKeyRange();

    NiTextureList m_kTextures;
    unsigned int m_uiIndex = 0;
    float m_fSecondsPerFrame = 0.1f;
};
