#pragma once

#include "ZiVuriExport.h"

// Recursive critical sections: the owning thread may enter again and leaves as often as it entered.
namespace korvo::platform
{
// Creates a critical section; null when it cannot be made (last error set).
ZIVURI_API void* CreateCriticalSection();

ZIVURI_API void EnterCriticalSection(void* pvSection);
ZIVURI_API void LeaveCriticalSection(void* pvSection);

// Enters without waiting; true when entered (also when the caller already owns it).
ZIVURI_API bool TryEnterCriticalSection(void* pvSection);

// Releases a critical section. If the caller still holds it, it is left first. If another thread holds
// it, its memory is released but the lock itself is not destroyed underneath that thread.
ZIVURI_API void DeleteCriticalSection(void* pvSection);
} // namespace korvo::platform
