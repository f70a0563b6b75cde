// Opens arbitrary bytes from a file as a pack archive and extracts every entry, checking what every
// extraction promises: a buffer of exactly the declared size plus one, ending in zero, with no more output
// than declared. Where the build has the fast decoder, every entry is extracted a second time through
// zlib's callback inflater alone, and an entry both extract must come out byte for byte the same. The
// directory alone is fuzzed in memory by fuzz_kvpackfile.
#include <DeflateDecoder.h>
#include <KvPackFile.h>
#include <KvPackFileContent.h>
#include <MemoryStream.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

namespace
{
const std::string& ArchivePath()
{
    static const std::string kPath = []
    {
        const char* pcFolder = std::getenv("TMPDIR");
        return std::string(pcFolder && *pcFolder ? pcFolder : "/tmp") + "/fuzz_kvpackextract_" +
               std::to_string(std::random_device{}()) + ".kvf";
    }();
    return kPath;
}

void Check(bool bCondition, const char* pcWhat)
{
    if (!bCondition)
    {
        std::fprintf(stderr, "extraction invariant broken: %s\n", pcWhat);
        std::abort();
    }
}

// The entry through zlib's callback inflater alone, compared with what the fast path gave.
void CompareWithReference(korvo::KvPackFile& kPackFile, const korvo::KvPackFile::Content* pkContent,
                          const korvo::KvPackFileContent* pkFast)
{
    if (!korvo::DeflateDecoder::IsBuiltIn() || pkContent->m_uiMethod != 8)
        return;
    korvo::DeflateDecoder::SetEnabled(false);
    korvo::KvPackFileContent* pkReference = kPackFile.GetContent(pkContent);
    korvo::DeflateDecoder::SetEnabled(true);
    Check(!pkFast == !pkReference, "the two inflate paths disagree on whether the entry extracts");
    if (pkFast && pkReference)
        Check(pkFast->GetFileSize() == pkReference->GetFileSize() &&
                  std::memcmp(pkFast->GetContent(), pkReference->GetContent(), pkFast->GetFileSize()) == 0,
              "the two inflate paths give different bytes");
    delete pkReference;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pucData, std::size_t uiSize)
{
    FILE* pkFile = std::fopen(ArchivePath().c_str(), "wb");
    if (!pkFile)
        return 0;
    std::fwrite(pucData, 1, uiSize, pkFile);
    std::fclose(pkFile);

    NiPointer<korvo::KvPackFile> spPackFile = korvo::KvPackFile::OpenFile(
        ArchivePath().c_str(), korvo::File::ACCESS_READ, korvo::File::OM_OPEN_EXISTING);
    if (!spPackFile)
        return 0;
    const NiTArray<korvo::KvPackFile::Content*>& kContents = spPackFile->GetContents();
    for (unsigned int ui = 0; ui < kContents.GetSize(); ++ui)
    {
        const korvo::KvPackFile::Content* pkContent = kContents.GetAt(ui);
        Check(pkContent != nullptr, "directory entry missing");
        korvo::KvPackFileContent* pkExtracted = spPackFile->GetContent(pkContent);
        CompareWithReference(*spPackFile, pkContent, pkExtracted);
        if (!pkExtracted)
            continue;
        const unsigned int uiDeclared = pkContent->m_uiUncompressedSize;
        Check(static_cast<bool>(*pkExtracted), "extracted content without buffer");
        Check(pkExtracted->GetFileSize() == uiDeclared + 1u, "buffer is not the declared size plus one");
        Check(pkExtracted->GetContent()[uiDeclared] == 0, "buffer does not end in zero");
        Check(pkExtracted->GetBuffer()->GetSize() == uiDeclared + 1u, "stream size differs from file size");
        delete pkExtracted;
    }
    return 0;
}
