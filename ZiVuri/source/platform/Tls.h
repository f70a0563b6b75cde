#pragma once

#include "platform/TestExport.h"

#include <cstdint>

// Thread-local slots, one pointer per thread and slot.
namespace korvo::platform
{
constexpr std::uint32_t TLS_NO_SLOT = 0xFFFFFFFFu;

// Called when a thread that holds a non-null value in the slot ends, with that value. Windows has no such
// hook (there the library's thread-detach step does the work); on POSIX it is the only moment left.
using TlsDestructor = void (*)(void* pvValue);

// Allocates a slot (every thread starts with null in it). Returns TLS_NO_SLOT on failure.
ZIVURI_TEST_API std::uint32_t TlsSlotAlloc(TlsDestructor pfnDestructor = nullptr);

// Releases a slot. Values still stored by other threads are not destroyed.
ZIVURI_TEST_API bool TlsSlotFree(std::uint32_t uiIndex);

// The calling thread's value; null when none was stored.
ZIVURI_TEST_API void* TlsSlotGet(std::uint32_t uiIndex);

ZIVURI_TEST_API bool TlsSlotSet(std::uint32_t uiIndex, void* pvValue);

// True where the system tells the library of every thread that starts and ends (the loader's thread
// notifications on Windows), so that per-thread values are made and freed there; false where a value must
// be made at the thread's first use and freed by the slot's destructor (POSIX).
ZIVURI_TEST_API bool TlsThreadsAreAnnounced();
} // namespace korvo::platform
