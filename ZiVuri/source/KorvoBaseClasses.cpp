/*
 * Registers the streaming create functions of two controller classes with NiStream by name, and
 * UnregisterKorvoBaseClasses removes the same names. Both walk the one LOADERS table, so an entry
 * added there is covered by both.
 */
#include "KorvoBaseClasses.h"

#include "FollowObjectController.h"
#include "TextureEffectController.h"

#include <NiStream.h>

namespace korvo
{
namespace
{
struct ClassLoader
{
    const char* pcName;
    NiStream::CreateFunction pfnCreate;
};

const ClassLoader LOADERS[] = {
    {"FollowObjectController", &FollowObjectController::CreateObject},
    {"TextureEffectController", &TextureEffectController::CreateObject},
};
} // namespace

bool RegisterKorvoBaseClasses()
{
    for (const ClassLoader& kLoader : LOADERS)
        NiStream::RegisterLoader(kLoader.pcName, kLoader.pfnCreate);
    return true;
}

void UnregisterKorvoBaseClasses()
{
    for (const ClassLoader& kLoader : LOADERS)
        NiStream::UnregisterLoader(kLoader.pcName);
}
} // namespace korvo
