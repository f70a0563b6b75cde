/*
 * Holds a texture whose image comes either from a file name it copies and owns, or from pixel data
 * it shares with other holders. The file route checks that the file is readable in Create, then
 * loads the pixels later through the global image converter. DestroyAppPixelData drops the pixels
 * only when a file can supply them again. Pixels are streamed only for textures with no file:
 * RegisterStreamables registers them, SaveBinary writes their link id, LoadBinary reads the id and
 * LinkObject resolves it.
 */
#include "NiSourceTexture.h"

#include "NiCloningProcess.h"
#include "NiFile.h"
#include "NiImageConverter.h"
#include "NiStream.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <new>

NiImplementRTTI(NiSourceTexture, NiTexture);

NiTexture::FormatPrefs NiSourceTexture::ms_kDefaultPrefs;

NiSourceTexture::~NiSourceTexture()
{
    std::free(m_pcFilename);
}

// The copy is made before the old name is freed, so a failed allocation returns false and leaves
// the previous name in place; a null argument clears the name.
bool NiSourceTexture::SetFilename(const char* pcFilename)
{
    char* pcCopy = nullptr;
    if (pcFilename)
    {
        std::size_t uiLength = std::strlen(pcFilename) + 1;
        pcCopy = static_cast<char*>(std::malloc(uiLength));
        if (!pcCopy)
            return false;
        std::memcpy(pcCopy, pcFilename, uiLength);
    }
    std::free(m_pcFilename);
    m_pcFilename = pcCopy;
    return true;
}

NiSourceTexture* NiSourceTexture::Create(const char* pcFilename, FormatPrefs& kPrefs,
                                         bool bLoadDirectToRendererHint)
{
    // A null or empty name, or a file that NiFile::Access reports unreadable, gives null, so a
    // returned texture has a readable file name.
    if (!pcFilename || !*pcFilename || !NiFile::Access(pcFilename, NiFile::READ_ONLY))
        return nullptr;
    auto* pkTexture = new (std::nothrow) NiSourceTexture;
    if (!pkTexture)
        return nullptr;
    if (!pkTexture->SetFilename(pcFilename))
    {
        NiSourceTexturePtr spDrop = pkTexture;
        return nullptr;
    }
    pkTexture->m_kFormatPrefs = kPrefs;
    pkTexture->m_bLoadDirectToRendererHint = bLoadDirectToRendererHint;
    return pkTexture;
}

NiSourceTexture* NiSourceTexture::Create(NiPixelData* pkPixelData, FormatPrefs& kPrefs)
{
    // Pixel data that holds no pixels is refused.
    if (!pkPixelData || !pkPixelData->GetPixels())
        return nullptr;
    auto* pkTexture = new (std::nothrow) NiSourceTexture;
    if (!pkTexture)
        return nullptr;
    pkTexture->m_spSrcPixelData = pkPixelData;
    pkTexture->m_kFormatPrefs = kPrefs;
    return pkTexture;
}

bool NiSourceTexture::LoadPixelDataFromFile()
{
    NiImageConverter* pkConverter = NiImageConverter::GetImageConverter();
    if (!m_pcFilename || !pkConverter)
        return false;
    NiPixelData* pkPixelData = pkConverter->ReadImageFile(m_pcFilename, nullptr);
    if (!pkPixelData)
        return false;
    m_spSrcPixelData = pkPixelData;
    return true;
}

void NiSourceTexture::DestroyAppPixelData()
{
    // Pixels are released only when a file name exists to read them again; a texture built from
    // pixel data keeps them.
    if (m_pcFilename)
        m_spSrcPixelData = nullptr;
}

unsigned int NiSourceTexture::GetWidth() const
{
    // Width and height read 0 until pixels are loaded or set.
    return m_spSrcPixelData ? m_spSrcPixelData->GetWidth() : 0;
}

unsigned int NiSourceTexture::GetHeight() const
{
    return m_spSrcPixelData ? m_spSrcPixelData->GetHeight() : 0;
}

