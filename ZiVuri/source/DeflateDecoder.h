#pragma once

#include "platform/TestExport.h"

#include <atomic>
#include <cstdint>

struct libdeflate_decompressor;

namespace korvo
{
// Decodes raw deflate data that lie whole in memory straight into their destination, with libdeflate
// where the library is built with it. It only ever answers "done" or "not done": whatever it does not
// decode completely goes to zlib's callback inflater, which remains the reference and reports the
// failures. libdeflate accepts a few reserved code values that zlib refuses, so its output only counts
// when it carries the CRC-32 the entry was stored with.
class ZIVURI_TEST_API DeflateDecoder
{
public:
    // Null when this build has no fast decoder, when it is switched off, or when memory runs out.
    static DeflateDecoder* Create();
    ~DeflateDecoder();
    DeflateDecoder(const DeflateDecoder&) = delete;
    DeflateDecoder& operator=(const DeflateDecoder&) = delete;

    // True when the data decoded to their end in at most uiOutputSize bytes whose CRC-32 is uiExpectedCrc;
    // their count goes to uiWritten. False leaves the output's contents undefined.
    bool Decode(const unsigned char* pucInput, unsigned int uiInputSize, unsigned char* pucOutput,
                unsigned int uiOutputSize, std::uint32_t uiExpectedCrc, unsigned int& uiWritten);

    // Whether this build decodes with libdeflate at all.
    static bool IsBuiltIn();
    // For tests that run both paths over the same data: false sends every entry through zlib.
    static void SetEnabled(bool bEnabled);
    static bool IsEnabled();

private:
    explicit DeflateDecoder(libdeflate_decompressor* pkDecompressor) : m_pkDecompressor(pkDecompressor) {}

    libdeflate_decompressor* m_pkDecompressor;
    static std::atomic<bool> ms_bEnabled;
};
} // namespace korvo
