/*
 * Builds five screen polygons from fixed rectangles of the 1024 x 768 virtual screen, then edits
 * their vertices in place every frame. Build must run first, because it records which vertices of
 * the evening bar make up its right edge, and Update moves only those. Update also slides the
 * needle so its centre is 0.5 + 0.25 * heading / pi: a heading of pi puts it at 0.75, -pi at 0.25
 * and 0 at the middle. Draw hands the polygons to the rasterizer in a fixed order.
 */
#include "HarbourOverlay.h"

#include <ZiVuri/Rectanglef.h>
#include <ZiVuri/ScreenPolygonUtilities.h>
#include <ZiVuri/ScreenPosition.h>

#include <NiProperty.h>
#include <NiScreenRasterizer.h>
#include <NiTexturingProperty.h>

using namespace korvo;

namespace
{
// The layout, in pixels of the virtual screen (1024 x 768, top left origin).
const Rectanglef SEA = {0.0f, 480.0f, 1024.0f, 768.0f};
const Rectanglef SIGN = {832.0f, 32.0f, 992.0f, 192.0f};
const Rectanglef EVENING = {32.0f, 712.0f, 992.0f, 736.0f};
const Rectanglef NEEDLE = {504.0f, 32.0f, 520.0f, 96.0f};
const float TWO_PI = 6.2831853f;

// Converts a rectangle in virtual pixels to the ScreenPosition the polygon helpers take. Build and
// Update both call it, so the bar's edge is placed in the same units its vertices were made in.
ScreenPosition Normalised(const Rectanglef& kRect)
{
    ScreenPosition kPosition;
    kPosition.FromVirtualPosition(kRect, true);
    return kPosition;
}

// Moves the polygon across so that its middle is at fCentre.
void MoveAcross(NiScreenPolygon& kPolygon, float fCentre)
{
    // The middle is the average x of the vertices, and every vertex shifts by the same amount, so
    // the shape keeps its width; with no vertices nothing moves.
    NiPoint3* pkVertex = kPolygon.GetVertices();
    const unsigned short usCount = kPolygon.GetVertexCount();
    float fMiddle = 0.0f;
    for (unsigned short us = 0; us < usCount; ++us)
        fMiddle += pkVertex[us].x / usCount;
    for (unsigned short us = 0; us < usCount; ++us)
        pkVertex[us].x += fCentre - fMiddle;
}
} // namespace

bool HarbourOverlay::Build(NiTexture* pkSignTexture)
{
    const ScreenPosition kSea = Normalised(SEA), kSign = Normalised(SIGN), kEvening = Normalised(EVENING),
                         kNeedle = Normalised(NEEDLE);
    m_spSky = CreateScreenPolygon(NiColorA(0.10f, 0.14f, 0.32f, 1.0f), nullptr, false, 1.0f);
    m_spSea = CreateScreenPolygon(NiColorA(0.04f, 0.22f, 0.30f, 1.0f), &kSea, false, 0.9f);
    m_spSign = CreateScreenPolygon(pkSignTexture, &kSign, false, NiTexturingProperty::FILTER_NEAREST, 0.5f);
    m_spEvening = CreateScreenPolygon(NiColorA(0.95f, 0.60f, 0.20f, 0.8f), &kEvening, true, 0.5f);
    m_spNeedle = CreateScreenPolygon(NiColorA(0.90f, 0.90f, 0.85f, 1.0f), &kNeedle, false, 0.5f);
    // One missing polygon fails the whole build, because Update and Draw use all five without
    // checking them.
    if (!m_spSky || !m_spSea || !m_spSign || !m_spEvening || !m_spNeedle)
        return false;
    // The bar fills from its left edge: its right edge's vertices are the ones that move.
    m_kRightEdge.clear();
    // A vertex right of the bar's midpoint belongs to the right edge; for the rectangle 32..992
    // that midpoint is 512 virtual pixels before conversion.
    for (unsigned short us = 0; us < m_spEvening->GetVertexCount(); ++us)
        if (m_spEvening->GetVertices()[us].x > 0.5f * (kEvening.m_Left + kEvening.m_Right))
            m_kRightEdge.push_back(us);
    return true;
}

void HarbourOverlay::Update(float fEvening, float fHeading, NiTexture* pkSignTexture)
{
    const ScreenPosition kEvening = Normalised(EVENING);
    // Input is clamped to 0..1, so out-of-range values pin the bar empty or full; 0.5 puts the
    // right edge halfway between the bar's left and right.
    const float fFilled = fEvening < 0.0f ? 0.0f : (fEvening > 1.0f ? 1.0f : fEvening);
    for (unsigned short us : m_kRightEdge)
        m_spEvening->GetVertices()[us].x = kEvening.m_Left + fFilled * (kEvening.m_Right - kEvening.m_Left);

    // Half a turn either way spans the screen's middle half.
    MoveAcross(*m_spNeedle, 0.5f + 0.25f * fHeading / (TWO_PI / 2.0f));

    // The sign's texture is swapped through its texturing property; if the polygon has none, or no
    // texture is given, the sign keeps the one it already shows.
    NiTexturingProperty* pkTexturing =
        NiDynamicCast(NiTexturingProperty, m_spSign->GetProperty(NiProperty::TEXTURING));
    if (pkTexturing && pkSignTexture)
        pkTexturing->SetBaseTexture(pkSignTexture);
}

void HarbourOverlay::Draw(NiScreenRasterizer& kImage) const
{
    // The list order is the drawing order, so each polygon covers those before it: sky, then sea,
    // sign, bar and needle.
    for (NiScreenPolygon* pkPolygon :
         {m_spSky.Get(), m_spSea.Get(), m_spSign.Get(), m_spEvening.Get(), m_spNeedle.Get()})
        kImage.Draw(pkPolygon);
}
