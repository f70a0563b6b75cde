#pragma once

#include "platform/TestExport.h"

#include <cstdint>

// The debugger channel and the message box. On POSIX both write to standard error; tools and tests switch
// them off, and tests may watch them through hooks.
namespace korvo::platform
{
enum MessageBoxType : std::uint32_t
{
    MESSAGE_BOX_OK = 0x00000000u,
    MESSAGE_BOX_ICON_ERROR = 0x00000010u,
};

constexpr int MESSAGE_BOX_RESULT_OK = 1;

// Watchers see every text and every message box, also while the output is switched off.
using DebugOutputHook = void (*)(const char* pcText, void* pvContext);
using MessageBoxHook = void (*)(const char* pcText, const char* pcCaption, std::uint32_t uiType,
                                void* pvContext);

ZIVURI_TEST_API void DebugOutput(const char* pcText);

// Shows the text with its caption; returns MESSAGE_BOX_RESULT_OK once it has been shown.
ZIVURI_TEST_API int MessageBoxShow(const char* pcText, const char* pcCaption, std::uint32_t uiType);

// The switch for both channels: on at load unless the environment sets ZIVURI_DEBUG_OUTPUT=0.
ZIVURI_TEST_API void DebugOutputEnable(bool bEnable);
ZIVURI_TEST_API bool DebugOutputIsEnabled();

// Install or remove (null) the watchers. Change them only while no other thread writes.
ZIVURI_TEST_API void DebugOutputSetHook(DebugOutputHook pfnHook, void* pvContext);
ZIVURI_TEST_API void MessageBoxSetHook(MessageBoxHook pfnHook, void* pvContext);
} // namespace korvo::platform
