/*
 * Reports POSIX only when the platform version query succeeds and names POSIX.
 */
#include "support/PlatformKind.h"

#include "platform/System.h"

namespace korvo::test
{
bool IsPosixPlatform()
{
    platform::OsVersionInfo kInfo = {};
    kInfo.uiOSVersionInfoSize = sizeof(kInfo);
    return platform::SystemVersion(&kInfo) && kInfo.uiPlatformId == platform::PLATFORM_POSIX;
}
} // namespace korvo::test
