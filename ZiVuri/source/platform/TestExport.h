#pragma once

#include "ZiVuriExport.h"

// Internals that the library exports only so that its own tests, fuzzers and tools can reach them: not
// part of its interface, and marked apart from it so that the boundary shows where they are declared.
#define ZIVURI_TEST_API ZIVURI_API
