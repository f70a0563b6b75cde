#pragma once

#include "NiEngineExport.h"
#include "NiProperty.h"

NiSmartPointer(NiVertexColorProperty);

// How vertex colours take part in lighting: which material colour they replace (source mode) and
// which light terms apply (lighting mode).
class NIENGINE_API NiVertexColorProperty : public NiProperty
{
    NiDeclareRTTI(NiVertexColorProperty);

public:
    enum SourceVertexMode
    {
        SOURCE_IGNORE,
        SOURCE_EMISSIVE,
        SOURCE_AMB_DIFF,
        SOURCE_NUM_MODES
    };
    enum LightingMode
    {
        LIGHTING_E,
        LIGHTING_E_A_D,
        LIGHTING_NUM_MODES
    };

    // Vertex colours ignored, emissive, ambient and diffuse lighting.
    NiVertexColorProperty() = default;
    static NiObject* CreateObject();
    static int GetType() { return VERTEX_COLOR; }
    int Type() const override { return VERTEX_COLOR; }

    SourceVertexMode GetSourceMode() const { return m_eSourceMode; }
    void SetSourceMode(SourceVertexMode eMode) { m_eSourceMode = eMode; }
    LightingMode GetLightingMode() const { return m_eLightingMode; }
    void SetLightingMode(LightingMode eMode) { m_eLightingMode = eMode; }

    NiObject* CreateClone(NiCloningProcess& kCloning) override;
    void LoadBinary(NiStream& kStream) override;
    void SaveBinary(NiStream& kStream) override;
    bool IsEqual(NiObject* pkObject) override;

protected:
    ~NiVertexColorProperty() override;

    void CopyMembers(NiVertexColorProperty* pkDest, NiCloningProcess& kCloning);

private:
    SourceVertexMode m_eSourceMode = SOURCE_IGNORE;
    LightingMode m_eLightingMode = LIGHTING_E_A_D;
};
