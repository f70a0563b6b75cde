/*
 * Exercises the platform file handle calls: open dispositions and their errors, Windows-style
 * names matched without case, share modes, and plain, positioned, concurrent and overlapped
 * transfers, plus events. The Open helper gives each handle the usual share mode for its access.
 * ReadAll rewinds before reading, so it works from any position. Failures are checked through
 * ErrorGetLast against Windows-style codes. Each test works in its own ScratchFolder.
 */
#include "platform/File.h"
#include "platform/Error.h"
#include "platform/Event.h"
#include "support/PlatformKind.h"
#include "support/ScratchFolder.h"

#include <atomic>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

using namespace korvo::platform;

namespace
{
// Opens with the library's usual sharing: others may read unless this handle writes.
FileHandle Open(const std::string& kName, std::uint32_t uiAccess, std::uint32_t uiDisposition)
{
    // A handle that writes shares nothing, while a reader lets others read; this is the rule the
    // sharing test relies on.
    const std::uint32_t uiShare = (uiAccess & FILE_ACCESS_WRITE) ? SHARING_NONE : SHARING_READ;
    return FileOpen(kName.c_str(), uiAccess, uiShare, uiDisposition, 0);
}

std::string ReadAll(FileHandle hFile)
{
    // One read of at most 256 bytes, enough for the short files here.
    char acBuffer[256];
    std::uint32_t uiRead = 0;
    // Rewinds first, so the result does not depend on where the handle's position was left.
    EXPECT_TRUE(FileSeek(hFile, 0, SEEK_ORIGIN_BEGIN, nullptr));
    EXPECT_TRUE(FileRead(hFile, acBuffer, sizeof(acBuffer), &uiRead));
    return std::string(acBuffer, uiRead);
}
} // namespace

TEST(PlatformFile, DispositionsAndTheirErrors)
{
    ScratchFolder kDir;
    kDir.Write("exists.txt", "old");
    kDir.MakeFolder("folder");
    // Rows run in order on the same files. A null pcContentsAfter skips the content check, for
    // names that do not exist or are folders.
    const struct
    {
        const char* pcName;
        std::uint32_t uiAccess;
        std::uint32_t uiDisposition;
        std::uint32_t uiError; // 0: opens
        const char* pcContentsAfter;
    } akCases[] = {
        {"exists.txt", FILE_ACCESS_READ, DISPOSITION_OPEN_EXISTING, 0, "old"},
        {"exists.txt", FILE_ACCESS_WRITE, DISPOSITION_OPEN_ALWAYS, 0, "old"},
        {"exists.txt", FILE_ACCESS_WRITE, DISPOSITION_CREATE_NEW, ERR_FILE_EXISTS, "old"},
        {"missing.txt", FILE_ACCESS_READ, DISPOSITION_OPEN_EXISTING, ERR_FILE_NOT_FOUND, nullptr},
        {"missing.txt", FILE_ACCESS_WRITE, DISPOSITION_TRUNCATE_EXISTING, ERR_FILE_NOT_FOUND, nullptr},
        {"nofolder/missing.txt", FILE_ACCESS_WRITE, DISPOSITION_CREATE_ALWAYS, ERR_PATH_NOT_FOUND, nullptr},
        {"exists.txt/below.txt", FILE_ACCESS_READ, DISPOSITION_OPEN_EXISTING, ERR_PATH_NOT_FOUND, nullptr},
        {"folder", FILE_ACCESS_READ, DISPOSITION_OPEN_EXISTING, ERR_ACCESS_DENIED, nullptr},
        {"folder", FILE_ACCESS_WRITE, DISPOSITION_OPEN_ALWAYS, ERR_ACCESS_DENIED, nullptr},
        {"exists.txt", FILE_ACCESS_READ, DISPOSITION_TRUNCATE_EXISTING, ERR_INVALID_PARAMETER, "old"},
        {"exists.txt", FILE_ACCESS_READ, 0, ERR_INVALID_PARAMETER, "old"},
        {"exists.txt", FILE_ACCESS_WRITE, DISPOSITION_CREATE_ALWAYS, 0, ""},
    };
    // The order of rows matters. OPEN_ALWAYS and the refused rows must leave "old" intact. A
    // read-only TRUNCATE_EXISTING and disposition 0 are invalid parameters that truncate nothing.
    // Only the last row, CREATE_ALWAYS, empties the file.
    for (const auto& kCase : akCases)
    {
        // Puts the name and the numeric disposition into every failure message from this row.
        SCOPED_TRACE(std::string(kCase.pcName) + " disposition " + std::to_string(kCase.uiDisposition));
        const FileHandle hFile = Open(kDir / kCase.pcName, kCase.uiAccess, kCase.uiDisposition);
        if (kCase.uiError == 0)
        {
            // ASSERT ends the test here, so an invalid handle is never closed.
            ASSERT_NE(hFile, INVALID_FILE_HANDLE);
            EXPECT_TRUE(FileClose(hFile));
        }
        else
        {
            EXPECT_EQ(hFile, INVALID_FILE_HANDLE);
            EXPECT_EQ(ErrorGetLast(), kCase.uiError);
        }
        if (kCase.pcContentsAfter)
        {
            EXPECT_EQ(kDir.Read(kCase.pcName), kCase.pcContentsAfter);
        }
    }
    // None of the refused creations left missing.txt behind.
    EXPECT_FALSE(kDir.Exists("missing.txt"));
}

