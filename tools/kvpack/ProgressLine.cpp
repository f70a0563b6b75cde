/*
 * Draws one progress line on a stream, returning to its start with a carriage return and
 * overwriting it. Start sets the label and total, Update redraws at most once every 100 ms and
 * only when enabled, and Clear blanks what was drawn. m_uiDrawnLength holds the width now on
 * screen, so that a shorter line and the wipe both cover it fully.
 */
#include "ProgressLine.h"

namespace korvo::kvpack
{
namespace
{
constexpr std::chrono::milliseconds REDRAW_INTERVAL{100};
// Keeps the line short enough for a narrow terminal, so that it never wraps.
constexpr std::size_t MAX_LINE_LENGTH = 78;
} // namespace

ProgressLine::ProgressLine(std::ostream& kStream, bool bEnabled) : m_kStream(kStream), m_bEnabled(bEnabled) {}

void ProgressLine::Start(const std::string& kLabel, std::uint64_t uiTotal)
{
    m_kLabel = kLabel;
    m_uiTotal = uiTotal;
    // Resetting the last draw time lets the first Update of a run draw at once.
    m_kLastDraw = std::chrono::steady_clock::time_point{};
}

void ProgressLine::Update(std::uint64_t uiDone, const std::string& kItem)
{
    if (!m_bEnabled)
        return;
    const auto kNow = std::chrono::steady_clock::now();
    if (kNow - m_kLastDraw < REDRAW_INTERVAL)
        return;
    m_kLastDraw = kNow;
    Draw(uiDone, kItem);
}

void ProgressLine::Clear()
{
    if (!m_bEnabled || m_uiDrawnLength == 0)
        return;
    m_kStream << '\r' << std::string(m_uiDrawnLength, ' ') << '\r' << std::flush;
    m_uiDrawnLength = 0;
    m_kLastDraw = std::chrono::steady_clock::time_point{};
}

void ProgressLine::Draw(std::uint64_t uiDone, const std::string& kItem)
{
    const unsigned int uiPercent =
        m_uiTotal == 0 ? 100u
                       : static_cast<unsigned int>(uiDone >= m_uiTotal ? 100 : uiDone * 100 / m_uiTotal);
    std::string kLine = m_kLabel + " " + std::to_string(uiPercent) + "% " + kItem;
    if (kLine.size() > MAX_LINE_LENGTH)
        kLine = kLine.substr(0, MAX_LINE_LENGTH - 3) + "...";
    const std::size_t uiLength = kLine.size();
    // Spaces cover whatever is left of a longer line drawn earlier.
    if (uiLength < m_uiDrawnLength)
        kLine.append(m_uiDrawnLength - uiLength, ' ');
    m_kStream << '\r' << kLine << std::flush;
    m_uiDrawnLength = kLine.size();
}
} // namespace korvo::kvpack
