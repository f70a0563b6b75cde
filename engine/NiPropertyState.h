#pragma once

#include "NiAVObject.h"
#include "NiAlphaProperty.h"
#include "NiEngineExport.h"
#include "NiMaterialProperty.h"
#include "NiProperty.h"
#include "NiRefObject.h"
#include "NiTexturingProperty.h"
#include "NiVertexColorProperty.h"
#include "NiZBufferProperty.h"

NiSmartPointer(NiPropertyState);

// The properties in effect for drawing an object: at most one of each type, held by type. A type that
// nothing set is null (the renderer uses its defaults).
class NIENGINE_API NiPropertyState : public NiRefObject
{
public:
    NiPropertyState() = default;
    NiPropertyState(const NiPropertyState&) = delete;
    NiPropertyState& operator=(const NiPropertyState&) = delete;

    // Puts the property into the slot of its type (null is ignored).
    void SetProperty(NiProperty* pkProperty);
    // Sets every property of the list, later ones replacing earlier ones of the same type.
    void SetProperties(const NiPropertyList& kProperties);
    NiProperty* GetProperty(int iType) const;
    // Empties the slot of the type.
    void RemoveProperty(int iType);
    void Reset();

    NiAlphaProperty* GetAlpha() const { return Typed<NiAlphaProperty>(); }
    NiMaterialProperty* GetMaterial() const { return Typed<NiMaterialProperty>(); }
    NiTexturingProperty* GetTexturing() const { return Typed<NiTexturingProperty>(); }
    NiVertexColorProperty* GetVertexColor() const { return Typed<NiVertexColorProperty>(); }
    NiZBufferProperty* GetZBuffer() const { return Typed<NiZBufferProperty>(); }

protected:
    ~NiPropertyState() override;

private:
    template <class T> T* Typed() const { return static_cast<T*>(m_aspProps[T::GetType()].Get()); }

    NiPropertyPtr m_aspProps[NiProperty::MAX_TYPES];
};
