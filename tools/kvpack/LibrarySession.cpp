#include "LibrarySession.h"

#include <ZiVuri/StreamingUncompressor.h>

namespace korvo::kvpack
{
LibrarySession::LibrarySession()
{
    Logger::Startup();
    m_pkMessages = new LibraryMessages;
    Logger::EnableLogging(true);
    // Level 3 lets the system errors through, which carry the system's own account of a failure.
    Logger::SetLogLevel(3);
}

LibrarySession::~LibrarySession()
{
    StreamingUncompressor::Shutdown();
    Logger::Shutdown();
    Logger::EnableLogging(false);
    Logger::SetLogLevel(0);
}
} // namespace korvo::kvpack
