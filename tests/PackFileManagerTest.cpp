/*
 * Exercises PackFileManager against real archives and loose files written into a scratch folder.
 * It covers registration into a content database keyed by full paths in normal form, lookups by
 * any spelling or by bare name, and loading entries as files or memory. It also covers loose files
 * that override entries they are at least as new as, PackFiles.ini redirects, folder scans, the
 * engine's file hooks and shutdown. The manager keeps its state in statics, so TearDown closes the
 * archives, removes the hooks and restores the current folder. Nice, Walk and WriteArchive build
 * the expected keys, order and archives.
 */
#include "LooseFileCheck.h"
#include "support/CapturingLogger.h"
#include "support/PlatformKind.h"
#include "support/ScratchFolder.h"
#include "support/ZipWriter.h"

#include <KvPackFileContent.h>
#include <PackFileManager.h>
#include <Path.h>
#include <platform/FileSystem.h>
#include <platform/Module.h>
#include <platform/PathOps.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

using namespace korvo;
using namespace korvo::test;

namespace
{
// Every archive gets this stored entry, so even one with a single tiny entry exceeds the least
// size the parser accepts; 149 bytes is refused.
const std::string PADDING(200, '#');

// Lowercases the name and turns forward slashes into backslashes, so 'Data/Maps/A.NIF' becomes
// 'data\maps\a.nif'. It does not resolve '.' or '..' parts.
std::string Nice(std::string kName)
{
    for (char& c : kName)
        c = c == '/' ? '\\' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return kName;
}

std::string Upper(std::string kName)
{
    for (char& c : kName)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return kName;
}

void SetWriteTime(const std::string& kPath, std::uint64_t uiTime)
{
    // Sets only the last-write time. Because this is an ASSERT inside a void helper, a failure
    // ends the helper but lets the calling test run on.
    const FILETIME kTime = FileTimeFromUInt64(uiTime);
    ASSERT_TRUE(platform::FileSetTimes(kPath.c_str(), nullptr, nullptr, &kTime));
}

std::uint64_t WriteTime(const std::string& kPath)
{
    platform::FileAttributeData kData{};
    // Uses EXPECT so that a value can still be returned; on failure the result is the time held in
    // the zeroed data.
    EXPECT_TRUE(platform::FileGetAttributeData(kPath.c_str(), kData));
    return FileTimeToUInt64(kData.kLastWriteTime);
}

// The database in its walking order: every key with the entry it leads to.
std::vector<std::pair<std::string, KvPackFile::Content*>>
Walk(const NiTStringPointerMap<KvPackFile::Content*>& kMap)
{
    std::vector<std::pair<std::string, KvPackFile::Content*>> kWalk;
    // The pairs keep the map's iteration order, so two walks compare equal only when the same keys
    // appear in the same order.
    for (NiTMapIterator kPos = kMap.GetFirstPos(); kPos;)
    {
        const char* pcKey = nullptr;
        KvPackFile::Content* pkValue = nullptr;
        kMap.GetNext(kPos, pcKey, pkValue);
        kWalk.emplace_back(pcKey, pkValue);
    }
    return kWalk;
}

class PackFileManagerTest : public CapturingLoggerTest
{
protected:
    // The manager's archives and database are statics, so closing them here keeps one test's
    // entries out of the next. The hooks are cleared in case Startup installed them, and the old
    // folder is restored only if EnterScratchFolder saved it.
    void TearDown() override
    {
        PackFileManager::ClosePackFiles();
        NiFile::SetFileCreateFunc(nullptr);
        NiFile::SetFileAccessFunc(nullptr);
        if (!m_kOldFolder.empty())
            std::filesystem::current_path(m_kOldFolder);
        CapturingLoggerTest::TearDown();
    }

    // Writes an archive of the given entries (name, contents) below the scratch folder.
    std::string WriteArchive(const std::string& kRelative,
                             const std::vector<std::pair<std::string, std::string>>& kEntries)
    {
        // Named entries are deflated, and padding.bin is always added as a stored entry, so each
        // archive registers one key more than kEntries holds.
        ZipWriter kZip;
        for (const auto& [kName, kData] : kEntries)
            kZip.AddDeflated(kName, kData);
        kZip.AddStored("padding.bin", PADDING);
        return m_kFolder.Write(kRelative, kZip.Build());
    }

    // The scratch folder in normal form, as keys begin.
    std::string NiceFolder() const { return Nice(m_kFolder.Path()); }

    // TearDown restores the folder saved here; the redirect and relative-name tests depend on the
    // scratch folder being current.
    void EnterScratchFolder()
    {
        m_kOldFolder = std::filesystem::current_path().string();
        std::filesystem::current_path(m_kFolder.Path());
    }

