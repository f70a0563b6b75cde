#pragma once

#include <gtest/gtest.h>

namespace korvo::test
{
// Whether the library runs on a POSIX system (not on Windows), as its platform layer reports.
bool IsPosixPlatform();
} // namespace korvo::test

// Ends a test, as skipped, where what it checks exists on POSIX only.
#define ZIVURI_SKIP_UNLESS_POSIX(reason)                                                                     \
    if (!::korvo::test::IsPosixPlatform())                                                                   \
    GTEST_SKIP() << (reason)
