#pragma once

// Lets the compiler check printf-style calls against their arguments: KORVO_PRINTF_FORMAT(format
// position, first argument position), counted from 1; a first argument position of 0 checks only the
// format itself. The check applies where the library itself is built: its callers may hand a text
// made at run time as the whole message (Log(id, level, text)), which a format-security check would
// refuse to compile. Empty for compilers without the attribute.
#if (defined(__GNUC__) || defined(__clang__)) && defined(ZiVuri_EXPORTS)
#define KORVO_PRINTF_FORMAT(formatIndex, firstArgumentIndex)                                                 \
    __attribute__((format(printf, formatIndex, firstArgumentIndex)))
#else
#define KORVO_PRINTF_FORMAT(formatIndex, firstArgumentIndex)
#endif
