#pragma once

#include "platform/Thread.h"

#include <cstdint>

// The calling thread's id for the lock paths, where ThreadCurrentId's call would cost more than the lock.
namespace korvo::platform
{
#if defined(_WIN32)
// The system reads it from the thread's own block: cheap already.
inline std::uint32_t CurrentThreadId()
{
    return ThreadCurrentId();
}
#else
// The id cached per thread, 0 until the thread first asks. The initial-exec model reads it at a fixed
// offset from the thread pointer instead of calling __tls_get_addr, as a shared library otherwise must.
extern __thread std::uint32_t t_uiCurrentThreadId __attribute__((tls_model("initial-exec")));

// Asks the system and caches the answer.
std::uint32_t CurrentThreadIdFromSystem();

inline std::uint32_t CurrentThreadId()
{
    const std::uint32_t uiId = t_uiCurrentThreadId;
    return uiId != 0 ? uiId : CurrentThreadIdFromSystem();
}
#endif
} // namespace korvo::platform
