/*
 * Texture base class that keeps format preferences and, on top of NiObjectNET, streams, clones and
 * compares them.
 */
#include "NiTexture.h"

#include "NiStream.h"

#include <cstdint>

NiImplementRTTI(NiTexture, NiObjectNET);

NiTexture::~NiTexture() = default;

// The base holds no image, so it reports a size of 0 by 0.
unsigned int NiTexture::GetWidth() const
{
    return 0;
}

unsigned int NiTexture::GetHeight() const
{
    return 0;
}

void NiTexture::CopyMembers(NiTexture* pkDest, NiCloningProcess& kCloning)
{
    NiObjectNET::CopyMembers(pkDest, kCloning);
    pkDest->m_kFormatPrefs = m_kFormatPrefs;
}

// Writes the three preferences as 32-bit values after the base data, in the order LoadBinary reads
// them.
void NiTexture::SaveBinary(NiStream& kStream)
{
    NiObjectNET::SaveBinary(kStream);
    NiStreamSaveBinary(kStream, static_cast<std::uint32_t>(m_kFormatPrefs.m_ePixelLayout));
    NiStreamSaveBinary(kStream, static_cast<std::uint32_t>(m_kFormatPrefs.m_eMipMapped));
    NiStreamSaveBinary(kStream, static_cast<std::uint32_t>(m_kFormatPrefs.m_eAlphaFmt));
}

// Reads the base data first, then exactly three 32-bit values, matching SaveBinary.
void NiTexture::LoadBinary(NiStream& kStream)
{
    NiObjectNET::LoadBinary(kStream);
    std::uint32_t uiLayout = 0, uiMip = 0, uiAlpha = 0;
    NiStreamLoadBinary(kStream, uiLayout);
    NiStreamLoadBinary(kStream, uiMip);
    NiStreamLoadBinary(kStream, uiAlpha);
    // Unknown values fall back to the defaults.
    m_kFormatPrefs.m_ePixelLayout = uiLayout < FormatPrefs::PIX_LAYOUT_MAX
                                        ? static_cast<FormatPrefs::PixelLayout>(uiLayout)
                                        : FormatPrefs::PIX_DEFAULT;
    m_kFormatPrefs.m_eMipMapped = uiMip < FormatPrefs::MIP_FLAG_MAX ? static_cast<FormatPrefs::MipFlag>(uiMip)
                                                                    : FormatPrefs::MIP_DEFAULT;
    m_kFormatPrefs.m_eAlphaFmt = uiAlpha < FormatPrefs::ALPHA_FORMAT_MAX
                                     ? static_cast<FormatPrefs::AlphaFormat>(uiAlpha)
                                     : FormatPrefs::ALPHA_DEFAULT;
}

// Two textures are equal only when their base parts and all three format preferences match.
bool NiTexture::IsEqual(NiObject* pkObject)
{
    if (!NiObjectNET::IsEqual(pkObject))
        return false;
    return m_kFormatPrefs == static_cast<NiTexture*>(pkObject)->m_kFormatPrefs;
}
