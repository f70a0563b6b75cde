#pragma once

#include <chrono>
#include <cstdint>
#include <ostream>
#include <string>

namespace korvo::kvpack
{
// One line on a terminal that shows how far a long run has come, redrawn in place a few times a second
// and wiped before anything else is written. Switched off, it writes nothing at all.
class ProgressLine
{
public:
    ProgressLine(std::ostream& kStream, bool bEnabled);

    // A run of uiTotal units (bytes, usually) begins.
    void Start(const std::string& kLabel, std::uint64_t uiTotal);
    void Update(std::uint64_t uiDone, const std::string& kItem);
    // Wipes the line; the next Update draws it again.
    void Clear();

private:
    void Draw(std::uint64_t uiDone, const std::string& kItem);

    std::ostream& m_kStream;
    bool m_bEnabled;
    std::string m_kLabel;
    std::uint64_t m_uiTotal = 0;
    std::size_t m_uiDrawnLength = 0;
    std::chrono::steady_clock::time_point m_kLastDraw;
};
} // namespace korvo::kvpack
