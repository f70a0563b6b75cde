#include "LibraryEntry.h"

#include "platform/win32/WindowsApi.h"

// The loader tells the library when it is loaded and when threads start and end.
extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD uiReason, LPVOID)
{
    switch (uiReason)
    {
    case DLL_PROCESS_ATTACH:
        korvo::OnProcessAttach();
        break;
    case DLL_PROCESS_DETACH:
        korvo::OnProcessDetach();
        break;
    case DLL_THREAD_ATTACH:
        korvo::OnThreadAttach();
        break;
    case DLL_THREAD_DETACH:
        korvo::OnThreadDetach();
        break;
    default:
        break;
    }
    return TRUE;
}
