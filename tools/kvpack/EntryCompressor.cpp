/*
 * Encode fills an EncodedEntry that starts as stored, pointing at the caller's bytes, and switches
 * it to deflated only when Deflate reports output shorter than the input. Deflate creates the
 * z_stream on first use and resets it on later calls. Its output goes to m_kOutput, which is
 * reused, so a deflated EncodedEntry stays valid only until the next Encode.
 */
#include "EntryCompressor.h"

#include <zlib.h>

namespace korvo::kvpack
{
namespace
{
// Negative window bits make zlib write raw deflate data with no zlib header or trailer.
constexpr int RAW_DEFLATE_WINDOW_BITS = -15;
constexpr int MEMORY_LEVEL = 8;
constexpr std::uint16_t METHOD_STORED = 0;
constexpr std::uint16_t METHOD_DEFLATED = 8;
} // namespace

EntryCompressor::EntryCompressor(int iLevel) : m_iLevel(iLevel) {}

EntryCompressor::~EntryCompressor()
{
    if (m_pkStream)
    {
        deflateEnd(m_pkStream);
        delete m_pkStream;
    }
}

bool EntryCompressor::Encode(const unsigned char* pucData, std::uint32_t uiSize, EncodedEntry& kEncoded)
{
    // The CRC is always taken over the uncompressed bytes, whether the entry ends up stored or
    // deflated.
    kEncoded.uiCrc = static_cast<std::uint32_t>(crc32_z(0, pucData, uiSize));
    kEncoded.uiUncompressedSize = uiSize;
    kEncoded.usMethod = METHOD_STORED;
    kEncoded.pucData = pucData;
    kEncoded.uiSize = uiSize;
    // An empty input returns here, before Deflate computes uiSize - 1, which would wrap around for
    // zero.
    if (m_iLevel == 0 || uiSize == 0)
        return true;
    std::uint32_t uiCompressedSize = 0;
    if (!Deflate(pucData, uiSize, uiCompressedSize))
        return false;
    if (uiCompressedSize < uiSize)
    {
        kEncoded.usMethod = METHOD_DEFLATED;
        kEncoded.pucData = m_kOutput.data();
        kEncoded.uiSize = uiCompressedSize;
    }
    return true;
}

// Deflates into a buffer just smaller than the input: output that would not fit would be stored anyway,
// so zlib stops there.
bool EntryCompressor::Deflate(const unsigned char* pucData, std::uint32_t uiSize,
                              std::uint32_t& uiCompressedSize)
{
    if (!m_pkStream)
    {
        m_pkStream = new z_stream{};
        if (deflateInit2(m_pkStream, m_iLevel, Z_DEFLATED, RAW_DEFLATE_WINDOW_BITS, MEMORY_LEVEL,
                         Z_DEFAULT_STRATEGY) != Z_OK)
        {
            delete m_pkStream;
            m_pkStream = nullptr;
            return false;
        }
    }
    else if (deflateReset(m_pkStream) != Z_OK)
        return false;
    if (m_kOutput.size() < uiSize)
        m_kOutput.resize(uiSize);
    m_pkStream->next_in = const_cast<unsigned char*>(pucData);
    m_pkStream->avail_in = uiSize;
    m_pkStream->next_out = m_kOutput.data();
    // One byte less room than the input: a 1000-byte file gets 999 bytes, so Z_STREAM_END means
    // the result is strictly smaller.
    m_pkStream->avail_out = uiSize - 1;
    const int iResult = deflate(m_pkStream, Z_FINISH);
    if (iResult == Z_STREAM_END)
    {
        // deflateReset sets total_out back to zero, so this counts this file's output alone.
        uiCompressedSize = static_cast<std::uint32_t>(m_pkStream->total_out);
        return true;
    }
    // The output filled up: deflate does not help, the entry is stored.
    if (iResult == Z_OK || iResult == Z_BUF_ERROR)
    {
        // Reporting the input size makes Encode's smaller-than test fail, so the entry keeps its
        // stored form.
        uiCompressedSize = uiSize;
        return true;
    }
    return false;
}
} // namespace korvo::kvpack
