#pragma once

#include "ZiVuriExport.h"

namespace korvo
{
// Gives the engine's object stream the loaders of the library's streamable classes; always true.
ZIVURI_API bool RegisterKorvoBaseClasses();
// Takes those loaders back: streams holding these classes no longer load them.
ZIVURI_API void UnregisterKorvoBaseClasses();
} // namespace korvo
