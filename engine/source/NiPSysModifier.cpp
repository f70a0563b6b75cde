/*
 * Base particle modifier, which owns a malloc'd name and has an Update that does nothing by
 * default.
 */
#include "NiPSysModifier.h"

#include <cstdlib>
#include <cstring>

NiImplementRTTI(NiPSysModifier, NiObject);

NiPSysModifier::~NiPSysModifier()
{
    std::free(m_pcName);
}

// A null pcName clears the name. If malloc fails, the old name is kept and false is returned.
bool NiPSysModifier::SetName(const char* pcName)
{
    char* pcCopy = nullptr;
    if (pcName)
    {
        const std::size_t uiLength = std::strlen(pcName) + 1;
        pcCopy = static_cast<char*>(std::malloc(uiLength));
        if (!pcCopy)
            return false;
        std::memcpy(pcCopy, pcName, uiLength);
    }
    std::free(m_pcName);
    m_pcName = pcCopy;
    return true;
}

void NiPSysModifier::Update(float) {}