    ScratchFolder m_kFolder;
    std::string m_kOldFolder;
};

TEST_F(PackFileManagerTest, NamesOfEveryFormFindTheEntry)
{
    const std::string kArchive = WriteArchive("Game/Data/a.kvf", {{"Textures/Wall.DDS", "wall texels"}});
    ASSERT_TRUE(PackFileManager::AddPackFile(kArchive.c_str()));
    EXPECT_EQ(GetEntries(), std::vector<LogEntry>{Info(0, 2, "Found PackFile " + kArchive + "\n")});

    // Keys are full paths: the archive's own folder, not the archive's name, comes before the
    // entry name, all lowercased with backslashes.
    const std::string kKey = NiceFolder() + "\\game\\data\\textures\\wall.dds";
    KvPackFile::Content* pkEntry = PackFileManager::GetContent(kKey.c_str());
    ASSERT_NE(pkEntry, nullptr);
    // Registration gives the entry its full key as its name and points it back at the archive it
    // came from.
    EXPECT_STREQ(static_cast<const char*>(pkEntry->m_Name), kKey.c_str());
    EXPECT_EQ(pkEntry->m_pPackFile, PackFileManager::GetPackFile(kArchive.c_str()));

    // Forward slashes, the original case, upper case and '.' or '..' segments all reduce to the
    // same key.
    EXPECT_EQ(PackFileManager::GetContent((m_kFolder.Path() + "/Game/Data/Textures/Wall.DDS").c_str()),
              pkEntry);
    EXPECT_EQ(PackFileManager::GetContent(Upper(kKey).c_str()), pkEntry);
    EXPECT_EQ(
        PackFileManager::GetContent((m_kFolder.Path() + "/game/data/./maps/../textures/wall.dds").c_str()),
        pkEntry);

    // Relative names are taken relative to the executable's folder.
    char acExecutable[platform::PATH_BUFFER_SIZE];
    ASSERT_GT(platform::ModuleFileName(acExecutable, sizeof(acExecutable)), 0u);
    const std::string kExeFolder = Nice(std::filesystem::path(acExecutable).parent_path().string());
    // Only a name on the executable's drive can be written relative to it.
    const auto Drive = [](const std::string& kName) { return kName.substr(0, kName[1] == ':' ? 2 : 1); };
    if (Drive(kExeFolder) == Drive(NiceFolder()))
    {
        char acRelative[platform::PATH_BUFFER_SIZE];
        ASSERT_TRUE(platform::RelativePathTo(acRelative, kExeFolder.c_str(), true,
                                             (NiceFolder() + "\\game\\data").c_str()));
        EXPECT_EQ(PackFileManager::GetContent((std::string(acRelative) + "/Textures/WALL.dds").c_str()),
                  pkEntry);
    }

    // Bare-name lookup ignores case and also answers when given the full key. It finds no entry
    // for a folder name.
    EXPECT_EQ(PackFileManager::GetContentByFilenameOnly("Wall.DDS"), pkEntry);
    EXPECT_EQ(PackFileManager::GetContentByFilenameOnly(kKey.c_str()), pkEntry);
    EXPECT_EQ(PackFileManager::GetContentByFilenameOnly("textures"), nullptr);

    // A name with no folder, an empty name and a rooted name without the scratch folder in front
    // all miss.
    for (const char* pcMiss : {"", "wall.dds", "\\game\\data\\textures\\wall.dds"})
        EXPECT_EQ(PackFileManager::GetContent(pcMiss), nullptr) << pcMiss;
    EXPECT_EQ(PackFileManager::GetContent(nullptr), nullptr);
    EXPECT_EQ(PackFileManager::GetContentByFilenameOnly(nullptr), nullptr);
    EXPECT_EQ(PackFileManager::GetContentByFilenameOnly(""), nullptr);
    // Archives are looked up by the name they were added under, so an upper-cased spelling is not
    // found.
    EXPECT_EQ(PackFileManager::GetPackFile(Upper(kArchive).c_str()), nullptr);
}

// Any spelling of a rooted name finds exactly the key its normal form names.
TEST_F(PackFileManagerTest, EverySpellingAnswersLikeItsNormalForm)
{
    // The entry names set files beside folders of the same name, dotted names and a trailing
    // slash, so edge cases of the normal form land on real keys.
    const std::string kArchive = WriteArchive(
        "p.kvf", {{"a", "1"}, {"a/b", "2"}, {"b/a.a", "3"}, {"..a", "4"}, {"a/b/", "5"}, {"ab/.b", "6"}});
    ASSERT_TRUE(PackFileManager::AddPackFile(kArchive.c_str()));
    std::map<std::string, KvPackFile::Content*> kKeys;
    const NiTStringPointerMap<KvPackFile::Content*>& kDatabase = PackFileManager::GetContentDatabase();
    for (NiTMapIterator kPos = kDatabase.GetFirstPos(); kPos;)
    {
        const char* pcKey = nullptr;
        KvPackFile::Content* pkValue = nullptr;
        kDatabase.GetNext(kPos, pcKey, pkValue);
        kKeys[pcKey] = pkValue;
    }
    // A fixed seed keeps the 20000 names the same on every run. Odd cases start from the scratch
    // folder as spelled, even cases from its normal form.
    std::mt19937 kRandom(7);
    const char acAlphabet[] = {'a', 'b', '.', '\\', '/', 'A', 'B'};
    unsigned int uiFound = 0;
    for (unsigned int uiCase = 0; uiCase < 20000; ++uiCase)
    {
        std::string kName = (uiCase % 2 ? m_kFolder.Path() : NiceFolder()) + "\\";
        const unsigned int uiLength = 1 + kRandom() % 7;
        for (unsigned int ui = 0; ui < uiLength; ++ui)
            kName += acAlphabet[kRandom() % sizeof(acAlphabet)];
        // Path::MakeNice is the reference: the manager must return the entry whose key that output
        // names, or null when no such key exists.
        char acNice[Path::BUFFER_SIZE];
        Path::MakeNice(acNice, sizeof(acNice), kName.c_str());
        const auto kFound = kKeys.find(acNice);
        KvPackFile::Content* pkExpected = kFound == kKeys.end() ? nullptr : kFound->second;
        uiFound += pkExpected != nullptr;
        ASSERT_EQ(PackFileManager::GetContent(kName.c_str()), pkExpected) << kName;
    }
    // More than 100 hits show the random names reach real keys rather than testing misses only.
    EXPECT_GT(uiFound, 100u);
}

TEST_F(PackFileManagerTest, EntriesLoadAsFilesAndMemory)
{
    const std::string kArchive = WriteArchive("data/a.kvf", {{"ten.txt", "0123456789"}, {"empty.txt", ""}});
    ASSERT_TRUE(PackFileManager::AddPackFile(kArchive.c_str()));
    const std::string kName = m_kFolder / "data/ten.txt";

    KvPackFileContent* pkFile = PackFileManager::GetFile(kName.c_str());
    ASSERT_NE(pkFile, nullptr);
    // The expected string has 11 bytes, because the content buffer carries a terminating zero that
    // GetSize counts.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(pkFile->GetContent()), pkFile->GetSize()),
              std::string("0123456789", 11));
    // The returned file belongs to the caller.
    delete pkFile;