TEST(PlatformFile, NamesAreWindowsNamesWithoutLetterCase)
{
    ScratchFolder kDir;
    kDir.Write("Data/Textures/Wall.DDS", "wall");
    // Backslashes, other letter case, and "." and ".." parts all resolve to
    // Data/Textures/Wall.DDS.
    const std::string kBackslashed = kDir.Path() + "\\data\\TEXTURES\\.\\..\\textures\\wall.dds";
    FileHandle hFile = Open(kBackslashed, FILE_ACCESS_READ, DISPOSITION_OPEN_EXISTING);
    ASSERT_NE(hFile, INVALID_FILE_HANDLE);
    EXPECT_EQ(ReadAll(hFile), "wall");
    FileClose(hFile);

    // Creating under another letter case opens the file that is there instead of adding a second one.
    hFile = Open(kDir / "DATA/textures/WALL.dds", FILE_ACCESS_WRITE, DISPOSITION_CREATE_ALWAYS);
    // CREATE_ALWAYS on a name that matches without case succeeds, truncates that file and reports
    // ERR_ALREADY_EXISTS.
    ASSERT_NE(hFile, INVALID_FILE_HANDLE);
    EXPECT_EQ(ErrorGetLast(), ERR_ALREADY_EXISTS);
    FileClose(hFile);
    EXPECT_EQ(kDir.Read("Data/Textures/Wall.DDS"), "");
    if (korvo::test::IsPosixPlatform()) // elsewhere the check itself ignores letter case
    {
        // No second file spelled WALL.dds was made.
        EXPECT_FALSE(kDir.Exists("Data/Textures/WALL.dds"));
    }

    // A new file in a folder found without regard to case keeps the case it was given.
    hFile = Open(kDir / "data/textures/New.txt", FILE_ACCESS_WRITE, DISPOSITION_CREATE_NEW);
    ASSERT_NE(hFile, INVALID_FILE_HANDLE);
    FileClose(hFile);
    // The file goes into the existing Data/Textures while keeping its own "New.txt".
    EXPECT_TRUE(kDir.Exists("Data/Textures/New.txt"));

    EXPECT_EQ(Open(kDir / "data/missing/wall.dds", FILE_ACCESS_READ, DISPOSITION_OPEN_EXISTING),
              INVALID_FILE_HANDLE);
    EXPECT_EQ(ErrorGetLast(), ERR_PATH_NOT_FOUND);
    // An empty name fails as a missing path.
    EXPECT_EQ(Open("", FILE_ACCESS_READ, DISPOSITION_OPEN_EXISTING), INVALID_FILE_HANDLE);
    EXPECT_EQ(ErrorGetLast(), ERR_PATH_NOT_FOUND);
}

