#pragma once

#include "NiColorA.h"
#include "NiEngineExport.h"
#include "NiObject.h"
#include "NiPoint2.h"
#include "NiPoint3.h"
#include "NiPropertyState.h"

NiSmartPointer(NiScreenPolygon);

// A flat polygon drawn straight onto the screen, over the scene: vertices in normalised screen
// coordinates (x from 0 at the left to 1 at the right, y from 0 at the bottom to 1 at the top, z the
// depth), optional texture coordinates (0, 0 the image's top left) and vertex colours, and the render
// properties it is drawn with, one of each type. The polygon keeps copies of the arrays it is given.
class NIENGINE_API NiScreenPolygon : public NiObject
{
    NiDeclareRTTI(NiScreenPolygon);

public:
    // Copies the vertices and, when given, the texture coordinates and colours (usVertices of each). When
    // memory runs out the polygon is left empty: GetVertexCount() is 0 and it has no property state.
    NiScreenPolygon(unsigned short usVertices, const NiPoint3* pkVertex, const NiPoint2* pkTexture,
                    const NiColorA* pkColors);

    unsigned short GetVertexCount() const { return m_usVertices; }
    NiPoint3* GetVertices() const { return m_pkVertex; }
    // Null when the polygon has none.
    NiPoint2* GetTextures() const { return m_pkTexture; }
    NiColorA* GetColors() const { return m_pkColor; }

    // Properties: attaching one replaces the polygon's property of the same type (null is ignored).
    void AttachProperty(NiProperty* pkProperty);
    void DetachProperty(NiProperty* pkProperty);
    NiProperty* GetProperty(int iType) const;
    void DetachAllProperties();
    // The properties the polygon is drawn with; null only for a polygon left empty by a lack of memory.
    NiPropertyState* GetPropertyState() const { return m_spPropertyState; }

    static NiObject* CreateObject();
    // Copies the arrays; the clone shares the properties (render states are shared).
    NiObject* CreateClone(NiCloningProcess& kCloning) override;
    void LoadBinary(NiStream& kStream) override;
    void LinkObject(NiStream& kStream) override;
    bool RegisterStreamables(NiStream& kStream) override;
    void SaveBinary(NiStream& kStream) override;
    // Equal arrays and equal properties of every type.
    bool IsEqual(NiObject* pkObject) override;

protected:
    NiScreenPolygon();
    ~NiScreenPolygon() override;

    void CopyMembers(NiScreenPolygon* pkDest, NiCloningProcess& kCloning);

private:
    // Allocates the arrays and the state; false (and empty) when memory runs out.
    bool Allocate(unsigned short usVertices, bool bTextures, bool bColors);
    void Release();

    unsigned short m_usVertices = 0;
    NiPoint3* m_pkVertex = nullptr;
    NiPoint2* m_pkTexture = nullptr;
    NiColorA* m_pkColor = nullptr;
    NiPropertyStatePtr m_spPropertyState;
};