    NiPointer<MemoryStream> spStream = PackFileManager::LoadFileToMemory(kName.c_str());
    ASSERT_TRUE(spStream);
    EXPECT_EQ(std::string(spStream->GetBuffer(), spStream->GetSize()), std::string("0123456789", 11));

    std::uint64_t uiSize = 0;
    // GetFileSize reports the entry's 10 bytes without the terminator, into a std::uint64_t and an
    // unsigned long long alike.
    EXPECT_TRUE(PackFileManager::GetFileSize(kName.c_str(), uiSize));
    EXPECT_EQ(uiSize, 10u);
    unsigned long long ullSize = 0;
    EXPECT_TRUE(PackFileManager::GetFileSize(kName.c_str(), ullSize));
    EXPECT_EQ(ullSize, 10u);

    // Unlike an empty disk file, an empty entry loads: its buffer is the terminating zero alone.
    spStream = PackFileManager::LoadFileToMemory((m_kFolder / "data/empty.txt").c_str());
    ASSERT_TRUE(spStream);
    EXPECT_EQ(spStream->GetSize(), 1u);
    EXPECT_EQ(spStream->GetBuffer()[0], '\0');
}

TEST_F(PackFileManagerTest, DiskFilesLoadWhenNoArchiveHasThem)
{
    const std::string kTen = m_kFolder.Write("ten.txt", "abcdefghij");
    const std::string kEmpty = m_kFolder.Write("empty.txt", "");
    NiPointer<MemoryStream> spStream = PackFileManager::LoadFileToMemory(kTen.c_str());
    ASSERT_TRUE(spStream);
    // A disk file also loads with its terminating zero counted, 11 bytes for 10 characters. An
    // empty or missing file gives no stream.
    EXPECT_EQ(std::string(spStream->GetBuffer(), spStream->GetSize()), std::string("abcdefghij", 11));
    EXPECT_FALSE(PackFileManager::LoadFileToMemory(kEmpty.c_str()));
    EXPECT_FALSE(PackFileManager::LoadFileToMemory((m_kFolder / "missing.txt").c_str()));

    std::uint64_t uiSize = 0;
    EXPECT_TRUE(PackFileManager::GetFileSize(kTen.c_str(), uiSize));
    EXPECT_EQ(uiSize, 10u);
    EXPECT_FALSE(PackFileManager::GetFileSize((m_kFolder / "missing.txt").c_str(), uiSize));
}

TEST_F(PackFileManagerTest, LooseFilesAtLeastAsNewAsTheArchiveWin)
{
    const std::string kArchive = WriteArchive("data/a.kvf", {{"same.txt", "packed"},
                                                             {"older.txt", "packed"},
                                                             {"folder.txt", "packed"},
                                                             {"absent.txt", "packed"}});
    const std::uint64_t uiArchiveTime = WriteTime(kArchive);
    SetWriteTime(m_kFolder.Write("data/same.txt", "loose"), uiArchiveTime);
    // Times are FILETIME counts of 100 ns, so 10000000 is the one second.
    SetWriteTime(m_kFolder.Write("data/older.txt", "loose"), uiArchiveTime - 10000000); // one second older
    // A folder that bears an entry's name does not override the entry.
    m_kFolder.MakeFolder("data/folder.txt");

    ASSERT_TRUE(PackFileManager::AddPackFile(kArchive.c_str()));
    // Only same.txt, loose and exactly as new as the archive, is left out of the database;
    // older.txt, folder.txt and absent.txt keep their entries.
    EXPECT_EQ(PackFileManager::GetContent((m_kFolder / "data/same.txt").c_str()), nullptr);
    EXPECT_NE(PackFileManager::GetContent((m_kFolder / "data/older.txt").c_str()), nullptr);
    EXPECT_NE(PackFileManager::GetContent((m_kFolder / "data/folder.txt").c_str()), nullptr);
    EXPECT_NE(PackFileManager::GetContent((m_kFolder / "data/absent.txt").c_str()), nullptr);

    // The loose file is what the engine then reads.
    NiPointer<MemoryStream> spStream =
        PackFileManager::LoadFileToMemory((m_kFolder / "data/same.txt").c_str());
    ASSERT_TRUE(spStream);
    // STREQ works because the loaded buffer ends in a zero.
    EXPECT_STREQ(spStream->GetBuffer(), "loose");
}

