#pragma once
// Files, folders and directory searches over POSIX. Narrow names are in the
// ANSI code page (windows-1251) and become UTF-8 at the file-system boundary;
// "\" and "/" both separate; a name not found as spelt is looked up
// case-insensitively, component by component, as the game's data names are
// spelt inconsistently. Failures set the thread's last error (errors.h).

#include <string>

#include "win/types.h"

#define MAX_PATH 260

#define GENERIC_READ 0x80000000u
#define GENERIC_WRITE 0x40000000u

#define FILE_SHARE_READ 0x00000001
#define FILE_SHARE_WRITE 0x00000002
#define FILE_SHARE_DELETE 0x00000004

#define CREATE_NEW 1
#define CREATE_ALWAYS 2
#define OPEN_EXISTING 3
#define OPEN_ALWAYS 4
#define TRUNCATE_EXISTING 5

#define FILE_ATTRIBUTE_READONLY 0x00000001
#define FILE_ATTRIBUTE_HIDDEN 0x00000002
#define FILE_ATTRIBUTE_SYSTEM 0x00000004
#define FILE_ATTRIBUTE_DIRECTORY 0x00000010
#define FILE_ATTRIBUTE_ARCHIVE 0x00000020
#define FILE_ATTRIBUTE_NORMAL 0x00000080
#define FILE_ATTRIBUTE_TEMPORARY 0x00000100
#define FILE_FLAG_WRITE_THROUGH 0x80000000u
#define FILE_FLAG_BACKUP_SEMANTICS 0x02000000
#define INVALID_FILE_ATTRIBUTES ((DWORD)-1)

#define FILE_BEGIN 0
#define FILE_CURRENT 1
#define FILE_END 2
#define INVALID_SET_FILE_POINTER ((DWORD)-1)
#define INVALID_FILE_SIZE ((DWORD)0xFFFFFFFF)

#define MOVEFILE_REPLACE_EXISTING 0x00000001
#define MOVEFILE_COPY_ALLOWED 0x00000002
#define MOVEFILE_WRITE_THROUGH 0x00000008

typedef struct _FILETIME
{
    DWORD dwLowDateTime;
    DWORD dwHighDateTime;
} FILETIME, *LPFILETIME;

typedef struct _SECURITY_ATTRIBUTES
{
    DWORD nLength;
    LPVOID lpSecurityDescriptor;
    BOOL bInheritHandle;
} SECURITY_ATTRIBUTES, *LPSECURITY_ATTRIBUTES;

typedef struct _OVERLAPPED OVERLAPPED, *LPOVERLAPPED;

typedef struct _WIN32_FIND_DATAA
{
    DWORD dwFileAttributes;
    FILETIME ftCreationTime;
    FILETIME ftLastAccessTime;
    FILETIME ftLastWriteTime;
    DWORD nFileSizeHigh;
    DWORD nFileSizeLow;
    DWORD dwReserved0;
    DWORD dwReserved1;
    CHAR cFileName[MAX_PATH];
    CHAR cAlternateFileName[14];
} WIN32_FIND_DATAA, *LPWIN32_FIND_DATAA;

typedef enum _GET_FILEEX_INFO_LEVELS
{
    GetFileExInfoStandard
} GET_FILEEX_INFO_LEVELS;

typedef struct _WIN32_FILE_ATTRIBUTE_DATA
{
    DWORD dwFileAttributes;
    FILETIME ftCreationTime;
    FILETIME ftLastAccessTime;
    FILETIME ftLastWriteTime;
    DWORD nFileSizeHigh;
    DWORD nFileSizeLow;
} WIN32_FILE_ATTRIBUTE_DATA, *LPWIN32_FILE_ATTRIBUTE_DATA;

// Opens or creates a file. Access, creation disposition and the
// FILE_ATTRIBUTE_READONLY of a new file behave as on Windows (CREATE_ALWAYS
// and OPEN_ALWAYS on an existing file succeed with ERROR_ALREADY_EXISTS as
// last error). Share modes: an open without FILE_SHARE_WRITE (reading or
// writing) holds an advisory shared lock (flock) while the handle is open;
// an open for writing of a file so held fails with ERROR_SHARING_VIOLATION
// (before any truncation), and so do DeleteFileA and MoveFileExA of it. Linux has no mandatory locking, so programs that take no
// flock are not stopped; other share bits are not enforced. Folders cannot be opened (ERROR_ACCESS_DENIED). Returns
// INVALID_HANDLE_VALUE on failure.
HANDLE CreateFileA(LPCSTR name, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES security, DWORD creation,
                   DWORD flags_and_attributes, HANDLE template_file);

