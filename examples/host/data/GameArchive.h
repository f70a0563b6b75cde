#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Writes a small pack archive (a ZIP file) from texts held in memory, entries stored or deflated with zlib.
// Just enough to make the sample game's archives at build time; games ship archives made with any ZIP tool
// that writes the sizes into the local headers.
class GameArchive
{
public:
    void AddStored(const std::string& kName, const std::string& kText);
    // False when zlib fails.
    bool AddDeflated(const std::string& kName, const std::string& kText);
    bool WriteTo(const std::string& kPath) const;

private:
    struct Entry
    {
        std::string m_Name;
        std::string m_Data;
        std::uint16_t m_usMethod;
        std::uint32_t m_uiCrc;
        std::uint32_t m_uiSize;
    };

    void Add(const std::string& kName, const std::string& kText, std::string kData, std::uint16_t usMethod);

    std::vector<Entry> m_Entries;
};
