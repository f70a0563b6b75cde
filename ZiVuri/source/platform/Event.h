#pragma once

#include "platform/TestExport.h"

#include "platform/Wait.h"

#include <cstdint>

// Events that signal the completion of overlapped transfers (see platform/File.h).
namespace korvo::platform
{
using EventHandle = void*;

// EventCreate returns null on failure. EventWait gives a WaitResult.
ZIVURI_TEST_API EventHandle EventCreate(bool bManualReset, bool bInitiallySignalled);
ZIVURI_TEST_API bool EventClose(EventHandle hEvent);
ZIVURI_TEST_API bool EventSet(EventHandle hEvent);
ZIVURI_TEST_API bool EventReset(EventHandle hEvent);
ZIVURI_TEST_API std::uint32_t EventWait(EventHandle hEvent, std::uint32_t uiMilliseconds);
} // namespace korvo::platform
