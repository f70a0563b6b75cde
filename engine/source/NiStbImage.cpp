#include "NiStbImage.h"

#include <climits>
#include <cstring>

#define STBI_NO_STDIO
#define STBI_ONLY_PNG
#define STBI_ONLY_TGA
#define STBI_ONLY_BMP
#define STBI_MAX_DIMENSIONS 16384
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
// A system header (its folder is a system include folder): its own warnings are not the engine's.
#include <stb_image.h>

bool NiStbImage::ReadInfo(const unsigned char* pucData, std::size_t uiSize, Info& kInfo)
{
    ms_pcFailure = "no image data or too much of it";
    if (!pucData || uiSize == 0 || uiSize > static_cast<std::size_t>(INT_MAX))
        return false;
    ms_pcFailure = nullptr;
    int iWidth = 0, iHeight = 0, iChannels = 0;
    if (!stbi_info_from_memory(pucData, static_cast<int>(uiSize), &iWidth, &iHeight, &iChannels))
        return false;
    if (iWidth < 0 || iHeight < 0 || iChannels < 1 || iChannels > 4)
        return false;
    kInfo.m_uiWidth = static_cast<unsigned int>(iWidth);
    kInfo.m_uiHeight = static_cast<unsigned int>(iHeight);
    kInfo.m_uiChannels = static_cast<unsigned int>(iChannels);
    return true;
}

bool NiStbImage::Decode(const unsigned char* pucData, std::size_t uiSize, const Info& kInfo,
                        unsigned int uiChannels, unsigned char* pucTarget)
{
    int iWidth = 0, iHeight = 0, iChannels = 0;
    stbi_uc* pucPixels = stbi_load_from_memory(pucData, static_cast<int>(uiSize), &iWidth, &iHeight,
                                               &iChannels, static_cast<int>(uiChannels));
    if (!pucPixels)
        return false;
    bool bMatches = static_cast<unsigned int>(iWidth) == kInfo.m_uiWidth &&
                    static_cast<unsigned int>(iHeight) == kInfo.m_uiHeight;
    if (bMatches)
        std::memcpy(pucTarget, pucPixels,
                    static_cast<std::size_t>(kInfo.m_uiWidth) * kInfo.m_uiHeight * uiChannels);
    stbi_image_free(pucPixels);
    return bMatches;
}

thread_local const char* NiStbImage::ms_pcFailure = nullptr;

const char* NiStbImage::GetFailureReason()
{
    const char* pcReason = ms_pcFailure ? ms_pcFailure : stbi_failure_reason();
    return pcReason ? pcReason : "unknown error";
}