// Registration reads each folder's listing once; its answers must be those of the plain method, one search
// of the disk per entry and every new key stored through the database's own search of its chain. A tree of
// loose files in other letter cases, with folders missing or standing where files are, files older and
// newer than the archive, and entry names that the disk reads its own way.
TEST_F(PackFileManagerTest, RegistrationAnswersLikeOneSearchPerEntry)
{
    // Every archive gets this write time, and loose files are set one second before it, at it or
    // one second after it.
    constexpr std::uint64_t ARCHIVE_TIME = 133000000000000000ull;
    // One second in FILETIME units of 100 ns.
    constexpr std::uint64_t SECOND = 10000000;
    std::mt19937 kRandom(10);
    // Chance(n) is true in about n draws out of 100. MixCase upper-cases each letter with even
    // odds.
    const auto Chance = [&kRandom](unsigned int uiPercent) { return kRandom() % 100 < uiPercent; };
    const auto MixCase = [&kRandom](std::string kName)
    {
        for (char& c : kName)
        {
            if (kRandom() % 2)
                c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        }
        return kName;
    };

    // Entries in folders f0..f29, some one level deeper; the same names in two archives, partly.
    std::vector<std::string> kNames;
    // Draws can repeat, in other letter cases too; WriteArchiveOf keeps only the first of each
    // normal form.
    for (unsigned int ui = 0; ui < 3000; ++ui)
    {
        std::string kFolder = "f" + std::to_string(kRandom() % 30) + "/";
        if (Chance(40))
            kFolder += "s" + std::to_string(kRandom() % 3) + "/";
        kNames.push_back(MixCase(kFolder + "file" + std::to_string(kRandom() % 400) + ".txt"));
    }
    // These names give the disk search its own readings to follow: '..' and '.' segments, a
    // doubled slash, a trailing dot, a folder-only name, a name at the root and mixed case.
    for (const char* pcOdd :
         {"x/../g1/file1.txt", "g1/file1.txt", "f2//file2.txt", "./f3/file3.txt", "f4/file4.txt.", "f5/",
          "file0.txt", "f6/./file6.txt", "f7/s1/.hidden", "f8/..", "F9/File9.TXT", "g2/file2.txt"})
        kNames.push_back(pcOdd);

    // Loose files: most folders exist in some letter case, some hold files of the entries' names.
    const auto LooseTime = [&]() -> std::uint64_t
    {
        switch (kRandom() % 3)
        {
        case 0:
            return ARCHIVE_TIME - SECOND;
        case 1:
            return ARCHIVE_TIME;
        default:
            return ARCHIVE_TIME + SECOND;
        }
    };
    std::set<std::string> kFolders;
    for (const std::string& kName : kNames)
        kFolders.insert(Nice(kName).substr(0, Nice(kName).rfind('\\') + 1));
    std::map<std::string, std::string> kDiskFolders; // nice folder -> its spelling on disk
    for (const std::string& kFolder : kFolders)
    {
        // For the empty root folder, [0] yields the terminating zero, so that folder is skipped
        // too.
        if (kFolder[0] != 'f')
            continue; // the odd names keep their own small tree
        const std::string kTop = kFolder.substr(0, kFolder.find('\\') + 1);
        // Each top folder is decided once: 80% of them exist in a mixed-case spelling, and an
        // empty string marks one that does not.
        if (kDiskFolders.count(kTop) == 0)
            kDiskFolders[kTop] = Chance(80) ? MixCase(kTop.substr(0, kTop.size() - 1)) + "/" : std::string();
        // Subfolders are only made under an existing top folder, again 80% of the time, spelled as
        // the top folder plus their own mixed-case name.
        if (kDiskFolders[kTop].empty() || kFolder == kTop)
            continue;
        kDiskFolders[kFolder] =
            Chance(80) ? kDiskFolders[kTop] +
                             MixCase(kFolder.substr(kTop.size(), kFolder.size() - kTop.size() - 1)) + "/"
                       : std::string();
    }
    for (const std::string& kName : kNames)
    {
        const std::string kNice = Nice(kName);
        const std::size_t uiSlash = kNice.rfind('\\');
        const auto kFolder = kDiskFolders.find(kNice.substr(0, uiSlash + 1));
        // A loose file is tried for 30% of the entries whose folder exists, and never for a name
        // containing '..'.
        if (kFolder == kDiskFolders.end() || kFolder->second.empty() ||
            kNice.find("..") != std::string::npos || !Chance(30))
            continue;
        // The loose name takes the folder's spelling on disk and a fresh mixed case for the file
        // part, so the disk and archive spellings differ.
        const std::string kLoose = "game/" + kFolder->second + MixCase(kNice.substr(uiSlash + 1));
        // One in ten of these becomes a folder where the file would be. A spelling already on disk
        // is not written again, so its first time stays.
        if (Chance(10))
            m_kFolder.MakeFolder(kLoose);
        else if (!m_kFolder.Exists(kLoose))
            SetWriteTime(m_kFolder.Write(kLoose, "loose"), LooseTime());
    }
    // Folders are made even when no loose file went into them, so existing but empty folders are
    // searched too.
    for (const auto& [kNice, kSpelling] : kDiskFolders)
    {
        if (!kSpelling.empty())
            m_kFolder.MakeFolder("game/" + kSpelling);
    }
    // Being newer than the archive, this overrides both g1/file1.txt and x/../g1/file1.txt, which
    // shows that '..' in an entry name is followed on disk.
    SetWriteTime(m_kFolder.Write("game/G1/FILE1.txt", "loose"), ARCHIVE_TIME + SECOND);
    // A plain file named g2 stands where a folder is needed, so g2/file2.txt cannot be found
    // loose.
    m_kFolder.Write("game/g2", "a file where a folder should be");
    if (IsPosixPlatform())
    {
        // Two spellings of one name: the first in byte order is the one found.
        SetWriteTime(m_kFolder.Write("game/g3/Twice.txt", "loose"), ARCHIVE_TIME - SECOND);
        SetWriteTime(m_kFolder.Write("game/g3/twice.TXT", "loose"), ARCHIVE_TIME + SECOND);
        kNames.push_back("g3/twice.txt");
    }

    const auto WriteArchiveOf = [&](const std::string& kRelative, std::size_t uiFirst, std::size_t uiEnd)
    {
        ZipWriter kZip;
        std::set<std::string> kUsed;
        for (std::size_t ui = uiFirst; ui < uiEnd; ++ui)
        {
            // Duplicates by normal form are skipped, so each archive holds one entry per key.
            if (kUsed.insert(Nice(kNames[ui])).second)
                kZip.AddStored(kNames[ui], "packed");
        }
        kZip.AddStored("padding.bin", PADDING);
        const std::string kPath = m_kFolder.Write(kRelative, kZip.Build());
        SetWriteTime(kPath, ARCHIVE_TIME);
        return kPath;
    };
    // The first archive holds every name and the second the third quarter of them, from n/2 to
    // 3n/4, so the second's keys replace the first's.
    const std::string kFirst = WriteArchiveOf("game/first.kvf", 0, kNames.size());
    const std::string kSecond = WriteArchiveOf("game/second.kvf", kNames.size() / 2, kNames.size() * 3 / 4);

    // What one search per entry registers, stored by the database's plain insertion.
    NiTStringPointerMap<KvPackFile::Content*> kExpected(PackFileManager::DATABASE_BUCKETS, true);
    std::set<std::string> kOverridden;
    const std::string kBase = NiceFolder() + "\\game\\";
    for (const std::string& kArchive : {kFirst, kSecond})
    {
        ASSERT_TRUE(PackFileManager::AddPackFile(kArchive.c_str()));
        const NiTArray<KvPackFile::Content*>& kContents =
            PackFileManager::GetPackFile(kArchive.c_str())->GetContents();
        // A freshly opened copy keeps the entry names as stored, since registration gives the
        // registered contents their full keys as names. The values are taken from the registered
        // archive, so the pointers compare.
        NiPointer<KvPackFile> spFresh =
            KvPackFile::OpenFile(kArchive.c_str(), File::ACCESS_READ, File::OM_OPEN_EXISTING);
        ASSERT_TRUE(spFresh);
        ASSERT_EQ(spFresh->GetContents().GetSize(), kContents.GetSize());
        for (unsigned int ui = 0; ui < kContents.GetSize(); ++ui)
        {
            const std::string kFullName =
                kBase + static_cast<const char*>(spFresh->GetContents().GetAt(ui)->m_Name);
            // Each entry is judged alone by the plain per-entry search against the archive's time.
            // Kept entries go in archive by archive, later archive last, so its value replaces the
            // earlier one at a shared key.
            if (LooseFileCheck::IsOverriddenByName(kFullName.c_str(), FileTimeFromUInt64(ARCHIVE_TIME)))
                kOverridden.insert(kFullName);
            else
                kExpected.SetAt(kFullName.c_str(), kContents.GetAt(ui));
        }
    }
    // Comparing walks checks the keys and values stored and also their order.
    EXPECT_EQ(Walk(PackFileManager::GetContentDatabase()), Walk(kExpected));
    // The tree holds every kind of answer.
    EXPECT_GT(kOverridden.size(), 100u);
    EXPECT_EQ(kOverridden.count(kBase + "g1\\file1.txt"), 1u);
    EXPECT_EQ(kOverridden.count(kBase + "x\\..\\g1\\file1.txt"), 1u);
    if (IsPosixPlatform())
    {
        EXPECT_EQ(kOverridden.count(kBase + "g3\\twice.txt"), 0u);
    }
}

