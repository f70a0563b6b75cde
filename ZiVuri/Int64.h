#pragma once

// Opt-in, for callers written with the Windows compilers' 64-bit integer (`__int64`, `unsigned __int64`):
// include this header to have that spelling on the other compilers too. No other public header includes
// it, since the name is reserved; the library's own signatures use std::int64_t and std::uint64_t.
#include <cstdint>

#if !defined(_MSC_VER) && !defined(__int64)
#define __int64 long long
#endif
