/*
 * Makes named mutexes that hold between processes by taking an flock on one file per name, and
 * finds and creates the folder such files live in. Both CreateMutex forms bring the name to wide
 * text and share one helper, which tells through the last error whether the name was free or
 * already held. The lock goes with the open descriptor, so it lasts until the handle's object is
 * destroyed.
 */
#include "kernel_object.h"
#include "runtime_folder.h"

#include "win/errors.h"
#include "win/instance.h"
#include "win/module.h"
#include "win/text.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

// The lock's file stays open (and locked) as long as the handle lives.
struct Mutex : platform::KernelObject
{
    Mutex() : KernelObject(Kind::mutex) {}
    ~Mutex() override
    {
        if (fd >= 0)
            ::close(fd);
    }
    // Stays -1 when the object holds no lock: an unnamed mutex, or a name that was already held.
    int fd = -1;
};

// Letters, digits, "-" and "_" stand for themselves, every other byte of the
// UTF-8 name is "%" and two hex digits, so no name reaches outside the folder.
std::string file_name_of(const std::string& utf8)
{
    std::string out;
    for (unsigned char c : utf8) {
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
            c == '_') {
            out.push_back(static_cast<char>(c));
        } else {
            // Room for "%", two digits and the terminator. The byte is unsigned, so 0xC3 prints as
            // "%C3" and not as a sign-extended number.
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", c);
            out += hex;
        }
    }
    return out + ".lock";
}

HANDLE create_mutex(const std::wstring* name)
{
    auto mutex = std::make_unique<Mutex>();
    if (!name) {
        SetLastError(ERROR_SUCCESS);
        return mutex.release();
    }
    std::string folder = platform::runtime_folder("locks");
    if (folder.empty()) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return nullptr;
    }
    std::string path = folder + "/" + file_name_of(platform::wide_to_utf8(*name));
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        platform::set_last_error_from_errno(errno);
        return nullptr;
    }
    // LOCK_NB makes a held lock fail at once instead of waiting. The lock belongs to this opening
    // of the file, so a second create of the name within the same process is refused too.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // Kept first, because close may change errno.
        int error = errno;
        ::close(fd);
        if (error != EWOULDBLOCK) {
            platform::set_last_error_from_errno(error);
            return nullptr;
        }
        // The caller still gets a live handle, one without a lock.
        SetLastError(ERROR_ALREADY_EXISTS);
        return mutex.release();
    }
    mutex->fd = fd;
    SetLastError(ERROR_SUCCESS);
    return mutex.release();
}

} // namespace

namespace platform {

std::string runtime_folder(const std::string& name)
{
    std::string folder;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    struct stat st;
    char data[MAX_PATH];
    if (runtime && *runtime == '/' && ::stat(runtime, &st) == 0 && S_ISDIR(st.st_mode))
        folder = std::string(runtime) + "/orvel-" + name;
    else if (SHGetSpecialFolderPathA(nullptr, data, CSIDL_APPDATA, TRUE))
        folder = ansi_to_utf8(data) + "/orvel/" + name;
    else
        return std::string();
    // Makes the parents first: "/a/b" gives "/a", then "/a/b". Starting at 1 skips the empty part
    // before the root slash.
    for (size_t i = 1; i <= folder.size(); ++i) {
        if (i < folder.size() && folder[i] != '/')
            continue;
        if (::mkdir(folder.substr(0, i).c_str(), 0700) != 0 && errno != EEXIST)
            return std::string();
    }
    return folder;
}

} // namespace platform

HANDLE CreateMutexW(LPSECURITY_ATTRIBUTES, BOOL, LPCWSTR name)
{
    if (!name || !*name)
        return create_mutex(nullptr);
    std::wstring text = name;
    return create_mutex(&text);
}

HANDLE CreateMutexA(LPSECURITY_ATTRIBUTES, BOOL, LPCSTR name)
{
    if (!name || !*name)
        return create_mutex(nullptr);
    std::wstring text = platform::utf8_to_wide(platform::ansi_to_utf8(name));
    return create_mutex(&text);
}

BOOL ReleaseMutex(HANDLE mutex)
{
    // Only checks the handle; the file lock stays until the object is destroyed.
    return platform::kernel_object(mutex, platform::KernelObject::Kind::mutex) ? TRUE : FALSE;
}
