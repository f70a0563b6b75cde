#pragma once

#include "platform/TestExport.h"

#include <cstdint>

namespace korvo
{
// Reads the central directory of a pack archive into its entries, checking every entry's local header
// against its central record. It only parses: the archive's bytes come from a Source, the entries go to
// a Sink, and the outcome is a result with the message that reports it. Nothing here opens files, logs
// or allocates, so the archive reader, the fuzz target and the pack tool share it.
class ZIVURI_TEST_API PackDirectoryParser
{
public:
    // The end record is looked for in this many bytes at the end of the archive; a smaller file is refused.
    static const unsigned int TAIL_SIZE = 150;

    enum eResult
    {
        RESULT_OK,
        RESULT_FILE_TOO_SMALL,
        RESULT_NO_END_RECORD,
        // The directory starts on another disk of a split archive.
        RESULT_OTHER_DISK,
        // The source gave no bytes for the tail or for the directory (it reports why itself).
        RESULT_UNREADABLE,
        // A record failed its checks, or the source gave no bytes for its local header.
        RESULT_BAD_DIRECTORY,
        // Fewer bytes remain after the last record than any record has.
        RESULT_INCONSISTENT_SIZES,
        // The sink could not take the entries.
        RESULT_OUT_OF_MEMORY
    };

    // One entry of the directory, folder entries left out. The name points into the directory's bytes, as
    // stored (not made nice). The data offset comes from the local header and may exceed 32 bits.
    struct Entry
    {
        const unsigned char* pucName;
        std::uint16_t usNameLength;
        std::uint64_t uiDataOffset;
        std::uint32_t uiCompressedSize;
        std::uint32_t uiUncompressedSize;
        std::uint16_t usMethod;
        // As the directory states it; nothing here checks it against the data.
        std::uint32_t uiCrc;
    };

    // Where the archive's bytes come from.
    class Source
    {
    public:
        enum eRange
        {
            RANGE_TAIL,
            RANGE_DIRECTORY,
            RANGE_LOCAL_HEADER
        };

        // The uiSize bytes at uiOffset, or null. They stay valid until the next fetch of the same range.
        virtual const unsigned char* Fetch(eRange eKind, std::uint64_t uiOffset, std::uint32_t uiSize) = 0;
        // The whole archive as one range of memory, when the source holds it so (asked after the first
        // fetch); null otherwise. The walk reads the local headers that lie inside it directly.
        virtual const unsigned char* GetView() const { return nullptr; }
        // A hint before the walk: this range of the view holds local headers that the walk will read.
        virtual void Prefault(std::uint64_t, std::uint64_t) {}

    protected:
        ~Source() = default;
    };

    // Where the entries go.
    class Sink
    {
    public:
        // Called once before the first entry: at most uiCount entries follow, with names of at most
        // uiNameLength bytes in all. False when memory runs out.
        virtual bool Reserve(std::uint32_t uiCount, std::uint64_t uiNameLength) = 0;
        // False when memory runs out.
        virtual bool Add(const Entry& kEntry) = 0;

    protected:
        ~Sink() = default;
    };

    // Parses the archive of uiFileSize bytes that kSource reads. Entries added before a failure stay added.
    static eResult Parse(Source& kSource, std::uint64_t uiFileSize, Sink& kSink);
    // The same for an archive held in memory.
    static eResult Parse(const unsigned char* pucArchive, std::uint64_t uiSize, Sink& kSink);

    // The message reporting a result, or null when the result has none of its own.
    static const char* GetMessage(eResult eResult);
    // True for the results that mean the directory itself could not be read.
    static bool IsDirectoryFailure(eResult eResult);
};
} // namespace korvo
