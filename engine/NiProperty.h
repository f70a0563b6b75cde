#pragma once

#include "NiEngineExport.h"
#include "NiObjectNET.h"

NiSmartPointer(NiProperty);

// A render state attached to scene objects (alpha, material, texturing, ...). An object holds at most one
// property of each type; the derived classes give their type and their data.
class NIENGINE_API NiProperty : public NiObjectNET
{
    NiDeclareRTTI(NiProperty);

public:
    enum
    {
        ALPHA,
        DITHER,
        FOG,
        MATERIAL,
        REND_SPEC,
        SHADE,
        SPECULAR,
        STENCIL,
        TEXTURING,
        VERTEX_COLOR,
        WIREFRAME,
        ZBUFFER,
        MAX_TYPES
    };

    virtual int Type() const = 0;
    // Applies the property's controllers at the time.
    void Update(float fTime);

    bool IsEqual(NiObject* pkObject) override;

protected:
    NiProperty() = default;
    ~NiProperty() override;

    void CopyMembers(NiProperty* pkDest, NiCloningProcess& kCloning);
};
