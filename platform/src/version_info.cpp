/*
 * Fills the caller's version record with fixed numbers, 6.1 build 7601, once its size field
 * matches one of two layouts.
 */
#include "win/version_info.h"

#include <cstring>

static_assert(sizeof(OSVERSIONINFOA) == 148, "plain version record");
static_assert(sizeof(OSVERSIONINFOEXA) == 156, "extended version record");

BOOL GetVersionExA(LPOSVERSIONINFOA info)
{
    if (!info)
        return FALSE;
    DWORD size = info->dwOSVersionInfoSize;
    if (size != sizeof(OSVERSIONINFOA) && size != sizeof(OSVERSIONINFOEXA))
        return FALSE;
    // Clears only as many bytes as the caller declared; size was saved first because this wipes
    // the field.
    std::memset(info, 0, size);
    info->dwOSVersionInfoSize = size;
    info->dwMajorVersion = 6;
    info->dwMinorVersion = 1;
    info->dwBuildNumber = 7601;
    info->dwPlatformId = VER_PLATFORM_WIN32_NT;
    return TRUE;
}