TEST(PlatformFile, SharingRefusesConflictingOpenersWithoutHarm)
{
    ScratchFolder kDir;
    const std::string kName = kDir.Write("shared.bin", "keep me");
    const FileHandle hReader = Open(kName, FILE_ACCESS_READ, DISPOSITION_OPEN_EXISTING);
    ASSERT_NE(hReader, INVALID_FILE_HANDLE);
    // Both readers share reading, so the second opens beside the first.
    const FileHandle hSecondReader = Open(kName, FILE_ACCESS_READ, DISPOSITION_OPEN_EXISTING);
    EXPECT_NE(hSecondReader, INVALID_FILE_HANDLE);

    // A writer would have to share nothing with readers that share only reading: refused, and nothing
    // is truncated by the refused attempt.
    EXPECT_EQ(Open(kName, FILE_ACCESS_WRITE, DISPOSITION_CREATE_ALWAYS), INVALID_FILE_HANDLE);
    EXPECT_EQ(ErrorGetLast(), ERR_SHARING_VIOLATION);
    EXPECT_EQ(kDir.Read("shared.bin"), "keep me");

    FileClose(hReader);
    FileClose(hSecondReader);
    // With the readers closed the writer opens, and because it shares nothing, a new reader is
    // refused.
    const FileHandle hWriter = Open(kName, FILE_ACCESS_WRITE, DISPOSITION_OPEN_EXISTING);
    ASSERT_NE(hWriter, INVALID_FILE_HANDLE);
    EXPECT_EQ(Open(kName, FILE_ACCESS_READ, DISPOSITION_OPEN_EXISTING), INVALID_FILE_HANDLE);
    EXPECT_EQ(ErrorGetLast(), ERR_SHARING_VIOLATION);
    FileClose(hWriter);
}

TEST(PlatformFile, ReadWriteSeekAndSize)
{
    ScratchFolder kDir;
    // Opened directly for read and write with no sharing, plus the sequential hint.
    const FileHandle hFile = FileOpen((kDir / "rw.bin").c_str(), FILE_ACCESS_READ | FILE_ACCESS_WRITE,
                                      SHARING_NONE, DISPOSITION_CREATE_NEW, FILE_HINT_SEQUENTIAL);
    ASSERT_NE(hFile, INVALID_FILE_HANDLE);
    std::uint32_t uiDone = 0;
    EXPECT_TRUE(FileWrite(hFile, "0123456789", 10, &uiDone));
    EXPECT_EQ(uiDone, 10u);
    std::uint64_t uiSize = 0;
    EXPECT_TRUE(FileGetSize(hFile, &uiSize));
    EXPECT_EQ(uiSize, 10u);

    std::int64_t iPosition = -1;
    // Seeking 4 back from the end of the 10-byte file lands at 6.
    EXPECT_TRUE(FileSeek(hFile, -4, SEEK_ORIGIN_END, &iPosition));
    EXPECT_EQ(iPosition, 6);
    char acBuffer[8] = {};
    EXPECT_TRUE(FileRead(hFile, acBuffer, 8, &uiDone)); // the end of the file cuts the read short
    EXPECT_EQ(uiDone, 4u);
    EXPECT_EQ(std::string(acBuffer, 4), "6789");
    EXPECT_TRUE(FileRead(hFile, acBuffer, 8, &uiDone));
    EXPECT_EQ(uiDone, 0u);

    // -11 from the end would be position -1, refused as ERR_NEGATIVE_SEEK. Origin 3 is none of the
    // three origins and is an invalid parameter.
    EXPECT_FALSE(FileSeek(hFile, -11, SEEK_ORIGIN_END, nullptr));
    EXPECT_EQ(ErrorGetLast(), ERR_NEGATIVE_SEEK);
    EXPECT_FALSE(FileSeek(hFile, 0, 3, nullptr));
    EXPECT_EQ(ErrorGetLast(), ERR_INVALID_PARAMETER);
    EXPECT_TRUE(FileSeek(hFile, 0, SEEK_ORIGIN_CURRENT, &iPosition)); // failed seeks did not move it
    EXPECT_EQ(iPosition, 10);
    // 5<<32 is 21474836480, past 32 bits and past the end; seeking there succeeds and reports the
    // full value.
    EXPECT_TRUE(FileSeek(hFile, std::int64_t{5} << 32, SEEK_ORIGIN_BEGIN, &iPosition)); // 64-bit offsets
    EXPECT_EQ(iPosition, std::int64_t{5} << 32);
    EXPECT_TRUE(FileFlush(hFile));
    EXPECT_TRUE(FileClose(hFile));

    // A closed handle fails like any invalid one.
    EXPECT_FALSE(FileClose(hFile));
    EXPECT_EQ(ErrorGetLast(), ERR_INVALID_HANDLE);
    EXPECT_FALSE(FileRead(INVALID_FILE_HANDLE, acBuffer, 1, &uiDone));
    EXPECT_EQ(ErrorGetLast(), ERR_INVALID_HANDLE);
}

