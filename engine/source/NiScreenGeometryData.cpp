/*
 * Keeps a growable array of screen rectangles, each owning its corner colours and texture
 * coordinates, and turns them into renderable geometry on demand. AddScreenElementRect takes
 * ownership of the caller's arrays and stores an element. UpdateGeometryData then builds four
 * vertices and two triangles per element, replacing the vertex, colour, texture and triangle
 * arrays and the bound. Streaming saves the elements rather than the built arrays, and LoadBinary
 * rebuilds the geometry at its end. RemoveAllElements frees every element's arrays; it runs before
 * loading and on destruction.
 */
#include "NiScreenGeometryData.h"

#include "NiStream.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <new>

NiImplementRTTI(NiScreenGeometryData, NiGeometryData);

namespace
{
constexpr unsigned int CORNERS = 4;

template <class T> std::unique_ptr<T[]> NewArray(unsigned int uiCount)
{
    // A count of zero gives null without allocating, so callers treat a null result as failure
    // only when they asked for elements.
    return std::unique_ptr<T[]>(uiCount ? new (std::nothrow) T[uiCount] : nullptr);
}

template <class T> bool SameArrays(const T* pkA, const T* pkB, unsigned int uiCount)
{
    // Two null arrays match; one null and one not do not.
    if (!pkA || !pkB)
        return pkA == pkB;
    return std::equal(pkA, pkA + uiCount, pkB);
}

void FreeElement(NiScreenGeometryData::Element& kElement)
{
    delete[] kElement.m_pkColors;
    delete[] kElement.m_pkTextures;
    // Resets the element so its pointers no longer refer to freed arrays.
    kElement = NiScreenGeometryData::Element();
}
} // namespace

// Starts with no vertices or arrays; UpdateGeometryData fills them later.
NiScreenGeometryData::NiScreenGeometryData()
    : NiGeometryData(0, nullptr, nullptr, nullptr, nullptr, 0, NBT_METHOD_NONE)
{
}

NiScreenGeometryData::~NiScreenGeometryData()
{
    // Frees each element's own arrays before the element block that holds their pointers.
    RemoveAllElements();
    delete[] m_pkElements;
    delete[] m_pusTriList;
}

NiObject* NiScreenGeometryData::CreateObject()
{
    return new (std::nothrow) NiScreenGeometryData;
}

bool NiScreenGeometryData::Reserve(unsigned int uiElements)
{
    // Growth at least doubles the capacity but never passes MAX_ELEMENTS. For example, capacity 4
    // and a need for 5 gives max(5, 8) = 8.
    if (uiElements <= m_usCapacity)
        return true;
    if (uiElements > MAX_ELEMENTS)
        return false;
    unsigned int uiCapacity = std::min<unsigned int>(std::max(uiElements, 2u * m_usCapacity), MAX_ELEMENTS);
    Element* pkElements = new (std::nothrow) Element[uiCapacity];
    if (!pkElements)
        return false;
    // Copies the existing records, and with them their array pointers, into the new block before
    // the old one is freed.
    std::copy(m_pkElements, m_pkElements + m_usElements, pkElements);
    delete[] m_pkElements;
    m_pkElements = pkElements;
    m_usCapacity = static_cast<unsigned short>(uiCapacity);
    return true;
}

int NiScreenGeometryData::AddScreenElementRect(float fLeft, float fTop, float fWidth, float fHeight,
                                               NiColorA* pkColors, NiPoint2* pkTextures,
                                               unsigned short usNumTextureSets)
{
    Element kElement;
    kElement.m_fLeft = fLeft;
    kElement.m_fTop = fTop;
    kElement.m_fWidth = fWidth;
    kElement.m_fHeight = fHeight;
    kElement.m_pkColors = pkColors;
    kElement.m_pkTextures = pkTextures;
    // Without texture arrays the set count is forced to 0, so later loops that index by set count
    // never touch a null array.
    kElement.m_usTextureSets = pkTextures ? usNumTextureSets : 0;
    // m_usElements + 1u is computed as unsigned int, so a full 16-bit count does not wrap before
    // Reserve checks it.
    if (!Reserve(m_usElements + 1u))
    {
        // On failure the element frees the arrays it was given, so the caller's arrays are either
        // stored or freed.
        FreeElement(kElement);
        return -1;
    }
    m_pkElements[m_usElements] = kElement;
    // Returns the new element's index, then counts it.
    return m_usElements++;
}

const NiScreenGeometryData::Element* NiScreenGeometryData::GetElement(unsigned short usIndex) const
{
    return usIndex < m_usElements ? &m_pkElements[usIndex] : nullptr;
}

void NiScreenGeometryData::RemoveAllElements()
{
    for (unsigned int ui = 0; ui < m_usElements; ++ui)
        FreeElement(m_pkElements[ui]);
    m_usElements = 0;
}