TEST_F(PackFileManagerTest, RedirectsCompareLooseFilesInAnotherFolder)
{
    // The scratch folder, where PackFiles.ini lies, is made current.
    EnterScratchFolder();
    // a.kvf redirects to ..\Override, which from its folder game/data names game/override. b.kvf
    // uses the default marker, c.kvf is empty, and d.kvf's value is 300 characters long.
    m_kFolder.Write("PackFiles.ini", "[Redirect]\na.kvf=..\\Override\nb.kvf=__default\nc.kvf=\nd.kvf=" +
                                         std::string(300, 'x') + "\n");
    const std::string kA =
        WriteArchive("game/data/a.kvf", {{"textures/wall.dds", "packed"}, {"readme.txt", "packed"}});
    const std::string kB = WriteArchive("game/data/b.kvf", {{"b.txt", "packed"}});
    const std::string kC = WriteArchive("game/data/c.kvf", {{"c.txt", "packed"}});
    const std::string kD = WriteArchive("game/data/d.kvf", {{"d.txt", "packed"}});
    const std::string kRedirected = NiceFolder() + "\\game\\override\\";

    // The redirect folder does not exist: every entry is registered under it.
    ASSERT_TRUE(PackFileManager::AddPackFile(kA.c_str()));
    EXPECT_EQ(GetEntries(), (std::vector<LogEntry>{Info(0, 2, "Found PackFile " + kA + "\n"),
                                                   Info(0, 2, "- redirected to " + kRedirected + "\n")}));
    // Entries are keyed under the redirect folder in normal form, and the archive's own folder no
    // longer finds them.
    EXPECT_NE(PackFileManager::GetContent((kRedirected + "textures\\wall.dds").c_str()), nullptr);
    EXPECT_NE(PackFileManager::GetContent((kRedirected + "readme.txt").c_str()), nullptr);
    EXPECT_EQ(PackFileManager::GetContent((m_kFolder / "game/data/readme.txt").c_str()), nullptr);

    // No redirect for the default marker, an empty value or a value cut to the buffer.
    GetLogger().Clear();
    ASSERT_TRUE(PackFileManager::AddPackFile(kB.c_str()));
    ASSERT_TRUE(PackFileManager::AddPackFile(kC.c_str()));
    ASSERT_TRUE(PackFileManager::AddPackFile(kD.c_str()));
    // Each of the three archives logs only its Found line and no redirect line.
    EXPECT_EQ(GetEntries().size(), 3u);
    EXPECT_NE(PackFileManager::GetContent((m_kFolder / "game/data/b.txt").c_str()), nullptr);
    EXPECT_NE(PackFileManager::GetContent((m_kFolder / "game/data/c.txt").c_str()), nullptr);
    EXPECT_NE(PackFileManager::GetContent((m_kFolder / "game/data/d.txt").c_str()), nullptr);

    // Once the folder exists, its loose files are compared.
    PackFileManager::ClosePackFiles();
    SetWriteTime(m_kFolder.Write("game/override/readme.txt", "loose"), WriteTime(kA) + 10000000);
    ASSERT_TRUE(PackFileManager::AddPackFile(kA.c_str()));
    // readme.txt is one second newer in the redirect folder, so it overrides the entry; wall.dds
    // has no loose copy there and stays.
    EXPECT_EQ(PackFileManager::GetContent((kRedirected + "readme.txt").c_str()), nullptr);
    EXPECT_NE(PackFileManager::GetContent((kRedirected + "textures\\wall.dds").c_str()), nullptr);
}

