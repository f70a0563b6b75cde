#pragma once

#include "NiEngineExport.h"
#include "NiGeometryData.h"

NiSmartPointer(NiScreenGeometryData);

// The data of screen geometry: a list of screen elements, each a rectangle given by its top left corner,
// width and height (normalised screen coordinates with y growing downwards, 0 to 1 across the screen; or
// pixels of the render target when the data is pixel accurate), with four vertex colours and four texture
// coordinates per texture set, or none. Its corners run top left, bottom left, bottom right, top right.
// UpdateGeometryData turns the elements into the vertex arrays of the geometry data (colours are white
// and texture coordinates 0 where an element has none) and a triangle list of two triangles per element.
class NIENGINE_API NiScreenGeometryData : public NiGeometryData
{
    NiDeclareRTTI(NiScreenGeometryData);

public:
    // Elements beyond this would need more vertices than the geometry data can count.
    enum : unsigned short
    {
        MAX_ELEMENTS = 0xFFFF / 4
    };

    struct NIENGINE_API Element
    {
        float m_fLeft = 0.0f;
        float m_fTop = 0.0f;
        float m_fWidth = 0.0f;
        float m_fHeight = 0.0f;
        // Four colours, or null.
        NiColorA* m_pkColors = nullptr;
        // Four texture coordinates per set, one set after the other, or null.
        NiPoint2* m_pkTextures = nullptr;
        unsigned short m_usTextureSets = 0;
    };

    // No elements; pixel accurate.
    NiScreenGeometryData();
    static NiObject* CreateObject();

    bool GetPixelAccurate() const { return m_bPixelAccurate; }
    void SetPixelAccurate(bool bPixelAccurate) { m_bPixelAccurate = bPixelAccurate; }

    // Appends a rectangle and takes over the arrays (new[] arrays: four colours or null, four texture
    // coordinates per set or null). Returns the element's index, or -1 when there is no room (the arrays
    // are then freed).
    int AddScreenElementRect(float fLeft, float fTop, float fWidth, float fHeight, NiColorA* pkColors,
                             NiPoint2* pkTextures, unsigned short usNumTextureSets);
    unsigned short GetElementCount() const { return m_usElements; }
    // Null beyond the list.
    const Element* GetElement(unsigned short usIndex) const;
    void RemoveAllElements();

    // Rebuilds the vertex arrays and triangles from the elements and marks them changed; false (nothing
    // changed) when memory runs out.
    bool UpdateGeometryData();
    unsigned short GetTriangleCount() const { return m_usTriangles; }
    unsigned short* GetTriList() const { return m_pusTriList; }

    void LoadBinary(NiStream& kStream) override;
    void SaveBinary(NiStream& kStream) override;
    // Equal elements and flag (the built arrays follow from them).
    bool IsEqual(NiObject* pkObject) override;

protected:
    ~NiScreenGeometryData() override;

private:
    bool Reserve(unsigned int uiElements);

    Element* m_pkElements = nullptr;
    unsigned short m_usElements = 0;
    unsigned short m_usCapacity = 0;
    bool m_bPixelAccurate = true;
    unsigned short m_usTriangles = 0;
    unsigned short* m_pusTriList = nullptr;
};
