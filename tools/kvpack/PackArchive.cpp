/*
 * Opens a pack archive twice: once through the library's reader, which later extracts the entries,
 * and once as a plain file whose directory PackDirectoryParser walks for the stored names, CRCs
 * and data offsets. FileSource feeds the parser its bytes, and EntrySink turns each parsed entry
 * into a PackEntry plus a data offset in a parallel list. MatchLibraryContents then pairs each
 * parsed entry with the library's content record at the same index and rejects the archive when
 * counts, offsets or sizes differ. The paired record is what Extract hands back to the library.
 */
#include "PackArchive.h"

#include "PackDirectoryParser.h"

#include <ZiVuri/File.h>

namespace korvo::kvpack
{
namespace
{
constexpr std::uint32_t ATTRIBUTE_FOLDER = 0x10;

// The archive's bytes for the parser, read through the library's file layer. Each range has a buffer of
// its own, as the parser asks.
class FileSource final : public PackDirectoryParser::Source
{
public:
    explicit FileSource(File& kFile) : m_kFile(kFile) {}

    const unsigned char* Fetch(eRange eKind, std::uint64_t uiOffset, std::uint32_t uiSize) override
    {
        // One buffer per range kind, so a pointer from an earlier fetch of another kind stays
        // valid; a zero-size request still gets a one-byte buffer, so the pointer returned is not
        // null and nothing is read.
        std::vector<unsigned char>& kBuffer = m_akBuffers[eKind];
        kBuffer.resize(uiSize == 0 ? 1 : uiSize);
        if (uiSize == 0)
            return kBuffer.data();
        // The 64-bit offset is split for Seek: the low 32 bits as the position and the high 32
        // bits through iHigh. For example, offset 0x100000010 gives low 0x10 and high 1.
        int iHigh = static_cast<int>(uiOffset >> 32);
        if (m_kFile.Seek(static_cast<int>(static_cast<std::uint32_t>(uiOffset)), File::SEEK_FROM_BEGIN,
                         &iHigh) != File::RV_OK ||
            m_kFile.Read(uiSize, kBuffer.data()) != File::RV_OK)
            return nullptr;
        return kBuffer.data();
    }

private:
    File& m_kFile;
    // Indexed by eKind, and sized for the kinds 0 through RANGE_LOCAL_HEADER.
    std::vector<unsigned char> m_akBuffers[RANGE_LOCAL_HEADER + 1];
};

class EntrySink final : public PackDirectoryParser::Sink
{
public:
    EntrySink(std::vector<PackEntry>& kEntries, std::vector<std::uint64_t>& kDataOffsets)
        : m_kEntries(kEntries), m_kDataOffsets(kDataOffsets)
    {
    }

    // Reserves room for the count the parser announces; the second value is not used.
    bool Reserve(std::uint32_t uiCount, std::uint64_t) override
    {
        m_kEntries.reserve(uiCount);
        m_kDataOffsets.reserve(uiCount);
        return true;
    }

