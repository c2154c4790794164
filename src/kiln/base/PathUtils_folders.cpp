/*
 * Works on real folders and keeps the application-data folder of the process. Tree deletion first
 * turns the text path into a native name and then recurses through std::filesystem, while the
 * other folder calls pass their text on as it is. The application-data folder is a plain global
 * that one function sets and another copies out, with no lock around it. ResultCodeText stands
 * apart and only searches a table.
 */
#include "kiln/base/PathUtils.h"

#include "kiln/base/SystemVersion.h"
#include "windows.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

namespace Kiln {

namespace {

std::string g_appDataFolder;

// The file-system name of an ANSI path (either separator, any case).
std::filesystem::path DiskPath(const std::string& path)
{
    return std::filesystem::path(platform::native_path(path.c_str()));
}

} // namespace

std::string CurrentFolder()
{
    char folder[256];
    DWORD length = GetCurrentDirectoryA(sizeof folder, folder);
    // The call gives the length without the terminator on success, 0 on failure and the size it
    // needs when the buffer is too small, so the last two cases are told apart from a usable text
    // here.
    if (length == 0 || length >= sizeof folder)
        return std::string();
    return std::string(folder, length);
}

void MakeFolders(const std::string& path)
{
    // Parents come before children: "a/b/c" creates "a", then "a/b", and the whole path after the
    // loop. Starting at 1 keeps a leading separator from giving an empty name.
    for (size_t i = 1; i < path.size(); ++i)
        if (path[i] == '\\' || path[i] == '/')
            CreateDirectoryA(path.substr(0, i).c_str(), nullptr);
    if (!path.empty())
        CreateDirectoryA(path.c_str(), nullptr);
}

// Links are removed, never followed: a link to a folder elsewhere must not
// lose that folder's files.
static bool DeleteNativeTree(const std::filesystem::path& folder)
{
    std::error_code error;
    // symlink_status looks at the entry itself, so a link passed as the top folder is refused
    // instead of being emptied.
    if (!std::filesystem::is_directory(std::filesystem::symlink_status(folder, error)))
        return false;
    bool ok = true;
    std::filesystem::directory_iterator it(folder, error);
    if (error)
        return false;
    for (; it != std::filesystem::directory_iterator(); it.increment(error)) {
        const std::filesystem::path entry = it->path();
        // The recursive call stands before "&& ok" so that it runs even after an earlier failure.
        // It has its own error code, so a subfolder that fails does not end the loop over its
        // siblings.
        if (it->is_directory(error) && !it->is_symlink(error))
            ok = DeleteNativeTree(entry) && ok;
        else if (!std::filesystem::remove(entry, error))
            ok = false;
        if (error)
            break;
    }
    // Also catches a failed increment, which makes the iterator equal to the end and so leaves the
    // loop without reaching the check inside it.
    if (error)
        ok = false;
    if (!std::filesystem::remove(folder, error))
        ok = false;
    return ok;
}

bool DeleteFolderTree(const std::string& path)
{
    return !path.empty() && DeleteNativeTree(DiskPath(path));
}

std::string AppDataFolderPath()
{
    return g_appDataFolder;
}

void UseAppDataFolder(const std::string& path)
{
    if (!IsWindowsVistaOrLater())
        return;
    g_appDataFolder = path;
    if (g_appDataFolder.empty() || (g_appDataFolder.back() != '\\' && g_appDataFolder.back() != '/'))
        g_appDataFolder.push_back('\\');
}

std::string ResultCodeText(long resultCode)
{
    struct Known
    {
        uint32_t code;
        const char* name;
    };
    static const Known known[] = {
        {0x00000000u, "S_OK"},
        {0x00000001u, "S_FALSE"},
        {0x80004001u, "E_NOTIMPL"},
        {0x80004002u, "E_NOINTERFACE"},
        {0x80004003u, "E_POINTER"},
        {0x80004005u, "E_FAIL"},
        {0x8007000Eu, "E_OUTOFMEMORY"},
        {0x80070057u, "E_INVALIDARG"},
        {0x8876017Cu, "D3DERR_OUTOFVIDEOMEMORY"},
        {0x8876021Cu, "D3DERR_WASSTILLDRAWING"},
        {0x88760827u, "D3DERR_DRIVERINTERNALERROR"},
        {0x88760866u, "D3DERR_NOTFOUND"},
        {0x88760867u, "D3DERR_MOREDATA"},
        {0x88760868u, "D3DERR_DEVICELOST"},
        {0x88760869u, "D3DERR_DEVICENOTRESET"},
        {0x8876086Au, "D3DERR_NOTAVAILABLE"},
        {0x8876086Cu, "D3DERR_INVALIDCALL"},
    };
    // Keeps the low 32 bits, so a negative code matches the table whatever the width of long:
    // -2147467259 becomes 0x80004005, E_FAIL.
    uint32_t code = static_cast<uint32_t>(resultCode);
    for (const Known& k : known)
        if (k.code == code)
            return k.name;
    char text[32];
    std::snprintf(text, sizeof text, "0x%08X", code);
    return text;
}

} // namespace Kiln
