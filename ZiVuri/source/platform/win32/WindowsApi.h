#pragma once

// The one way into the Windows headers for this folder. The platform layer's own names never match the
// system's functions or macros, so both can be included in any order and a call reaches Windows only
// when it is written with '::'.
#include <windows.h>

#include <shlobj.h>
#include <shlwapi.h>