// A path without a folder names the archive alone: its keys are the bare entry names, which lookups (made
// absolute) never reach and the bare-name walk passes over, since only a key's part after a backslash counts.
// An archive named relative to the current folder registers its entries under the folder it was opened
// from, so that they are found by their full names from anywhere.
TEST_F(PackFileManagerTest, ArchiveNamedRelativeToTheCurrentFolder)
{
    WriteArchive("assets.kvf", {{"top.txt", "top"}, {"sub/low.txt", "low"}});
    WriteArchive("Data/more.kvf", {{"More.txt", "more"}});
    EnterScratchFolder();
    // Taken while the scratch folder is current, in the same normal form as keys.
    const std::string kOpenedFrom = Nice(std::filesystem::current_path().string());
    ASSERT_TRUE(PackFileManager::AddPackFile("assets.kvf"));
    ASSERT_TRUE(PackFileManager::AddPackFile("Data\\more.kvf"));
    // The old folder is restored before any lookup, which shows the keys do not depend on the
    // folder that is current at lookup time.
    std::filesystem::current_path(m_kOldFolder);

    // The archive is found again by the bare name it was added under.
    EXPECT_NE(PackFileManager::GetPackFile("assets.kvf"), nullptr);
    const std::string kTop = kOpenedFrom + "\\top.txt";
    KvPackFile::Content* pkTop = PackFileManager::GetContent(kTop.c_str());
    ASSERT_NE(pkTop, nullptr);
    EXPECT_STREQ(static_cast<const char*>(pkTop->m_Name), kTop.c_str());
    EXPECT_EQ(PackFileManager::GetContentByFilenameOnly("top.txt"), pkTop);
    EXPECT_NE(PackFileManager::GetContent((kOpenedFrom + "\\sub\\low.txt").c_str()), nullptr);
    // Data\more.kvf puts its entry under data, lowercased, below the folder it was opened from.
    EXPECT_NE(PackFileManager::GetContent((kOpenedFrom + "\\data\\more.txt").c_str()), nullptr);
    // File::FileExists reaches a packed entry by a name in any case.
    EXPECT_EQ(File::FileExists((kOpenedFrom + "\\DATA\\MORE.TXT").c_str()), File::RV_FOUND_IN_PACKFILE);
}

TEST_F(PackFileManagerTest, TheArchiveAddedLaterWins)
{
    const std::string kFirst = WriteArchive("data/first.kvf", {{"readme.txt", "first"}, {"one.txt", "1"}});
    const std::string kSecond = WriteArchive("data/second.kvf", {{"ReadMe.TXT", "second"}});
    ASSERT_TRUE(PackFileManager::AddPackFile(kFirst.c_str()));
    ASSERT_TRUE(PackFileManager::AddPackFile(kSecond.c_str()));
    KvPackFile::Content* pkEntry = PackFileManager::GetContent((m_kFolder / "data/readme.txt").c_str());
    ASSERT_NE(pkEntry, nullptr);
    // ReadMe.TXT in the second archive has the same key as readme.txt in the first, and the later
    // registration replaces it.
    EXPECT_EQ(pkEntry->m_pPackFile, PackFileManager::GetPackFile(kSecond.c_str()));
    EXPECT_EQ(PackFileManager::GetContentByFilenameOnly("README.txt"), pkEntry);
    NiPointer<MemoryStream> spStream =
        PackFileManager::LoadFileToMemory((m_kFolder / "data/readme.txt").c_str());
    EXPECT_STREQ(spStream->GetBuffer(), "second");
    // Three keys remain: readme.txt, one.txt and padding.bin. Both keys of the second archive
    // replaced keys of the first.
    EXPECT_EQ(PackFileManager::GetContentDatabase().GetCount(), 3u);
}

TEST_F(PackFileManagerTest, BrokenArchivesAreSkipped)
{
    // 300 bytes of 'x' pass the size check but hold no end record.
    const std::string kBroken = m_kFolder.Write("data/broken.kvf", std::string(300, 'x'));
    const std::string kGood = WriteArchive("data/good.kvf", {{"good.txt", "good"}});
    EXPECT_FALSE(PackFileManager::AddPackFile(kBroken.c_str()));
    EXPECT_FALSE(PackFileManager::AddPackFile((m_kFolder / "data/missing.kvf").c_str()));
    EXPECT_TRUE(PackFileManager::AddPackFile(kGood.c_str()));
    // A failed archive is not kept, and later archives still register.
    EXPECT_EQ(PackFileManager::GetPackFile(kBroken.c_str()), nullptr);
    EXPECT_NE(PackFileManager::GetContent((m_kFolder / "data/good.txt").c_str()), nullptr);
}

