#pragma once

#include <cstdlib>
#include <cstring>

namespace korvo
{
// Labels of the fuzzy classes are heap copies made with malloc and released with free, so that a label
// handed over by a getter can be released the same way by anyone.
inline char* FLCopyLabel(const char* pcLabel)
{
    if (!pcLabel)
        return nullptr;
    const std::size_t uiLength = std::strlen(pcLabel) + 1;
    char* pcCopy = static_cast<char*>(std::malloc(uiLength));
    if (pcCopy)
        std::memcpy(pcCopy, pcLabel, uiLength);
    return pcCopy;
}

// Replaces an owned label by a copy of another text (null clears it). The copy is made first, so the new
// text may be the old label itself.
inline void FLReplaceLabel(char*& pcOwned, const char* pcLabel)
{
    char* pcCopy = FLCopyLabel(pcLabel);
    std::free(pcOwned);
    pcOwned = pcCopy;
}
} // namespace korvo
