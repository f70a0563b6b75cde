#include "platform/Error.h"

#include <cerrno>
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace korvo::platform;

TEST(PlatformError, ErrnoMapsToWindowsCodes)
{
    const struct
    {
        int iErrno;
        std::uint32_t uiExpected;
    } akCases[] = {{ENOENT, 2}, {ENOTDIR, 3}, {EACCES, 5}, {EBADF, 6}, {EEXIST, 183}, {EINVAL, 87}};
    for (const auto& kCase : akCases)
        EXPECT_EQ(ErrorFromErrno(kCase.iErrno), kCase.uiExpected) << kCase.iErrno;
}

TEST(PlatformError, LastErrorIsPerThread)
{
    std::uint32_t uiOther = 1;
    std::atomic<bool> bOtherDone{false};
    std::thread kOther(
        [&]
        {
            uiOther = ErrorGetLast();
            ErrorSetLast(ERR_FILE_NOT_FOUND);
            bOtherDone = true;
        });
    ErrorSetLast(ERR_ACCESS_DENIED);
    // Waiting without a system call, which may set the caller's last error on some systems.
    while (!bOtherDone)
    {
    }
    const std::uint32_t uiMine = ErrorGetLast();
    kOther.join();
    // A new thread starts with whatever the system's thread start-up left (Wine sometimes leaves 2), but
    // never with another thread's value.
    EXPECT_NE(uiOther, 5u);
    EXPECT_EQ(uiMine, 5u);
}

TEST(PlatformError, TextIsBoundedAndMissingForUnknownCodes)
{
    char acText[260];
    EXPECT_GT(ErrorGetText(2, acText, sizeof(acText)), 0u);
    EXPECT_STREQ(acText, "The system cannot find the file specified.\r\n");
    EXPECT_EQ(ErrorGetText(2, acText, 5), 4u);
    EXPECT_STREQ(acText, "The ");
    EXPECT_EQ(ErrorGetText(0xDEADu, acText, sizeof(acText)), 0u);
}
