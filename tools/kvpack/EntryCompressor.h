#pragma once

#include <cstdint>
#include <vector>

struct z_stream_s;

namespace korvo::kvpack
{
// One file's contents as an archive entry holds them.
struct EncodedEntry
{
    std::uint16_t usMethod = 0;
    std::uint32_t uiCrc = 0;
    std::uint32_t uiUncompressedSize = 0;
    // The bytes to write: the compressor's own buffer, or the input itself when it is stored.
    const unsigned char* pucData = nullptr;
    std::uint32_t uiSize = 0;
};

// Deflates file contents through zlib (raw deflate data, as ZIP entries hold them) and keeps the result
// only where it is smaller: anything that deflate does not shrink, and every empty file, is stored.
// Level 0 stores everything. One compressor serves any number of files.
class EntryCompressor
{
public:
    explicit EntryCompressor(int iLevel);
    ~EntryCompressor();
    EntryCompressor(const EntryCompressor&) = delete;
    EntryCompressor& operator=(const EntryCompressor&) = delete;

    // False when zlib fails (out of memory); the input must stay alive while kEncoded is used.
    bool Encode(const unsigned char* pucData, std::uint32_t uiSize, EncodedEntry& kEncoded);

private:
    bool Deflate(const unsigned char* pucData, std::uint32_t uiSize, std::uint32_t& uiCompressedSize);

    int m_iLevel;
    z_stream_s* m_pkStream = nullptr;
    std::vector<unsigned char> m_kOutput;
};
} // namespace korvo::kvpack
