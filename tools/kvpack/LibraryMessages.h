#pragma once

#include <ZiVuri/Logger.h>

#include <mutex>
#include <string>
#include <vector>

namespace korvo::kvpack
{
// The library's logger while the tool runs: it keeps the warnings and errors the library reports, so
// that the tool can give their gist as the reason of a failure on its own line, and drops the rest.
class LibraryMessages : public Logger
{
public:
    // The reasons reported since the last call, one phrase each, joined by "; ", and forgets them. A
    // system error contributes the system's text; the source line it was raised at is left out.
    std::string TakeReason();
    void Forget();

protected:
    void _Log(unsigned int uiId, unsigned int uiLevel, const char* pcText) override;
    void _LogWarn(unsigned int uiId, unsigned int uiLevel, const char* pcText) override;
    void _LogError(unsigned int uiId, unsigned int uiLevel, const char* pcText) override;

private:
    void Keep(const char* pcText);

    std::mutex m_kMutex;
    std::vector<std::string> m_kReasons;
};
} // namespace korvo::kvpack
