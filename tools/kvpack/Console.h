#pragma once

#include "ProgressLine.h"

#include <ostream>
#include <string>

namespace korvo::kvpack
{
// The tool's two output streams: results go to the output, messages and the progress line to the error
// stream. Every message is one line that starts with the tool's name.
class Console
{
public:
    Console(std::ostream& kOut, std::ostream& kErr, bool bProgress);

    std::ostream& Out() { return m_kOut; }
    // "kvpack: <text>", on a line of its own.
    void Error(const std::string& kText);
    // A line written to the error stream as it is.
    void ErrorLine(const std::string& kText);
    ProgressLine& Progress() { return m_kProgress; }

private:
    std::ostream& m_kOut;
    std::ostream& m_kErr;
    ProgressLine m_kProgress;
};
} // namespace korvo::kvpack
