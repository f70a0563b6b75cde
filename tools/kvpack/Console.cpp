/*
 * Sends normal output to one stream, and errors and the progress line to another. Before each
 * error line it clears the progress line and flushes normal output, so the two streams appear in
 * order.
 */
#include "Console.h"

namespace korvo::kvpack
{
Console::Console(std::ostream& kOut, std::ostream& kErr, bool bProgress)
    : m_kOut(kOut), m_kErr(kErr), m_kProgress(kErr, bProgress)
{
}

void Console::Error(const std::string& kText)
{
    ErrorLine("kvpack: " + kText);
}

void Console::ErrorLine(const std::string& kText)
{
    m_kProgress.Clear();
    m_kOut.flush();
    m_kErr << kText << '\n' << std::flush;
}
} // namespace korvo::kvpack