TEST(PlatformFile, TransfersAgainstTheHandlesAccessAreDenied)
{
    ScratchFolder kDir;
    const std::string kName = kDir.Write("ro.bin", "abc");
    const FileHandle hFile = Open(kName, FILE_ACCESS_READ, DISPOSITION_OPEN_EXISTING);
    std::uint32_t uiDone = 0;
    // Writing through a handle opened only for reading is denied.
    EXPECT_FALSE(FileWrite(hFile, "x", 1, &uiDone));
    EXPECT_EQ(ErrorGetLast(), ERR_ACCESS_DENIED);
    FileClose(hFile);
}

TEST(PlatformFile, PositionedTransfersLeaveThePositionAlone)
{
    ScratchFolder kDir;
    const FileHandle hFile = FileOpen((kDir / "at.bin").c_str(), FILE_ACCESS_READ | FILE_ACCESS_WRITE,
                                      SHARING_NONE, DISPOSITION_CREATE_NEW, FILE_HINT_RANDOM_ACCESS);
    std::uint32_t uiDone = 0;
    // "tail" at 4, then "head" at 0, makes "headtail". Positioned writes leave the handle's
    // position at 0.
    EXPECT_TRUE(FileWriteAt(hFile, 4, "tail", 4, &uiDone));
    EXPECT_TRUE(FileWriteAt(hFile, 0, "head", 4, &uiDone));
    std::int64_t iPosition = -1;
    EXPECT_TRUE(FileSeek(hFile, 0, SEEK_ORIGIN_CURRENT, &iPosition));
    EXPECT_EQ(iPosition, 0);
    char acBuffer[16] = {};
    // Asking for 16 bytes at offset 2 of the 8-byte file returns the 6 that exist, "adtail". An
    // offset past the end succeeds with 0 bytes.
    EXPECT_TRUE(FileReadAt(hFile, 2, acBuffer, 16, &uiDone));
    EXPECT_EQ(std::string(acBuffer, uiDone), "adtail");
    EXPECT_TRUE(FileReadAt(hFile, 100, acBuffer, 16, &uiDone));
    EXPECT_EQ(uiDone, 0u);
    FileClose(hFile);
}

TEST(PlatformFile, ManyThreadsReadOneHandleAtTheirOwnOffsets)
{
    ScratchFolder kDir;
    // 65536 bytes where byte i is i*7+i/256 cut to a char; byte 300 is 2101 mod 256, which is 53.
    // The i/256 term keeps the pattern from repeating every 256 bytes.
    std::string kData(1 << 16, '\0');
    for (std::size_t i = 0; i < kData.size(); ++i)
        kData[i] = static_cast<char>(i * 7 + i / 256);
    const FileHandle hFile = Open(kDir.Write("many.bin", kData), FILE_ACCESS_READ, DISPOSITION_OPEN_EXISTING);
    std::atomic<int> iMismatches{0};
    std::vector<std::thread> kThreads;
    // Four threads start at offsets 0, 13, 26 and 39 and step 997 bytes while reading 1000-byte
    // chunks. Reads overlap within and across threads, so any shared position would show up as a
    // mismatch.
    for (int t = 0; t < 4; ++t)
    {
        kThreads.emplace_back(
            [&, t]
            {
                char acChunk[1000];
                for (std::uint32_t uiOffset = static_cast<std::uint32_t>(t) * 13; uiOffset < kData.size();
                     uiOffset += 997)
                {
                    std::uint32_t uiRead = 0;
                    FileReadAt(hFile, uiOffset, acChunk, sizeof(acChunk), &uiRead);
                    // Only the uiRead bytes returned are compared, so a short chunk at the end of
                    // the file is not counted.
                    if (kData.compare(uiOffset, uiRead, acChunk, uiRead) != 0)
                        ++iMismatches;
                }
            });
    }
    for (std::thread& kThread : kThreads)
        kThread.join();
    EXPECT_EQ(iMismatches.load(), 0);
    FileClose(hFile);
}