TEST_F(PackFileManagerTest, ScanRegistersEveryArchiveOfTheTree)
{
    WriteArchive("Data/a.kvf", {{"a.txt", "a"}});
    WriteArchive("Data/Sub/Deeper/B.KVF", {{"b.txt", "b"}});
    WriteArchive("Data/CVS/c.kvf", {{"c.txt", "c"}});
    WriteArchive("Data/.mayaSwatches/d.kvf", {{"d.txt", "d"}});
    m_kFolder.Write("Data/notes.txt", "not an archive");
    m_kFolder.MakeFolder("Data/x.kvf");

    // The scan recurses into subfolders and matches the extension in any case. It passes over
    // folders named CVS and .mayaSwatches, other files, and a folder named like an archive.
    PackFileManager::ScanPackFiles((m_kFolder.Path() + "/Data").c_str());
    const std::string kData = NiceFolder() + "\\data\\";
    // Logged paths keep the folders in normal form but the archive file's own spelling, B.KVF.
    EXPECT_EQ(GetEntries(),
              (std::vector<LogEntry>{Info(0, 2, "Found PackFile " + kData + "a.kvf\n"),
                                     Info(0, 2, "Found PackFile " + kData + "sub\\deeper\\B.KVF\n")}));
    EXPECT_NE(PackFileManager::GetContent((m_kFolder / "Data/a.txt").c_str()), nullptr);
    EXPECT_NE(PackFileManager::GetContent((m_kFolder / "Data/Sub/Deeper/b.txt").c_str()), nullptr);
    EXPECT_EQ(PackFileManager::GetContentByFilenameOnly("c.txt"), nullptr);
    EXPECT_EQ(PackFileManager::GetContentByFilenameOnly("d.txt"), nullptr);

    GetLogger().Clear();
    // An empty or null root scans nothing and logs nothing.
    PackFileManager::ScanPackFiles("");
    PackFileManager::ScanPackFiles(nullptr);
    EXPECT_TRUE(GetEntries().empty());
}

TEST_F(PackFileManagerTest, EngineFilesComeFromArchivesOnlyForReading)
{
    const std::string kArchive = WriteArchive("data/a.kvf", {{"packed.txt", "packed bytes"}});
    ASSERT_TRUE(PackFileManager::AddPackFile(kArchive.c_str()));
    // Startup installs the NiFile hooks that TearDown removes.
    ASSERT_TRUE(PackFileManager::Startup());
    const std::string kPacked = m_kFolder / "data/packed.txt";

    NiFile* pkRead = NiFile::GetFile(kPacked.c_str(), NiFile::READ_ONLY);
    ASSERT_NE(pkRead, nullptr);
    EXPECT_NE(dynamic_cast<KvPackFileContent*>(pkRead), nullptr);
    char acBuffer[32] = {};
    // 13 bytes: the 12 characters plus the terminating zero the content carries.
    EXPECT_EQ(pkRead->Read(acBuffer, sizeof(acBuffer)), 13u);
    EXPECT_STREQ(acBuffer, "packed bytes");
    delete pkRead;

    // A write request opens the disk path instead of the archive. It creates data/packed.txt,
    // whose bytes are then read back.
    NiFile* pkWrite = NiFile::GetFile(kPacked.c_str(), NiFile::WRITE_ONLY);
    ASSERT_NE(pkWrite, nullptr);
    EXPECT_EQ(dynamic_cast<KvPackFileContent*>(pkWrite), nullptr);
    EXPECT_EQ(pkWrite->Write("disk", 4), 4u);
    delete pkWrite;
    EXPECT_EQ(m_kFolder.Read("data/packed.txt"), "disk");

    // Access answers true for a packed entry and for the archive on disk, and false for a name
    // found in neither.
    EXPECT_TRUE(NiFile::Access(kPacked.c_str(), NiFile::READ_ONLY));
    EXPECT_TRUE(NiFile::Access(kArchive.c_str(), NiFile::READ_ONLY));
    EXPECT_FALSE(NiFile::Access((m_kFolder / "data/missing.txt").c_str(), NiFile::READ_ONLY));
    EXPECT_EQ(NiFile::GetFile((m_kFolder / "data/missing.txt").c_str(), NiFile::READ_ONLY), nullptr);

    // The hooks themselves, called as the engine calls them.
    NiFile* pkHooked = PackFileManager::FileCreateFunc(kPacked.c_str(), NiFile::WRITE_ONLY, 32768);
    ASSERT_NE(pkHooked, nullptr);
    EXPECT_EQ(dynamic_cast<KvPackFileContent*>(pkHooked), nullptr);
    delete pkHooked;
    EXPECT_TRUE(PackFileManager::FileAccessFunc(kPacked.c_str(), NiFile::WRITE_ONLY));
    // These are the statics the accessors read. The database is keyed by the entry's own m_Name.
    EXPECT_EQ(PackFileManager::ms_PackFiles.GetSize(), 1u);
    EXPECT_STREQ(PackFileManager::ms_PackFiles.GetAt(0)->GetFilename(), kArchive.c_str());
    KvPackFile::Content* pkEntry = PackFileManager::GetContent(kPacked.c_str());
    ASSERT_NE(pkEntry, nullptr);
    KvPackFile::Content* pkStored = nullptr;
    EXPECT_TRUE(PackFileManager::ms_ContentDatabase.GetAt(pkEntry->m_Name, pkStored));
    EXPECT_EQ(pkStored, pkEntry);
}