bool NiScreenGeometryData::UpdateGeometryData()
{
    // Four vertices per element; for example, 3 elements give 12 vertices and 6 triangles.
    const unsigned int uiVertices = CORNERS * m_usElements;
    bool bColors = false;
    unsigned short usSets = 0;
    for (unsigned int ui = 0; ui < m_usElements; ++ui)
    {
        // Colours are built for every vertex once any element has them. The texture set count is
        // the largest of any element.
        bColors = bColors || m_pkElements[ui].m_pkColors;
        usSets = std::max(usSets, m_pkElements[ui].m_usTextureSets);
    }
    std::unique_ptr<NiPoint3[]> spVertex = NewArray<NiPoint3>(uiVertices);
    std::unique_ptr<NiColorA[]> spColor = NewArray<NiColorA>(bColors ? uiVertices : 0);
    // Texture coordinates lie set by set: set s for all vertices comes before set s+1.
    std::unique_ptr<NiPoint2[]> spTexture = NewArray<NiPoint2>(usSets * uiVertices);
    std::unique_ptr<unsigned short[]> spTriList = NewArray<unsigned short>(6 * m_usElements);
    // Empty data gives null arrays on purpose, so the allocation check applies only when there are
    // vertices.
    if (uiVertices && (!spVertex || (bColors && !spColor) || (usSets && !spTexture) || !spTriList))
        return false;

    for (unsigned int ui = 0; ui < m_usElements; ++ui)
    {
        const Element& kElement = m_pkElements[ui];
        const float fRight = kElement.m_fLeft + kElement.m_fWidth;
        const float fBottom = kElement.m_fTop + kElement.m_fHeight;
        NiPoint3* pkCorner = &spVertex[CORNERS * ui];
        // Corners go top-left, bottom-left, bottom-right, top-right, where bottom is m_fTop +
        // m_fHeight.
        pkCorner[0] = NiPoint3(kElement.m_fLeft, kElement.m_fTop, 0.0f);
        pkCorner[1] = NiPoint3(kElement.m_fLeft, fBottom, 0.0f);
        pkCorner[2] = NiPoint3(fRight, fBottom, 0.0f);
        pkCorner[3] = NiPoint3(fRight, kElement.m_fTop, 0.0f);
        // Elements without colours get opaque white, so they still fill their slots in the shared
        // colour array.
        for (unsigned int uiCorner = 0; bColors && uiCorner < CORNERS; ++uiCorner)
            spColor[CORNERS * ui + uiCorner] =
                kElement.m_pkColors ? kElement.m_pkColors[uiCorner] : NiColorA(1.0f, 1.0f, 1.0f, 1.0f);
        for (unsigned int uiSet = 0; uiSet < usSets; ++uiSet)
        {
            // An element's set s holds its four corners at 4s to 4s+3, and sets it lacks are
            // padded with (0,0). For example, with 12 vertices, set 1 of element 2, corner 3 lands
            // at 1·12 + 8 + 3 = 23.
            for (unsigned int uiCorner = 0; uiCorner < CORNERS; ++uiCorner)
                spTexture[uiSet * uiVertices + CORNERS * ui + uiCorner] =
                    uiSet < kElement.m_usTextureSets ? kElement.m_pkTextures[CORNERS * uiSet + uiCorner]
                                                     : NiPoint2(0.0f, 0.0f);
        }
        const unsigned short usBase = static_cast<unsigned short>(CORNERS * ui);
        // Two triangles, (0,1,2) and (0,2,3) on the element's corners, cover the rectangle.
        const unsigned short ausTriangles[6] = {
            usBase, static_cast<unsigned short>(usBase + 1), static_cast<unsigned short>(usBase + 2),
            usBase, static_cast<unsigned short>(usBase + 2), static_cast<unsigned short>(usBase + 3)};
        std::copy(ausTriangles, ausTriangles + 6, &spTriList[6 * ui]);
    }

    // The old arrays are replaced only after every new array exists, so a failed rebuild leaves
    // the previous geometry in place.
    delete[] m_pkVertex;
    delete[] m_pkColor;
    delete[] m_pkTexture;
    delete[] m_pusTriList;
    m_pkVertex = spVertex.release();
    m_pkColor = spColor.release();
    m_pkTexture = spTexture.release();
    m_pusTriList = spTriList.release();
    m_usVertices = static_cast<unsigned short>(uiVertices);
    m_usTextureSets = usSets;
    m_usTriangles = static_cast<unsigned short>(2 * m_usElements);
    // The bound is reset and computed only when there are vertices, so empty data keeps a default
    // bound.
    m_kBound = NiBound();
    if (m_usVertices)
        m_kBound.ComputeFromData(m_usVertices, m_pkVertex);
    // Marks vertex, colour and texture data as changed.
    MarkAsChanged(VERTEX_MASK | COLOR_MASK | TEXTURE_MASK);
    return true;
}

