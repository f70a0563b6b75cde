#pragma once

#include <NiScreenPolygon.h>
#include <NiTexture.h>

#include <vector>

class NiScreenRasterizer;

// What the sample game draws straight onto the screen, as screen polygons laid out on the library's
// virtual screen of 1024 x 768: the dusk sky over the sea, the harbour sign showing the texture the scene's
// sign shows, a bar that fills as the evening passes and a compass needle that turns with the camera. Every
// frame moves the bar's edge and the needle and puts the sign's texture on its polygon.
class HarbourOverlay
{
public:
    // False when a polygon cannot be made (memory).
    bool Build(NiTexture* pkSignTexture);
    // fEvening runs from 0 to 1 over the game; fHeading is the camera's heading in radians.
    void Update(float fEvening, float fHeading, NiTexture* pkSignTexture);
    // Draws the polygons, back to front.
    void Draw(NiScreenRasterizer& kImage) const;
    unsigned int GetPolygonCount() const { return POLYGONS; }

private:
    static const unsigned int POLYGONS = 5;

    NiScreenPolygonPtr m_spSky;
    NiScreenPolygonPtr m_spSea;
    NiScreenPolygonPtr m_spSign;
    NiScreenPolygonPtr m_spEvening;
    NiScreenPolygonPtr m_spNeedle;
    std::vector<unsigned short> m_kRightEdge;
};
