#pragma once

#include "platform/TestExport.h"

#include <cstdint>

// The file name of the running executable.
namespace korvo::platform
{
// Copies the executable's full path, bounded to uiSize including the terminator, and returns its length.
// When the name does not fit it is cut, uiSize is returned and the last error is
// ERR_INSUFFICIENT_BUFFER; 0 on failure.
ZIVURI_TEST_API std::uint32_t ModuleFileName(char* pcBuffer, std::uint32_t uiSize);

// The same for the module (executable or shared library) that holds the address pvModule; null means the
// executable. An address in no module fails with ERR_MOD_NOT_FOUND.
ZIVURI_TEST_API std::uint32_t ModuleFileNameOf(const void* pvModule, char* pcBuffer, std::uint32_t uiSize);
} // namespace korvo::platform
