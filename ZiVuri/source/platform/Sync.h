#pragma once

#include "platform/TestExport.h"

// Recursive critical sections: the owning thread may enter again and leaves as often as it entered.
namespace korvo::platform
{
// A critical section, opaque to callers; each platform defines the record.
struct SectionRecord;
using SectionHandle = SectionRecord*;

// Creates a critical section; null when it cannot be made (last error set).
ZIVURI_TEST_API SectionHandle SectionCreate();

ZIVURI_TEST_API void SectionEnter(SectionHandle hSection);
ZIVURI_TEST_API void SectionLeave(SectionHandle hSection);

// Enters without waiting; true when entered (also when the caller already owns it).
ZIVURI_TEST_API bool SectionTryEnter(SectionHandle hSection);

// Releases a critical section. If the caller still holds it, it is left first. If another thread holds
// it, its memory is released but the lock itself is not destroyed underneath that thread.
ZIVURI_TEST_API void SectionDelete(SectionHandle hSection);
} // namespace korvo::platform