TEST(PlatformFile, OverlappedTransfersCompleteAtStartAndSignal)
{
    ScratchFolder kDir;
    const FileHandle hFile =
        Open(kDir.Write("ov.bin", "0123456789"), FILE_ACCESS_READ, DISPOSITION_OPEN_EXISTING);
    // A zeroed record reading from offset 6, with a manual-reset event that starts unsignalled.
    Overlapped kOverlapped = {};
    kOverlapped.uiOffset = 6;
    kOverlapped.hEvent = EventCreate(true, false);
    ASSERT_NE(kOverlapped.hEvent, nullptr);
    char acBuffer[8] = {};
    // The read is complete when the call returns, so a zero wait already finds the event
    // signalled.
    EXPECT_TRUE(FileReadOverlapped(hFile, acBuffer, 8, kOverlapped));
    EXPECT_EQ(EventWait(kOverlapped.hEvent, 0), WAIT_RESULT_SIGNALLED);
    std::uint32_t uiDone = 0;
    EXPECT_TRUE(FileGetOverlappedResult(hFile, kOverlapped, &uiDone, false));
    EXPECT_EQ(uiDone, 4u); // past the end: fewer bytes
    EXPECT_EQ(std::string(acBuffer, 4), "6789");

    // A transfer that cannot start reports its error through the record as well.
    EXPECT_FALSE(FileWriteOverlapped(hFile, "x", 1, kOverlapped));
    EXPECT_EQ(ErrorGetLast(), ERR_ACCESS_DENIED);
    EXPECT_FALSE(FileGetOverlappedResult(hFile, kOverlapped, &uiDone, true));
    EXPECT_EQ(ErrorGetLast(), ERR_ACCESS_DENIED);
    EXPECT_TRUE(EventClose(kOverlapped.hEvent));
    FileClose(hFile);
}

TEST(PlatformFile, EventsWaitAndReset)
{
    // Manual reset, starting unsignalled, so a 1 ms wait times out until the other thread sets it.
    const EventHandle hManual = EventCreate(true, false);
    EXPECT_EQ(EventWait(hManual, 1), WAIT_RESULT_TIMEOUT);
    std::thread kSetter([hManual] { EventSet(hManual); });
    EXPECT_EQ(EventWait(hManual, WAIT_FOREVER), WAIT_RESULT_SIGNALLED);
    kSetter.join();
    EXPECT_EQ(EventWait(hManual, 0), WAIT_RESULT_SIGNALLED); // manual reset: stays signalled
    EventReset(hManual);
    EXPECT_EQ(EventWait(hManual, 0), WAIT_RESULT_TIMEOUT);
    EventClose(hManual);

    // Auto reset, starting signalled.
    const EventHandle hAuto = EventCreate(false, true);
    EXPECT_EQ(EventWait(hAuto, 0), WAIT_RESULT_SIGNALLED);
    EXPECT_EQ(EventWait(hAuto, 0), WAIT_RESULT_TIMEOUT); // released one waiter, then reset itself
    EventClose(hAuto);
    // A null handle makes the wait fail rather than time out.
    EXPECT_EQ(EventWait(nullptr, 0), WAIT_RESULT_FAILED);
}
