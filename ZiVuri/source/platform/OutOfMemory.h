#pragma once

#include "platform/Error.h"

#include <new>
#include <utility>

namespace korvo::platform
{
// Runs the body of a platform call that allocates through the standard library (names on the disk,
// folder listings, INI text). A failed allocation ends the call as its failure: the thread's last error
// becomes ERR_NOT_ENOUGH_MEMORY and kFailure is returned. The body must hold what it acquires in objects
// that release it, so nothing is left behind.
template <class Result, class Body> Result CatchOutOfMemory(Result kFailure, Body&& kBody) noexcept
{
    try
    {
        return std::forward<Body>(kBody)();
    }
    catch (const std::bad_alloc&)
    {
        ErrorSetLast(ERR_NOT_ENOUGH_MEMORY);
        return kFailure;
    }
}
} // namespace korvo::platform
