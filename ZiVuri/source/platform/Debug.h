#pragma once

#include "ZiVuriExport.h"

#include <cstdint>

// The debugger channel and the message box. On POSIX both write to standard error; tools and tests switch
// them off, and tests may watch them through hooks.
namespace korvo::platform
{
enum MessageBoxType : std::uint32_t
{
    MB_OK = 0x00000000u,
    MB_ICONERROR = 0x00000010u,
};

constexpr int IDOK = 1;

// Watchers see every text and every message box, also while the output is switched off.
using DebugOutputHook = void (*)(const char* pcText, void* pvContext);
using MessageBoxHook = void (*)(const char* pcText, const char* pcCaption, std::uint32_t uiType,
                                void* pvContext);

ZIVURI_API void OutputDebugStringA(const char* pcText);

// Shows the text with its caption; returns IDOK once it has been shown.
ZIVURI_API int MessageBoxA(const char* pcText, const char* pcCaption, std::uint32_t uiType);

// The switch for both channels: on at load unless the environment sets ZIVURI_DEBUG_OUTPUT=0.
ZIVURI_API void EnableDebugOutput(bool bEnable);
ZIVURI_API bool IsDebugOutputEnabled();

// Install or remove (null) the watchers. Change them only while no other thread writes.
ZIVURI_API void SetDebugOutputHook(DebugOutputHook pfnHook, void* pvContext);
ZIVURI_API void SetMessageBoxHook(MessageBoxHook pfnHook, void* pvContext);
} // namespace korvo::platform