// Reads up to count bytes; *read is 0 at the end of the file (still TRUE).
// Overlapped transfers are not supported.
BOOL ReadFile(HANDLE file, LPVOID buffer, DWORD count, LPDWORD read, LPOVERLAPPED overlapped);
BOOL WriteFile(HANDLE file, LPCVOID buffer, DWORD count, LPDWORD written, LPOVERLAPPED overlapped);
// The 64-bit distance is low | *high << 32 when high is given. Returns the
// new position's low part (high part into *high), INVALID_SET_FILE_POINTER
// with ERROR_NEGATIVE_SEEK for a position before the start.
DWORD SetFilePointer(HANDLE file, LONG distance, PLONG distance_high, DWORD method);
BOOL SetFilePointerEx(HANDLE file, LARGE_INTEGER distance, LARGE_INTEGER* new_position, DWORD method);
// Cuts or extends the file to the current position.
BOOL SetEndOfFile(HANDLE file);
DWORD GetFileSize(HANDLE file, LPDWORD size_high);
BOOL GetFileSizeEx(HANDLE file, LARGE_INTEGER* size);
// fsync.
BOOL FlushFileBuffers(HANDLE file);
// Closes any handle made by the platform layer; FALSE with
// ERROR_INVALID_HANDLE for null or INVALID_HANDLE_VALUE.
BOOL CloseHandle(HANDLE handle);

// FILE_ATTRIBUTE_DIRECTORY for folders; FILE_ATTRIBUTE_READONLY when the
// owner may not write; FILE_ATTRIBUTE_HIDDEN for names starting with a dot;
// FILE_ATTRIBUTE_NORMAL when none of these applies.
DWORD GetFileAttributesA(LPCSTR name);
BOOL GetFileAttributesExA(LPCSTR name, GET_FILEEX_INFO_LEVELS level, LPVOID info);
// Only FILE_ATTRIBUTE_READONLY has an effect: it removes the write
// permissions, its absence restores the owner's.
BOOL SetFileAttributesA(LPCSTR name, DWORD attributes);

// Refuses a file held open without FILE_SHARE_WRITE (ERROR_SHARING_VIOLATION).
BOOL DeleteFileA(LPCSTR name);
// Fails with ERROR_ALREADY_EXISTS when the target exists.
BOOL MoveFileA(LPCSTR from, LPCSTR to);
// MOVEFILE_REPLACE_EXISTING allows replacing a file; across file systems the
// file is copied when MOVEFILE_COPY_ALLOWED is given. A source held open
// without FILE_SHARE_WRITE is refused (ERROR_SHARING_VIOLATION).
BOOL MoveFileExA(LPCSTR from, LPCSTR to, DWORD flags);
// A second name for an existing file (not a folder), on the same file system;
// ERROR_ALREADY_EXISTS when the new name exists.
BOOL CreateHardLinkA(LPCSTR name, LPCSTR existing, LPSECURITY_ATTRIBUTES security);
BOOL CreateDirectoryA(LPCSTR name, LPSECURITY_ATTRIBUTES security);
// Only an empty folder (ERROR_DIR_NOT_EMPTY otherwise).
BOOL RemoveDirectoryA(LPCSTR name);

// Wildcards "*" and "?" in the last component, matched case-insensitively;
// a trailing ".*" also matches names without extension, and the entries "."
// and ".." are listed, as on Windows. ERROR_FILE_NOT_FOUND when nothing
// matches. FindClose ends the search.
HANDLE FindFirstFileA(LPCSTR pattern, LPWIN32_FIND_DATAA data);
BOOL FindNextFileA(HANDLE search, LPWIN32_FIND_DATAA data);
BOOL FindClose(HANDLE search);

// $TMPDIR, else "/tmp", with a trailing "/". Returns its length, or the size
// needed (terminator included) when it does not fit.
DWORD GetTempPathA(DWORD size, LPSTR buffer);

// The current folder, as an ANSI name.
DWORD GetCurrentDirectoryA(DWORD size, LPSTR buffer);

namespace platform {

// The UTF-8 path that a narrow ANSI name denotes on this file system: "\"
// becomes "/", and each component not found as spelt is replaced by a
// case-insensitive match in its folder (the byte-wise smallest when several
// match, so the choice does not depend on listing order). Components that
// match nothing stay as spelt, so the result also names files to be created.
std::string native_path(const char* ansi_name);
// The same for a name given in UTF-8.
std::string native_path_utf8(const std::string& utf8_name);
// The same, telling in `found` whether the result names an entry that
// exists (lstat), so that callers need not ask the file system again.
std::string native_path(const char* ansi_name, bool& found);

// Files that replace another whole (saved games). The bytes go to a file
// without a name in the target's folder, which takes the target's place only
// when committed: until then the old file stays whole, and a program stopped
// half-way leaves nothing behind. Where the file system has no nameless
// files, the file is "<target>.tmp" (spelt exactly so, in the folder found
// for the target), removed again when its handle is closed uncommitted.
//
// Makes the file, open for writing (WriteFile, FlushFileBuffers, CloseHandle);
// the target's folder must exist. INVALID_HANDLE_VALUE with the last error
// on failure.
HANDLE create_replacement_file(const char* target);
// Renames the file over the target found when it was made (a file left as
// "<target>.tmp" by a stopped save gives way; a folder or link of that name
// stays and fails the commit). The handle stays open. FALSE with the last
// error when the target cannot be replaced (a folder stands in its place):
// the old target is kept, and the file goes when closed.
BOOL commit_replacement_file(HANDLE file);
// Whether replacement files may be nameless (true at start); false makes
// them take the named way, as on a file system without nameless files. For tests.
void allow_nameless_files(bool allowed);

// 100-nanosecond units since 1601-01-01, from seconds and nanoseconds since 1970.
FILETIME to_file_time(int64_t seconds, long nanoseconds);

} // namespace platform
