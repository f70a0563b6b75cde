#pragma once

#include "platform/TestExport.h"

// The process's standard streams as a command-line program sees them.
namespace korvo::platform
{
enum StandardStream
{
    STANDARD_OUTPUT = 1,
    STANDARD_ERROR = 2,
};

// True when the stream is a terminal (a console window on Windows), not a file or a pipe.
ZIVURI_TEST_API bool StandardStreamIsTerminal(StandardStream eStream);
// Makes standard output carry bytes unchanged (no line-end translation where the runtime has one).
ZIVURI_TEST_API void SetStandardOutputBinary();
} // namespace korvo::platform
