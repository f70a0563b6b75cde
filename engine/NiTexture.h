/*
 * Declares the base class of textures and the three-field preference record each texture holds by
 * value. The constructor and destructor are protected, so only derived classes make and destroy
 * it. The record is read and replaced whole, and compared field by field.
 */
#pragma once

#include "NiEngineExport.h"
#include "NiObjectNET.h"

NiSmartPointer(NiTexture);

// An image that renderers draw with. The format preferences say how a renderer would like to keep it.
class NIENGINE_API NiTexture : public NiObjectNET
{
    NiDeclareRTTI(NiTexture);

public:
    class NIENGINE_API FormatPrefs
    {
    public:
        enum PixelLayout
        {
            PALETTIZED_8,
            HIGH_COLOR_16,
            TRUE_COLOR_32,
            COMPRESSED,
            BUMPMAP,
            PALETTIZED_4,
            PIX_DEFAULT,
            // Each *_MAX enumerator equals the number of values listed before it, so
            // PIX_LAYOUT_MAX is 7, MIP_FLAG_MAX is 3 and ALPHA_FORMAT_MAX is 4.
            PIX_LAYOUT_MAX
        };
        enum MipFlag
        {
            NO,
            YES,
            MIP_DEFAULT,
            MIP_FLAG_MAX
        };
        enum AlphaFormat
        {
            NONE,
            BINARY,
            SMOOTH,
            ALPHA_DEFAULT,
            ALPHA_FORMAT_MAX
        };

        // Leaves each field at its *_DEFAULT value, as the member initializers below set.
        FormatPrefs() = default;
        FormatPrefs(PixelLayout ePixelLayout, MipFlag eMipMapped, AlphaFormat eAlphaFmt)
            : m_ePixelLayout(ePixelLayout), m_eMipMapped(eMipMapped), m_eAlphaFmt(eAlphaFmt)
        {
        }

        bool operator==(const FormatPrefs& kOther) const
        {
            // Equal only when all three fields match, so a field left at its default differs from
            // one set to an explicit value.
            return m_ePixelLayout == kOther.m_ePixelLayout && m_eMipMapped == kOther.m_eMipMapped &&
                   m_eAlphaFmt == kOther.m_eAlphaFmt;
        }
        bool operator!=(const FormatPrefs& kOther) const { return !(*this == kOther); }

        PixelLayout m_ePixelLayout = PIX_DEFAULT;
        MipFlag m_eMipMapped = MIP_DEFAULT;
        AlphaFormat m_eAlphaFmt = ALPHA_DEFAULT;
    };

    // Sizes of the image in pixels (0 while they are not known).
    virtual unsigned int GetWidth() const;
    virtual unsigned int GetHeight() const;

    const FormatPrefs& GetFormatPreferences() const { return m_kFormatPrefs; }
    void SetFormatPreferences(const FormatPrefs& kPrefs) { m_kFormatPrefs = kPrefs; }

    void LoadBinary(NiStream& kStream) override;
    void SaveBinary(NiStream& kStream) override;
    bool IsEqual(NiObject* pkObject) override;

protected:
    NiTexture() = default;
    ~NiTexture() override;

    void CopyMembers(NiTexture* pkDest, NiCloningProcess& kCloning);

    // Default-constructed, so a new texture starts with all three preferences at their defaults
    // until SetFormatPreferences replaces them.
    FormatPrefs m_kFormatPrefs;
};
