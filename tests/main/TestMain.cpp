#include "StartingThreads.h"

#include <gtest/gtest.h>

#if defined(__SANITIZE_ADDRESS__)
#define ZIVURI_TEST_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZIVURI_TEST_ASAN 1
#endif
#endif

#if defined(ZIVURI_TEST_ASAN)
// A thread ended by ThreadTerminate unwinds frames whose ends never run, and their marks stay on the stack
// until the sanitizer's own clean-up at the first landing pad (__asan_handle_no_return) wipes them. That
// clean-up first asks sigaltstack for the signal stack, through the sanitizer's interceptor, into a
// variable of its own that lies where those marks are: the interceptor then reports its own runtime's
// variable and fails inside the report. No code of ours calls sigaltstack.
extern "C" const char* __asan_default_suppressions()
{
    return "interceptor_name:sigaltstack\n";
}

// The first ThreadTerminate makes the C library open its unwinder (libgcc_s, already loaded by the
// program), and the loader keeps the new list of that library's dependencies where the leak checker does
// not look.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:_dl_map_object_deps\n";
}
#endif

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    const int iResult = RUN_ALL_TESTS();
    korvo::test::WaitForStartingThreads();
    return iResult;
}
