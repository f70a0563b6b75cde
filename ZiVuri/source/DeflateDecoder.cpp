#include "DeflateDecoder.h"

#include <new>

#if defined(ZIVURI_HAVE_LIBDEFLATE)
#include <libdeflate.h>
#endif

namespace korvo
{
std::atomic<bool> DeflateDecoder::ms_bEnabled{true};

#if defined(ZIVURI_HAVE_LIBDEFLATE)
DeflateDecoder* DeflateDecoder::Create()
{
    if (!IsEnabled())
        return nullptr;
    libdeflate_decompressor* pkDecompressor = libdeflate_alloc_decompressor();
    if (!pkDecompressor)
        return nullptr;
    DeflateDecoder* pkDecoder = new (std::nothrow) DeflateDecoder(pkDecompressor);
    if (!pkDecoder)
        libdeflate_free_decompressor(pkDecompressor);
    return pkDecoder;
}

DeflateDecoder::~DeflateDecoder()
{
    libdeflate_free_decompressor(m_pkDecompressor);
}

bool DeflateDecoder::Decode(const unsigned char* pucInput, unsigned int uiInputSize, unsigned char* pucOutput,
                            unsigned int uiOutputSize, std::uint32_t uiExpectedCrc, unsigned int& uiWritten)
{
    std::size_t uiIn = 0;
    std::size_t uiOut = 0;
    // With both counts asked for, output shorter than the buffer is a success and bytes after the end of
    // the data are ignored, as zlib's inflater treats them.
    if (libdeflate_deflate_decompress_ex(m_pkDecompressor, pucInput, uiInputSize, pucOutput, uiOutputSize,
                                         &uiIn, &uiOut) != LIBDEFLATE_SUCCESS)
        return false;
    // Output that does not carry the stored CRC may come from a reserved code zlib would refuse; zlib
    // decides then, and also keeps entries whose stored CRC alone is wrong.
    if (libdeflate_crc32(0, pucOutput, uiOut) != uiExpectedCrc)
        return false;
    uiWritten = static_cast<unsigned int>(uiOut);
    return true;
}

bool DeflateDecoder::IsBuiltIn()
{
    return true;
}
#else
DeflateDecoder* DeflateDecoder::Create()
{
    return nullptr;
}

DeflateDecoder::~DeflateDecoder() = default;

bool DeflateDecoder::Decode(const unsigned char*, unsigned int, unsigned char*, unsigned int, std::uint32_t,
                            unsigned int&)
{
    return false;
}

bool DeflateDecoder::IsBuiltIn()
{
    return false;
}
#endif

void DeflateDecoder::SetEnabled(bool bEnabled)
{
    ms_bEnabled.store(bEnabled, std::memory_order_relaxed);
}

bool DeflateDecoder::IsEnabled()
{
    return ms_bEnabled.load(std::memory_order_relaxed);
}
} // namespace korvo
