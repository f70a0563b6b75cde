/*
 * Holds an object's lighting material as a property: four colours, a specular exponent and an
 * alpha, each with a plain getter and setter. The defaults come from the member initialisers, so
 * the defaulted constructor needs no body. Cloning, streaming and comparison are overrides of the
 * NiObject slots. CopyMembers is the class's own cloning step, following the NiObject pattern.
 */
#pragma once

#include "NiColor.h"
#include "NiEngineExport.h"
#include "NiProperty.h"

NiSmartPointer(NiMaterialProperty);

// Surface colours for lighting (ambient, diffuse, specular, emissive, in that member order), the
// specular exponent and the alpha.
class NIENGINE_API NiMaterialProperty : public NiProperty
{
    NiDeclareRTTI(NiMaterialProperty);

public:
    // Grey ambient and diffuse, black specular and emissive, shininess 4, alpha 1.
    NiMaterialProperty() = default;
    static NiObject* CreateObject();
    // Both return MATERIAL. The static form gives the kind without an instance, and Type gives it
    // through a NiProperty pointer.
    static int GetType() { return MATERIAL; }
    int Type() const override { return MATERIAL; }

    const NiColor& GetAmbientColor() const { return m_kAmb; }
    // Every setter stores its value as given, with no clamping of colours, exponent or alpha.
    void SetAmbientColor(const NiColor& kColor) { m_kAmb = kColor; }
    const NiColor& GetDiffuseColor() const { return m_kDiff; }
    void SetDiffuseColor(const NiColor& kColor) { m_kDiff = kColor; }
    const NiColor& GetSpecularColor() const { return m_kSpec; }
    void SetSpecularColor(const NiColor& kColor) { m_kSpec = kColor; }
    const NiColor& GetEmittance() const { return m_kEmit; }
    void SetEmittance(const NiColor& kColor) { m_kEmit = kColor; }
    float GetShineness() const { return m_fShine; }
    void SetShineness(float fShine) { m_fShine = fShine; }
    float GetAlpha() const { return m_fAlpha; }
    void SetAlpha(float fAlpha) { m_fAlpha = fAlpha; }

    NiObject* CreateClone(NiCloningProcess& kCloning) override;
    void LoadBinary(NiStream& kStream) override;
    void SaveBinary(NiStream& kStream) override;
    bool IsEqual(NiObject* pkObject) override;

protected:
    ~NiMaterialProperty() override;

    void CopyMembers(NiMaterialProperty* pkDest, NiCloningProcess& kCloning);

private:
    NiColor m_kAmb{0.5f, 0.5f, 0.5f};
    NiColor m_kDiff{0.5f, 0.5f, 0.5f};
    NiColor m_kSpec;
    NiColor m_kEmit;
    float m_fShine = 4.0f;
    float m_fAlpha = 1.0f;
};
