// Files opened for writing through handles, as the trace file uses them. A file opened for writing and shared
// for reading only is held under an exclusive lock from its opening to CloseHandle, so a second writer, in this
// process (another copy of this library in it too) or another, is refused with ERROR_SHARING_VIOLATION; readers are
// never refused. The lock is the opening process's alone: no child ever holds it (platform/fileio/process_locks.h),
// and a descriptor of the file that the program itself opens and closes meanwhile ends it for other processes.
// Failures leave their Win32 error number for GetLastError (platform/fileio/last_error.h).
#pragma once

#include "platform/com/types.h"

inline constexpr DWORD GENERIC_WRITE = 0x40000000;
inline constexpr DWORD FILE_SHARE_READ = 0x1;
inline constexpr DWORD FILE_SHARE_WRITE = 0x2;
inline constexpr DWORD CREATE_ALWAYS = 2;
inline constexpr DWORD FILE_ATTRIBUTE_NORMAL = 0x80;

// Not a null pointer: the value every failed CreateFileA returns.
inline const HANDLE INVALID_HANDLE_VALUE = reinterpret_cast<HANDLE>(~uintptr_t{0});

// Opens `name` for writing, created anew (an existing file is truncated, but only once the lock is held, so a
// refused writer leaves the file as it was). Only GENERIC_WRITE with CREATE_ALWAYS is offered; anything else
// gives ERROR_INVALID_PARAMETER. `security`, `flags` and `templateFile` are ignored.
HANDLE CreateFileA(const char* name, DWORD access, DWORD shareMode, void* security, DWORD disposition, DWORD flags,
                   HANDLE templateFile);
// Writes all `size` bytes or fails; `written` (may be null) counts what reached the file. `overlapped` must be null.
BOOL WriteFile(HANDLE file, const void* data, DWORD size, DWORD* written, void* overlapped);
// Forces what was written to the disk.
BOOL FlushFileBuffers(HANDLE file);
BOOL GetFileSizeEx(HANDLE file, LARGE_INTEGER* size);
// Closes the file and gives up its lock.
BOOL CloseHandle(HANDLE handle);