NiObject* NiSourceTexture::CreateObject()
{
    return new (std::nothrow) NiSourceTexture;
}

NiObject* NiSourceTexture::CreateClone(NiCloningProcess& kCloning)
{
    auto* pkClone = new (std::nothrow) NiSourceTexture;
    if (!pkClone)
        return nullptr;
    // A source without a name gives a clone without one, because SetFilename with null only
    // clears.
    if (!pkClone->SetFilename(m_pcFilename))
    {
        NiSourceTexturePtr spDrop = pkClone;
        return nullptr;
    }
    CopyMembers(pkClone, kCloning);
    return pkClone;
}

void NiSourceTexture::CopyMembers(NiSourceTexture* pkDest, NiCloningProcess& kCloning)
{
    NiTexture::CopyMembers(pkDest, kCloning);
    // Pixels are shared: a clone shows the same image.
    pkDest->m_spSrcPixelData = m_spSrcPixelData;
    pkDest->m_bLoadDirectToRendererHint = m_bLoadDirectToRendererHint;
}

// The file name (null for none), the hint, then the pixel data's link id for a texture without a file.
void NiSourceTexture::SaveBinary(NiStream& kStream)
{
    NiTexture::SaveBinary(kStream);
    kStream.SaveCString(m_pcFilename);
    NiStreamSaveBinary(kStream, m_bLoadDirectToRendererHint);
    // A file texture writes a null link, so only its name travels and the pixels come from the
    // file again.
    kStream.SaveLinkID(m_pcFilename ? nullptr : static_cast<NiPixelData*>(m_spSrcPixelData));
}

void NiSourceTexture::LoadBinary(NiStream& kStream)
{
    NiTexture::LoadBinary(kStream);
    std::free(m_pcFilename);
    m_pcFilename = kStream.LoadCString();
    NiStreamLoadBinary(kStream, m_bLoadDirectToRendererHint);
    // The id read here is resolved to its object in LinkObject, after all objects are loaded.
    kStream.ReadLinkID();
}

void NiSourceTexture::LinkObject(NiStream& kStream)
{
    NiTexture::LinkObject(kStream);
    NiPixelData* pkPixelData = NiDynamicCast(NiPixelData, kStream.GetObjectFromLinkID());
    // A null link, or an object that is not pixel data, leaves the current pixels untouched.
    if (pkPixelData)
        m_spSrcPixelData = pkPixelData;
}

bool NiSourceTexture::RegisterStreamables(NiStream& kStream)
{
    if (!NiTexture::RegisterStreamables(kStream))
        return false;
    // Mirrors SaveBinary: only pixels of a texture without a file are registered, matching the
    // link id written there.
    if (!m_pcFilename && m_spSrcPixelData)
        m_spSrcPixelData->RegisterStreamables(kStream);
    return true;
}

namespace
{
bool SameNameIgnoringCase(const char* pcA, const char* pcB)
{
    for (; *pcA && *pcB; ++pcA, ++pcB)
    {
        if (std::tolower(static_cast<unsigned char>(*pcA)) != std::tolower(static_cast<unsigned char>(*pcB)))
            return false;
    }
    // The strings are equal only if both end at the same point, so "A.dds" matches "a.DDS" but
    // "a.dds" does not match "a.ddsx".
    return *pcA == *pcB;
}
} // namespace

bool NiSourceTexture::IsEqual(NiObject* pkObject)
{
    if (!NiTexture::IsEqual(pkObject))
        return false;
    auto* pkOther = static_cast<NiSourceTexture*>(pkObject);
    // If either texture has a file name, both must have one and the names alone decide; the pixels
    // are not compared.
    if (m_pcFilename || pkOther->m_pcFilename)
        return m_pcFilename && pkOther->m_pcFilename &&
               SameNameIgnoringCase(m_pcFilename, pkOther->m_pcFilename);
    if (!m_spSrcPixelData || !pkOther->m_spSrcPixelData)
        return m_spSrcPixelData == pkOther->m_spSrcPixelData;
    return m_spSrcPixelData->IsEqual(pkOther->m_spSrcPixelData);
}