TEST_F(PackFileManagerTest, FileQueriesSeeArchiveEntries)
{
    const std::string kArchive =
        WriteArchive("data/a.kvf", {{"both.txt", "packed"}, {"packed.txt", "packed"}});
    const std::string kBoth = m_kFolder.Write("data/both.txt", "loose");
    SetWriteTime(kBoth, WriteTime(kArchive) - 10000000);
    ASSERT_TRUE(PackFileManager::AddPackFile(kArchive.c_str()));

    // A loose file older than the archive leaves the entry registered. FileExists therefore
    // reports the archive, while FileExistsOnDisk sees only the loose copy.
    EXPECT_EQ(File::FileExists(kBoth.c_str()), File::RV_FOUND_IN_PACKFILE);
    EXPECT_EQ(File::FileExistsOnDisk(kBoth.c_str()), File::RV_OK);
    EXPECT_EQ(File::FileExists((m_kFolder / "data/packed.txt").c_str()), File::RV_FOUND_IN_PACKFILE);
    EXPECT_EQ(File::FileExistsOnDisk((m_kFolder / "data/packed.txt").c_str()), File::RV_FILE_NOT_FOUND);

    FILETIME kCreation{}, kAccess{}, kWrite{};
    EXPECT_EQ(File::GetFileTimes((m_kFolder / "data/packed.txt").c_str(), kCreation, kAccess, kWrite),
              File::RV_FOUND_IN_PACKFILE);
    // A packed entry's times are the archive file's own write time.
    EXPECT_EQ(FileTimeToUInt64(kWrite), WriteTime(kArchive));
}

TEST_F(PackFileManagerTest, ShutdownEmptiesEverything)
{
    const std::string kArchive = WriteArchive("data/a.kvf", {{"a.txt", "a"}});
    ASSERT_TRUE(PackFileManager::AddPackFile(kArchive.c_str()));
    GetLogger().Clear();
    PackFileManager::Shutdown();
    const std::vector<std::string> kTexts = GetTexts();
    // Shutdown logs four lines, beginning with the uncompressor report, and leaves the database
    // and the archive list empty.
    ASSERT_EQ(kTexts.size(), 4u);
    EXPECT_EQ(kTexts[0], "Allocated Uncompressors:\n");
    EXPECT_EQ(PackFileManager::GetContent((m_kFolder / "data/a.txt").c_str()), nullptr);
    EXPECT_EQ(PackFileManager::GetPackFile(kArchive.c_str()), nullptr);
    EXPECT_EQ(PackFileManager::GetContentDatabase().GetCount(), 0u);
}

// The bare-name answer must be the first key of the database's own walk (bucket by bucket, each chain
// from its head) whose part after the last backslash matches, for names that collide across folders and
// archives and for keys replaced by later archives.
TEST_F(PackFileManagerTest, BareNamesAnswerLikeTheDatabaseWalk)
{
    const std::vector<std::string> kBareNames = {"readme.txt", "wall.dds", "a", "level.nif", "b.txt", "x.y"};
    std::mt19937 kRandom(2011);
    std::vector<std::string> kArchives;
    // Eight archives go into folders f0 to f2, each with up to 150 names drawn from 40 times 8
    // folders and six bare names. Bare names collide across folders and archives, and archives
    // sharing a folder, such as p0, p3 and p6 in f0, replace each other's keys.
    for (unsigned int uiArchive = 0; uiArchive < 8; ++uiArchive)
    {
        std::vector<std::pair<std::string, std::string>> kEntries;
        std::set<std::string> kUsed;
        for (unsigned int ui = 0; ui < 150; ++ui)
        {
            std::string kName = "d" + std::to_string(kRandom() % 40) + "/";
            if (kRandom() % 2)
                kName += "s" + std::to_string(kRandom() % 7) + "/";
            kName += kBareNames[kRandom() % kBareNames.size()];
            // Duplicate names within one archive are dropped.
            if (kUsed.insert(kName).second)
                kEntries.emplace_back(kName, "archive " + std::to_string(uiArchive));
        }
        kArchives.push_back(WriteArchive(
            "f" + std::to_string(uiArchive % 3) + "/p" + std::to_string(uiArchive) + ".kvf", kEntries));
    }
    for (const std::string& kArchive : kArchives)
        ASSERT_TRUE(PackFileManager::AddPackFile(kArchive.c_str()));

    const NiTStringPointerMap<KvPackFile::Content*>& kDatabase = PackFileManager::GetContentDatabase();
    // More than 500 keys make the walk span many entries before a match.
    ASSERT_GT(kDatabase.GetCount(), 500u);
    for (const std::string& kBare : kBareNames)
    {
        KvPackFile::Content* pkWalked = nullptr;
        for (NiTMapIterator kPos = kDatabase.GetFirstPos(); kPos && !pkWalked;)
        {
            const char* pcKey = nullptr;
            KvPackFile::Content* pkValue = nullptr;
            kDatabase.GetNext(kPos, pcKey, pkValue);
            const char* pcSlash = std::strrchr(pcKey, '\\');
            if (pcSlash && kBare == pcSlash + 1)
                pkWalked = pkValue;
        }
        ASSERT_NE(pkWalked, nullptr) << kBare;
        // Upper-casing the query checks that the match ignores case.
        EXPECT_EQ(PackFileManager::GetContentByFilenameOnly(Upper(kBare).c_str()), pkWalked) << kBare;
    }
    // Every exact name answers what the database holds.
    for (NiTMapIterator kPos = kDatabase.GetFirstPos(); kPos;)
    {
        const char* pcKey = nullptr;
        KvPackFile::Content* pkValue = nullptr;
        kDatabase.GetNext(kPos, pcKey, pkValue);
        ASSERT_EQ(PackFileManager::GetContent(pcKey), pkValue) << pcKey;
    }
}
} // namespace
