// The Windows host's names and handles, for the platform layer's Windows
// side only: paths go to the wide-character API, as long paths, and the
// identity of an open file is its volume and file index.
#pragma once

#include <windows.h>

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "platform/file_place.h"
#include "platform/host_file.h"

namespace qv::platform::win32 {

// The board's names are code page 437 bytes; the command line's host paths
// are in the system's ANSI code page.
std::wstring wideFromCp437(std::string_view text);
std::wstring wideFromAnsi(std::string_view text);
// A host name in code page 437; empty when a character has no place there.
std::string cp437FromWide(std::wstring_view text);

// An absolute host path ("C:\DIR\FILE", "\\server\share\FILE") in the form
// that lifts the 260-character limit ("\\?\C:\DIR\FILE"): separators made
// '\', and "." and ".." already gone. A relative path is made absolute
// against the working directory first.
std::wstring longPath(std::wstring path);

// The volume and file index of an open handle; none when they cannot be
// had.
FileId identityOf(HANDLE handle);

// Where hostPath leads (see file_place.h); name is its last component as
// the caller spells it.
FilePlace placeAt(const std::wstring& hostPath, std::string name);

// A CRT file descriptor owning handle (closed on failure); -1 on failure.
int descriptorFor(HANDLE handle, int flags);
// The handle behind a CRT file descriptor; INVALID_HANDLE_VALUE when the
// descriptor is not open.
HANDLE handleOf(int fd);

// Holds the directory dir (a long path) for this process until the file
// given is closed: a lock on a file of its own, named after the directory's
// identity, in the machine's Quorvex lock directory (%ProgramData%, else the
// temporary directory), so no file is added to the directory itself. A
// closed file when the directory or the lock file cannot be opened; nothing
// when another process held it for all of wait.
std::optional<HostFile> holdDirectory(const std::wstring& dir, std::chrono::milliseconds wait);

}  // namespace qv::platform::win32
