#pragma once

#include "NiEngineExport.h"
#include "NiProperty.h"
#include "NiTexture.h"

NiSmartPointer(NiTexturingProperty);

// The textures an object is drawn with. The base map is the object's main texture, sampled with its
// clamp and filter modes and combined with the lit colour by the apply mode.
class NIENGINE_API NiTexturingProperty : public NiProperty
{
    NiDeclareRTTI(NiTexturingProperty);

public:
    enum ApplyMode
    {
        APPLY_REPLACE,
        APPLY_DECAL,
        APPLY_MODULATE,
        APPLY_MAX_MODES
    };
    enum ClampMode
    {
        CLAMP_S_CLAMP_T,
        CLAMP_S_WRAP_T,
        WRAP_S_CLAMP_T,
        WRAP_S_WRAP_T,
        CLAMP_MAX_MODES
    };
    enum FilterMode
    {
        FILTER_NEAREST,
        FILTER_BILERP,
        FILTER_TRILERP,
        FILTER_NEAREST_MIPNEAREST,
        FILTER_NEAREST_MIPLERP,
        FILTER_BILERP_MIPNEAREST,
        FILTER_MAX_MODES
    };

    // No base texture, modulated, wrapped in both directions, bilinear filtering.
    NiTexturingProperty();
    static NiObject* CreateObject();
    static int GetType() { return TEXTURING; }
    int Type() const override { return TEXTURING; }

    NiTexture* GetBaseTexture() const { return m_spBaseTexture; }
    void SetBaseTexture(NiTexture* pkTexture) { m_spBaseTexture = pkTexture; }
    ClampMode GetBaseClampMode() const { return m_eBaseClampMode; }
    void SetBaseClampMode(ClampMode eMode) { m_eBaseClampMode = eMode; }
    FilterMode GetBaseFilterMode() const { return m_eBaseFilterMode; }
    void SetBaseFilterMode(FilterMode eMode) { m_eBaseFilterMode = eMode; }
    ApplyMode GetApplyMode() const { return m_eApplyMode; }
    void SetApplyMode(ApplyMode eMode) { m_eApplyMode = eMode; }

    NiObject* CreateClone(NiCloningProcess& kCloning) override;
    void LoadBinary(NiStream& kStream) override;
    void LinkObject(NiStream& kStream) override;
    bool RegisterStreamables(NiStream& kStream) override;
    void SaveBinary(NiStream& kStream) override;
    // Compares the modes and whether both have a base texture (textures are shared, not compared).
    bool IsEqual(NiObject* pkObject) override;

protected:
    ~NiTexturingProperty() override;

    void CopyMembers(NiTexturingProperty* pkDest, NiCloningProcess& kCloning);

private:
    NiTexturePtr m_spBaseTexture;
    ApplyMode m_eApplyMode = APPLY_MODULATE;
    ClampMode m_eBaseClampMode = WRAP_S_WRAP_T;
    FilterMode m_eBaseFilterMode = FILTER_BILERP;
};
