#pragma once

#include "ZipFormat.h"

#include <cstdint>

namespace korvo
{
// Walks the records of a central directory in order. A record is handed out only when its signature
// matches and its name, extra field and comment lie inside the directory, so nothing outside the
// directory's bytes is ever read. A fixed part that would end exactly at the directory's end is not
// walked: what remains there is for the caller to judge.
class CentralRecordWalker
{
public:
    enum eStep
    {
        STEP_RECORD,   // a record was handed out
        STEP_END,      // too few bytes remain for another record
        STEP_MALFORMED // the record at the position has a wrong signature or runs past the directory
    };

    CentralRecordWalker(const unsigned char* pucDirectory, std::uint32_t uiDirectorySize)
        : m_pucDirectory(pucDirectory), m_uiDirectorySize(uiDirectorySize)
    {
    }

    eStep Next(ZipFormat::CentralRecord& kRecord)
    {
        if (m_uiPosition + ZipFormat::CentralRecord::SIZE >= m_uiDirectorySize)
            return STEP_END;
        kRecord = ZipFormat::CentralRecord{m_pucDirectory + m_uiPosition};
        const std::uint64_t uiNext = m_uiPosition + kRecord.TotalSize();
        if (!kRecord.HasSignature() || uiNext > m_uiDirectorySize)
            return STEP_MALFORMED;
        m_uiPosition = uiNext;
        return STEP_RECORD;
    }

    // Just past the last record handed out; where the walk stopped.
    std::uint64_t GetPosition() const { return m_uiPosition; }

private:
    const unsigned char* m_pucDirectory;
    std::uint64_t m_uiDirectorySize;
    std::uint64_t m_uiPosition = 0;
};
} // namespace korvo
