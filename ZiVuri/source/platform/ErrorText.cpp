/*
 * Maps the library's error codes to fixed English message texts and copies a text into a caller's
 * buffer. FindKnownErrorText scans a constant table in order and returns a pointer into it, so the
 * text lives as long as the program and is never freed by the caller. CopyErrorText is a separate
 * bounded copy that terminates its output, so a caller can pass a found text with its length and
 * whatever buffer size it has.
 */
#include "platform/ErrorText.h"

#include "platform/Error.h"

#include <algorithm>
#include <cstring>

namespace korvo::platform
{
namespace
{
// One table row: a code and its message, each message ending in CR LF.
struct ErrorText
{
    std::uint32_t uiCode;
    const char* pcText;
};

// Unsorted and searched linearly; a code not listed here has no text, and if a code were listed
// twice the first row would win.
constexpr ErrorText s_akErrorTexts[] = {
    {ERR_SUCCESS, "The operation completed successfully.\r\n"},
    {ERR_INVALID_FUNCTION, "Incorrect function.\r\n"},
    {ERR_FILE_NOT_FOUND, "The system cannot find the file specified.\r\n"},
    {ERR_PATH_NOT_FOUND, "The system cannot find the path specified.\r\n"},
    {ERR_TOO_MANY_OPEN_FILES, "The system cannot open the file.\r\n"},
    {ERR_ACCESS_DENIED, "Access is denied.\r\n"},
    {ERR_INVALID_HANDLE, "The handle is invalid.\r\n"},
    {ERR_NOT_ENOUGH_MEMORY, "Not enough memory resources are available to process this command.\r\n"},
    {ERR_INVALID_DATA, "The data is invalid.\r\n"},
    {ERR_OUTOFMEMORY, "Not enough memory resources are available to complete this operation.\r\n"},
    {ERR_NOT_SAME_DEVICE, "The system cannot move the file to a different disk drive.\r\n"},
    {ERR_NO_MORE_FILES, "There are no more files.\r\n"},
    {ERR_WRITE_PROTECT, "The media is write protected.\r\n"},
    {ERR_NOT_READY, "The device is not ready.\r\n"},
    {ERR_SEEK, "The drive cannot locate a specific area or track on the disk.\r\n"},
    {ERR_WRITE_FAULT, "The system cannot write to the specified device.\r\n"},
    {ERR_READ_FAULT, "The system cannot read from the specified device.\r\n"},
    {ERR_GEN_FAILURE, "A device attached to the system is not functioning.\r\n"},
    {ERR_SHARING_VIOLATION,
     "The process cannot access the file because it is being used by another process.\r\n"},
    {ERR_LOCK_VIOLATION,
     "The process cannot access the file because another process has locked a portion of the file.\r\n"},
    {ERR_HANDLE_EOF, "Reached the end of the file.\r\n"},
    {ERR_HANDLE_DISK_FULL, "The disk is full.\r\n"},
    {ERR_NOT_SUPPORTED, "The request is not supported.\r\n"},
    {ERR_FILE_EXISTS, "The file exists.\r\n"},
    {ERR_CANNOT_MAKE, "The directory or file cannot be created.\r\n"},
    {ERR_INVALID_PARAMETER, "The parameter is incorrect.\r\n"},
    {ERR_BROKEN_PIPE, "The pipe has been ended.\r\n"},
    {ERR_BUFFER_OVERFLOW, "The file name is too long.\r\n"},
    {ERR_DISK_FULL, "There is not enough space on the disk.\r\n"},
    {ERR_CALL_NOT_IMPLEMENTED, "This function is not supported on this system.\r\n"},
    {ERR_INSUFFICIENT_BUFFER, "The data area passed to a system call is too small.\r\n"},
    {ERR_MOD_NOT_FOUND, "The specified module could not be found.\r\n"},
    {ERR_INVALID_NAME, "The filename, directory name, or volume label syntax is incorrect.\r\n"},
    {ERR_NEGATIVE_SEEK, "An attempt was made to move the file pointer before the beginning of the file.\r\n"},
    {ERR_DIR_NOT_EMPTY, "The directory is not empty.\r\n"},
    {ERR_BAD_PATHNAME, "The specified path is invalid.\r\n"},
    {ERR_BUSY, "The requested resource is in use.\r\n"},
    {ERR_ALREADY_EXISTS, "Cannot create a file when that file already exists.\r\n"},
    {ERR_FILENAME_EXCED_RANGE, "The filename or extension is too long.\r\n"},
    {ERR_NO_DATA, "The pipe is being closed.\r\n"},
    {ERR_DIRECTORY, "The directory name is invalid.\r\n"},
    {ERR_NOT_OWNER, "Attempt to release mutex not owned by caller.\r\n"},
    {ERR_TOO_MANY_POSTS, "Too many posts were made to a semaphore.\r\n"},
    {ERR_OPERATION_ABORTED, "The I/O operation has been aborted because of either a thread exit or an "
                            "application request.\r\n"},
    {ERR_IO_INCOMPLETE, "Overlapped I/O event is not in a signaled state.\r\n"},
    {ERR_IO_PENDING, "Overlapped I/O operation is in progress.\r\n"},
    {ERR_NOACCESS, "Invalid access to memory location.\r\n"},
    {ERR_NO_UNICODE_TRANSLATION,
     "No mapping for the Unicode character exists in the target multi-byte code page.\r\n"},
    {ERR_INVALID_WINDOW_HANDLE, "Invalid window handle.\r\n"},
    {ERR_TIMEOUT, "This operation returned because the timeout period expired.\r\n"},
    {ERR_CANT_RESOLVE_FILENAME, "The name of the file cannot be resolved by the system.\r\n"},
};
} // namespace

const char* FindKnownErrorText(std::uint32_t uiError)
{
    for (const ErrorText& kEntry : s_akErrorTexts)
    {
        if (kEntry.uiCode == uiError)
            return kEntry.pcText;
    }
    // An unknown code gives null rather than a generic text, so the caller decides what to report.
    return nullptr;
}

std::size_t CopyErrorText(const char* pcText, std::size_t uiLength, char* pcBuffer, std::size_t uiSize)
{
    // At most uiSize - 1 characters fit beside the terminator: a 40-character text into a
    // 16-character buffer copies 15, writes the terminator at index 15 and returns 15, while a
    // 10-character text copies all 10.
    const std::size_t uiCopied = std::min(uiLength, uiSize - 1);
    // memcpy copies exactly uiCopied bytes and does not stop at a terminator, so uiLength must not
    // exceed the text's real length.
    std::memcpy(pcBuffer, pcText, uiCopied);
    // Written whether or not the text was cut short, so pcBuffer ends as a terminated string.
    pcBuffer[uiCopied] = '\0';
    return uiCopied;
}
} // namespace korvo::platform