    bool Add(const PackDirectoryParser::Entry& kEntry) override
    {
        PackEntry kPackEntry;
        // The name is copied byte for byte with its stored length, so letter case and separators
        // stay as the archive has them.
        kPackEntry.kName.assign(reinterpret_cast<const char*>(kEntry.pucName), kEntry.usNameLength);
        kPackEntry.usMethod = kEntry.usMethod;
        kPackEntry.uiCrc = kEntry.uiCrc;
        kPackEntry.uiCompressedSize = kEntry.uiCompressedSize;
        kPackEntry.uiUncompressedSize = kEntry.uiUncompressedSize;
        m_kEntries.push_back(std::move(kPackEntry));
        // Offsets are kept index for index with m_kEntries, so they can be matched against the
        // library's records.
        m_kDataOffsets.push_back(kEntry.uiDataOffset);
        return true;
    }

private:
    std::vector<PackEntry>& m_kEntries;
    std::vector<std::uint64_t>& m_kDataOffsets;
};

// Folds one character the way names are compared in lookups: a backslash becomes a slash and ASCII
// capitals become lower case, so "A\B" and "a/b" compare equal.
char Fold(char c)
{
    if (c == '\\')
        return '/';
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool SameLookupName(const std::string& kLeft, const std::string& kRight)
{
    if (kLeft.size() != kRight.size())
        return false;
    for (std::size_t ui = 0; ui < kLeft.size(); ++ui)
    {
        if (Fold(kLeft[ui]) != Fold(kRight[ui]))
            return false;
    }
    return true;
}
} // namespace

bool PackArchive::Open(const std::string& kName, LibraryMessages& kMessages, std::string& kReason)
{
    // Earlier messages are dropped, so a reason given here comes from this open only.
    kMessages.Forget();
    std::uint32_t uiAttributes = 0;
    FILETIME kCreation, kAccess, kWrite;
    // The path is checked first, so a missing file or a folder gets its own reason before the
    // library is asked.
    if (File::GetFileInformation(kName.c_str(), uiAttributes, kCreation, kAccess, kWrite) != File::RV_OK)
    {
        kReason = "no such file";
        return false;
    }
    if ((uiAttributes & ATTRIBUTE_FOLDER) != 0)
    {
        kReason = "a folder, not a pack archive";
        return false;
    }
    m_spArchive = KvPackFile::OpenFile(kName.c_str(), File::ACCESS_READ, File::OM_OPEN_EXISTING);
    if (!m_spArchive)
    {
        kReason = "not a pack archive the library can read";
        // The library's own reasons, when it reported any, are added in parentheses.
        const std::string kLibraryReason = kMessages.TakeReason();
        if (!kLibraryReason.empty())
            kReason += " (" + kLibraryReason + ")";
        return false;
    }
    // If the parsed directory does not agree with the library's, the reader is released, so a
    // failed Open leaves no archive open.
    if (!ReadStoredDirectory(kName, kReason) || !MatchLibraryContents(kReason))
    {
        m_spArchive = nullptr;
        return false;
    }
    // Messages raised during a successful open are dropped, so they are not blamed on a later
    // call.
    kMessages.Forget();
    return true;
}

bool PackArchive::ReadStoredDirectory(const std::string& kName, std::string& kReason)
{
    NiPointer<File> spFile = File::OpenFile(kName.c_str(), File::ACCESS_READ, File::OM_OPEN_EXISTING,
                                            File::OF_RANDOM_ACCESS, nullptr);
    unsigned int uiSize = 0;
    if (!spFile || spFile->GetSize(uiSize) != File::RV_OK)
    {
        kReason = "cannot be read a second time";
        return false;
    }
    FileSource kSource(*spFile);
    EntrySink kSink(m_kEntries, m_kDataOffsets);
    // The library has just read this directory, so any parser result other than RESULT_OK is
    // reported as a change between the two reads.
    if (PackDirectoryParser::Parse(kSource, uiSize, kSink) != PackDirectoryParser::RESULT_OK)
    {
        kReason = "its directory changed while it was read";
        return false;
    }
    return true;
}

bool PackArchive::MatchLibraryContents(std::string& kReason)
{
    const NiTArray<KvPackFile::Content*>& kContents = m_spArchive->GetContents();
    // Entries are paired by index, so the counts must agree first.
    if (kContents.GetSize() != m_kEntries.size())
    {
        kReason = "its directory changed while it was read";
        return false;
    }
    for (std::size_t ui = 0; ui < m_kEntries.size(); ++ui)
    {
        const KvPackFile::Content* pkContent = kContents.GetAt(static_cast<unsigned int>(ui));
        PackEntry& kEntry = m_kEntries[ui];
        // The offset and both sizes must match; names and CRCs cannot be compared because the
        // library keeps neither.
        if (!pkContent || pkContent->m_uiDataOffset != m_kDataOffsets[ui] ||
            pkContent->m_uiCompressedSize != kEntry.uiCompressedSize ||
            pkContent->m_uiUncompressedSize != kEntry.uiUncompressedSize)
        {
            kReason = "its directory changed while it was read";
            return false;
        }
        // The library's record is kept for Extract.
        kEntry.pkContent = pkContent;
    }
    return true;
}

const PackEntry* PackArchive::Find(const std::string& kName) const
{
    // Every exact match is tried before any folded one, so an entry stored under the exact name
    // wins over an earlier entry that only matches when folded.
    for (const PackEntry& kEntry : m_kEntries)
    {
        if (kEntry.kName == kName)
            return &kEntry;
    }
    for (const PackEntry& kEntry : m_kEntries)
    {
        if (SameLookupName(kEntry.kName, kName))
            return &kEntry;
    }
    return nullptr;
}

std::unique_ptr<KvPackFileContent> PackArchive::Extract(const PackEntry& kEntry, LibraryMessages& kMessages,
                                                        std::string& kReason)
{
    // Only stored and deflate entries are passed to the library; any other method fails here, with
    // its number named as GetMethodName gives it, for example "method 12".
    if (kEntry.usMethod != METHOD_STORED && kEntry.usMethod != METHOD_DEFLATED)
    {
        kReason = "its compression (" + GetMethodName(kEntry.usMethod) + ") is not supported";
        return nullptr;
    }
    kMessages.Forget();
    std::unique_ptr<KvPackFileContent> pkContent(m_spArchive->GetContent(kEntry.pkContent));
    // A content object that is null or tests false counts as a failure; the library's reasons are
    // preferred to the fixed phrase.
    if (!pkContent || !*pkContent)
    {
        kReason = kMessages.TakeReason();
        if (kReason.empty())
            kReason = "it cannot be extracted";
        return nullptr;
    }
    return pkContent;
}

std::string PackArchive::GetMethodName(std::uint16_t usMethod)
{
    if (usMethod == METHOD_STORED)
        return "stored";
    if (usMethod == METHOD_DEFLATED)
        return "deflate";
    return "method " + std::to_string(usMethod);
}
} // namespace korvo::kvpack
