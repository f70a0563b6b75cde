#pragma once

// Lets the compiler check printf-style calls against their arguments: KORVO_PRINTF_FORMAT(format
// position, first argument position), counted from 1; a first argument position of 0 checks only the
// format itself. Empty for compilers without the attribute.
#if defined(__GNUC__) || defined(__clang__)
#define KORVO_PRINTF_FORMAT(formatIndex, firstArgumentIndex)                                                 \
    __attribute__((format(printf, formatIndex, firstArgumentIndex)))
#else
#define KORVO_PRINTF_FORMAT(formatIndex, firstArgumentIndex)
#endif
