#pragma once

// The 64-bit integer as the Windows compilers spell it (`__int64`, `unsigned __int64`), for callers
// written that way. Those compilers have it already: a keyword, or a macro of the MinGW headers. The
// library itself keeps to std::int64_t and std::uint64_t.
#include <cstdint>

#if !defined(_MSC_VER) && !defined(__int64)
#define __int64 long long
#endif
