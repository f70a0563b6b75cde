#pragma once

#include "LibraryMessages.h"

namespace korvo::kvpack
{
// The library's part of one run of the tool: the logger started with LibraryMessages as its singleton,
// and everything the library keeps between calls given back at the end.
class LibrarySession
{
public:
    LibrarySession();
    ~LibrarySession();
    LibrarySession(const LibrarySession&) = delete;
    LibrarySession& operator=(const LibrarySession&) = delete;

    LibraryMessages& GetMessages() { return *m_pkMessages; }

private:
    // Owned by the logger, which deletes it at shutdown.
    LibraryMessages* m_pkMessages;
};
} // namespace korvo::kvpack
