#include "win/errors.h"
#include "win/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <string>

#include "file_object.h"

namespace platform {
namespace {

std::atomic<bool> nameless_allowed{true};

// A file on its way to replacing `target` (resolved when it was made). A
// nameless file needs a name only at the commit; a named one (`temporary`)
// is removed again unless it was committed.
struct ReplacementFile : FileObject
{
    ReplacementFile(int fd, std::string target, std::string temporary)
        : FileObject(fd), target(std::move(target)), temporary(std::move(temporary))
    {
    }
    ~ReplacementFile() override
    {
        if (!committed && !temporary.empty())
            ::unlink(temporary.c_str());
    }

    const std::string target;
    std::string temporary;
    bool committed = false;
};

std::string folder_of(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

int open_retrying(const char* path, int flags)
{
    int fd;
    do
        fd = ::open(path, flags, 0666);
    while (fd < 0 && errno == EINTR);
    return fd;
}

// The name under /proc by which a nameless file is given a name (linking by
// the descriptor itself needs a privilege).
std::string proc_path_of(int fd)
{
    char path[64];
    std::snprintf(path, sizeof path, "/proc/self/fd/%d", fd);
    return path;
}

// Gives the nameless file `fd` the name `path`, which must be free.
bool link_nameless(int fd, const std::string& path)
{
    return ::linkat(AT_FDCWD, proc_path_of(fd).c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) == 0;
}

// A nameless file in `folder` that can be named later, or -1 (no nameless
// files there, or no /proc to name them through).
int open_nameless(const std::string& folder)
{
    const int fd = open_retrying(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC);
    if (fd >= 0 && ::access(proc_path_of(fd).c_str(), F_OK) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

bool is_plain_file(const std::string& path)
{
    struct stat st;
    if (::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode))
        return true;
    errno = EEXIST;
    return false;
}

} // namespace

HANDLE create_replacement_file(const char* target)
{
    if (!target || !*target) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    std::string path = native_path(target);
    // A nameless file is neither looked for nor met by anyone, and its
    // flush to the disk leaves the folder alone (a new name is flushed with
    // its folder).
    int fd = nameless_allowed.load() ? open_nameless(folder_of(path)) : -1;
    if (fd >= 0)
        return new ReplacementFile(fd, std::move(path), std::string());
    // The file system has none: the temporary is named after the target, in
    // the folder found for it, spelt exactly as it is made.
    std::string temporary = path + ".tmp";
    fd = open_retrying(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        SetLastError(error == ENOENT ? ERROR_PATH_NOT_FOUND : error_from_errno(error));
        return INVALID_HANDLE_VALUE;
    }
    return new ReplacementFile(fd, std::move(path), std::move(temporary));
}

BOOL commit_replacement_file(HANDLE file)
{
    auto* replacement = dynamic_cast<ReplacementFile*>(file_object(file));
    if (!replacement || replacement->committed) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (replacement->temporary.empty()) {
        // A temporary left behind by a save that was stopped gives way; what
        // else holds the name (a folder, a link) was put there by someone
        // else and stays, failing the commit.
        std::string temporary = replacement->target + ".tmp";
        bool linked = link_nameless(replacement->fd, temporary);
        if (!linked && errno == EEXIST && is_plain_file(temporary)) {
            if (::unlink(temporary.c_str()) == 0)
                linked = link_nameless(replacement->fd, temporary);
        }
        if (!linked) {
            set_last_error_from_errno(errno);
            return FALSE;
        }
        replacement->temporary = std::move(temporary);
    }
    if (::rename(replacement->temporary.c_str(), replacement->target.c_str()) != 0) {
        set_last_error_from_errno(errno);
        return FALSE;
    }
    replacement->committed = true;
    return TRUE;
}

void allow_nameless_files(bool allowed)
{
    nameless_allowed.store(allowed);
}

} // namespace platform
