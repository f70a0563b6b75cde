#pragma once

#include <cstddef>
#include <cstdint>

// The English texts Windows gives for the error codes the library can meet, shared by every platform so
// that a report reads the same everywhere.
namespace korvo::platform
{
// The text of a known code (ends in "\r\n"), or null.
const char* FindKnownErrorText(std::uint32_t uiError);

// Copies uiLength characters of pcText, bounded to uiSize including the terminator; returns the count.
std::size_t CopyErrorText(const char* pcText, std::size_t uiLength, char* pcBuffer, std::size_t uiSize);
} // namespace korvo::platform
