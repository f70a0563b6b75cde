#pragma once

#include "NiColorA.h"
#include "NiEngineExport.h"
#include "NiObject.h"

class NiScreenGeometry;
class NiScreenPolygon;

// A small software renderer for what is drawn straight onto the screen: screen polygons and screen
// geometry, drawn one after the other, in the order asked, into an RGBA image that can be written as a
// PNG file. There is no depth test; later objects cover earlier ones.
//
// Placement: a screen polygon's normalised coordinates grow upwards (0, 0 is the bottom left of the
// image), screen geometry's grow downwards (0, 0 is the top left), or count pixels when its data is pixel
// accurate. Pixels are sampled at their centres; an edge shared by two triangles belongs to one of them.
//
// Colour, from the object's properties (a polygon's property state, the geometry's own properties):
// - with a material: the vertex colour property (its defaults when there is none) says whether vertex
//   colours replace the emissive colour or the ambient and diffuse ones; lighting mode E gives the emissive
//   colour, E_A_D the emissive plus the diffuse colour (a screen is lit by one white light straight on, no
//   ambient light); the alpha is the material's, or the vertex colours' when they are used;
// - without a material: the vertex colours, or white;
// - the base texture of the texturing property (its pixel data, read from its file when it has none yet;
//   RGB, RGBA, DXT1 and DXT5, level 0) is sampled with the base clamp mode and the filter mode (nearest
//   for the nearest modes, bilinear otherwise), texture coordinate (0, 0) at the image's top left, and
//   combined by the apply mode (replace, decal, modulate);
// - the alpha property's test (reference 0 to 255) drops fragments; its blending mixes the fragment with
//   the image by the source and destination blend functions (colours and alpha alike); without blending the
//   fragment replaces the pixel.
class NIENGINE_API NiScreenRasterizer
{
public:
    // An image of the sizes, cleared to opaque black. Sides of 0 or above NiPixelData::MAX_SIDE, or memory
    // running out, leave no image: IsValid() is false, drawing does nothing and WritePNG fails.
    NiScreenRasterizer(unsigned int uiWidth, unsigned int uiHeight);
    ~NiScreenRasterizer();
    NiScreenRasterizer(const NiScreenRasterizer&) = delete;
    NiScreenRasterizer& operator=(const NiScreenRasterizer&) = delete;

    bool IsValid() const { return m_pucPixels != nullptr; }
    unsigned int GetWidth() const { return m_uiWidth; }
    unsigned int GetHeight() const { return m_uiHeight; }

    // Fills the image with the colour (components clamped to 0..1).
    void Clear(const NiColorA& kColor);

    void Draw(NiScreenPolygon* pkPolygon);
    void Draw(NiScreenGeometry* pkGeometry);
    // Draws a screen polygon or screen geometry; false (nothing drawn) for any other object or null.
    bool Draw(NiObject* pkObject);

    // The image: width x height pixels of 4 bytes (red, green, blue, alpha), row after row from the top.
    const unsigned char* GetPixels() const { return m_pucPixels; }
    // The 4 bytes of a pixel; null outside the image.
    const unsigned char* GetPixel(unsigned int uiX, unsigned int uiY) const;

    // Writes the image as a PNG file through NiFile::GetFile (so the engine's file hooks apply); false
    // when there is no image or the file cannot be written.
    bool WritePNG(const char* pcFileName) const;

private:
    unsigned int m_uiWidth = 0;
    unsigned int m_uiHeight = 0;
    unsigned char* m_pucPixels = nullptr;
};