// The flag, the element count, then per element its rectangle, its texture set count, whether it has
// colours, and its arrays.
void NiScreenGeometryData::SaveBinary(NiStream& kStream)
{
    NiGeometryData::SaveBinary(kStream);
    NiStreamSaveBinary(kStream, m_bPixelAccurate);
    NiStreamSaveBinary(kStream, static_cast<std::uint32_t>(m_usElements));
    for (unsigned int ui = 0; ui < m_usElements; ++ui)
    {
        const Element& kElement = m_pkElements[ui];
        NiStreamSaveBinary(kStream, kElement.m_fLeft);
        NiStreamSaveBinary(kStream, kElement.m_fTop);
        NiStreamSaveBinary(kStream, kElement.m_fWidth);
        NiStreamSaveBinary(kStream, kElement.m_fHeight);
        NiStreamSaveBinary(kStream, kElement.m_usTextureSets);
        // A flag, not a size, says whether four colours follow.
        NiStreamSaveBinary(kStream, kElement.m_pkColors != nullptr);
        for (unsigned int uiCorner = 0; kElement.m_pkColors && uiCorner < CORNERS; ++uiCorner)
            NiStreamSaveBinary(kStream, kElement.m_pkColors[uiCorner]);
        // Four per texture set, laid out set by set as in the element's array.
        for (unsigned int uiUV = 0; uiUV < CORNERS * kElement.m_usTextureSets; ++uiUV)
            NiStreamSaveBinary(kStream, kElement.m_pkTextures[uiUV]);
    }
}

void NiScreenGeometryData::LoadBinary(NiStream& kStream)
{
    NiGeometryData::LoadBinary(kStream);
    // Old elements are freed before reading, so a reload replaces them rather than adding to them.
    RemoveAllElements();
    NiStreamLoadBinary(kStream, m_bPixelAccurate);
    std::uint32_t uiElements = 0;
    // An element takes at least its rectangle, set count and colour flag.
    if (!kStream.ReadCount(uiElements, 19))
        return;
    // A count over MAX_ELEMENTS, or one that cannot be reserved, marks the stream failed instead
    // of loading part of the data.
    if (uiElements > MAX_ELEMENTS || !Reserve(uiElements))
    {
        kStream.MarkReadFailed();
        return;
    }
    for (std::uint32_t ui = 0; ui < uiElements && !kStream.HasReadFailed(); ++ui)
    {
        float afRect[4] = {};
        unsigned short usSets = 0;
        bool bColors = false;
        NiStreamLoadBinary(kStream, afRect, 4);
        NiStreamLoadBinary(kStream, usSets);
        NiStreamLoadBinary(kStream, bColors);
        const unsigned int uiUVs = CORNERS * usSets;
        // Checked before allocating: 8 bytes per texture coordinate, plus 64 for four colours,
        // must still be in the stream. For example, 2 sets with colours need 8·8 + 64 = 128 bytes.
        if (kStream.HasReadFailed() || uiUVs * 8u + (bColors ? 64u : 0u) > kStream.GetBytesLeft())
        {
            kStream.MarkReadFailed();
            return;
        }
        // The unique_ptrs free the arrays if a later step returns; release hands them to
        // AddScreenElementRect.
        std::unique_ptr<NiColorA[]> spColors = NewArray<NiColorA>(bColors ? CORNERS : 0);
        std::unique_ptr<NiPoint2[]> spTextures = NewArray<NiPoint2>(uiUVs);
        if ((bColors && !spColors) || (uiUVs && !spTextures))
        {
            kStream.MarkReadFailed();
            return;
        }
        for (unsigned int uiCorner = 0; bColors && uiCorner < CORNERS; ++uiCorner)
            NiStreamLoadBinary(kStream, spColors[uiCorner]);
        for (unsigned int uiUV = 0; uiUV < uiUVs; ++uiUV)
            NiStreamLoadBinary(kStream, spTextures[uiUV]);
        // Space for every element was reserved above, so this add finds room.
        AddScreenElementRect(afRect[0], afRect[1], afRect[2], afRect[3], spColors.release(),
                             spTextures.release(), usSets);
    }
    // Built now, so that the geometry finds its bound when it links to the data.
    if (!kStream.HasReadFailed() && !UpdateGeometryData())
        kStream.MarkReadFailed();
}

bool NiScreenGeometryData::IsEqual(NiObject* pkObject)
{
    if (!NiGeometryData::IsEqual(pkObject))
        return false;
    NiScreenGeometryData* pkOther = static_cast<NiScreenGeometryData*>(pkObject);
    if (pkOther->m_bPixelAccurate != m_bPixelAccurate || pkOther->m_usElements != m_usElements)
        return false;
    // Elements are compared in order, field by field and array by array.
    for (unsigned int ui = 0; ui < m_usElements; ++ui)
    {
        const Element& kMine = m_pkElements[ui];
        const Element& kTheirs = pkOther->m_pkElements[ui];
        if (kMine.m_fLeft != kTheirs.m_fLeft || kMine.m_fTop != kTheirs.m_fTop ||
            kMine.m_fWidth != kTheirs.m_fWidth || kMine.m_fHeight != kTheirs.m_fHeight ||
            kMine.m_usTextureSets != kTheirs.m_usTextureSets ||
            !SameArrays(kMine.m_pkColors, kTheirs.m_pkColors, CORNERS) ||
            !SameArrays(kMine.m_pkTextures, kTheirs.m_pkTextures, CORNERS * kMine.m_usTextureSets))
            return false;
    }
    return true;
}
