/*
 * Serves Win32 file calls with POSIX ones. A name in the ANSI code page becomes UTF-8 with forward
 * slashes, and resolve_path matches components missing as spelt without regard to case before the
 * system call runs. A handle is a pointer to a KernelObject made with new: FileObject owns a
 * descriptor, FindObject a finished search result, and CloseHandle or FindClose deletes it. Share
 * modes are flock locks on the open descriptor, which opening for writing, deleting and moving
 * test first. Errors travel from errno to SetLastError.
 */
#include "win/errors.h"
#include "win/files.h"
#include "win/text.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "file_object.h"
#include "folder_listing.h"

namespace platform {
namespace {

// A search is a snapshot: FindFirstFileA gathers and sorts every match before the handle exists,
// so FindNextFileA only walks the vector and later changes in the folder do not show. A handle is
// given out only with at least one entry.
struct FindObject : KernelObject
{
    FindObject() : KernelObject(Kind::find) {}
    std::vector<WIN32_FIND_DATAA> entries;
    // Index of the entry FindNextFileA returns next. FindFirstFileA sets it to 1, having delivered
    // entry 0 itself.
    size_t next = 0;
};

// Letters compare exactly, so both strings must come in folded. With "a*c" against "abcc" the star
// first takes nothing, "c" fails on "b", the star takes "b", "c" matches but a letter is left
// over, the star takes "bc", and the last "c" completes the match.
bool wildcard_match(const wchar_t* p, const wchar_t* n)
{
    // Iterative matching with one backtrack point for the last "*".
    const wchar_t* star = nullptr;
    const wchar_t* resume = nullptr;
    while (*n) {
        if (*p == L'*') {
            star = p++;
            resume = n;
        } else if (*p == L'?' || *p == *n) {
            ++p;
            ++n;
        } else if (star) {
            // Gives the last star one more character and tries the rest again. Earlier stars need
            // no retry: each took as little as it could, which leaves the later ones the most
            // room.
            p = star + 1;
            n = ++resume;
        } else {
            return false;
        }
    }
    // The name is used up, so the pattern matches only if what is left of it can stand for
    // nothing, which is true of stars alone.
    while (*p == L'*')
        ++p;
    return *p == 0;
}

// The second try drops the last two characters: "save.*" fails against "save" at the dot, then
// "save" matches it whole. Both arguments must already be folded.
bool pattern_matches(const std::wstring& pattern, const std::wstring& name)
{
    if (wildcard_match(pattern.c_str(), name.c_str()))
        return true;
    // "name.*" also finds "name", and "*.*" everything.
    if (pattern.size() >= 2 && pattern.compare(pattern.size() - 2, 2, L".*") == 0)
        return wildcard_match(pattern.substr(0, pattern.size() - 2).c_str(), name.c_str());
    return false;
}

// lstat rather than stat, so a link whose target is gone still counts as a name that is there.
bool exists(const std::string& path)
{
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

// Gives a folder that can be looked up in every case: "a/b" gives "a", "/b" gives "/", and a bare
// "b" gives "." for the current folder.
std::string parent_of(const std::string& path)
{
    size_t slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    if (slash == 0)
        return "/";
    return path.substr(0, slash);
}

// ENOENT means ERROR_PATH_NOT_FOUND when the folder is missing too.
void set_error_for(int error, const std::string& path)
{
    // The error comes in by value because exists makes a system call of its own, which may
    // overwrite errno before the translation below reads it.
    if (error == ENOENT && !exists(parent_of(path))) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return;
    }
    set_last_error_from_errno(error);
}

// A path the lookup knew missing sets the error a stat of it would give
// (and set_error_for would make of it) without that stat and its folder's.
bool answer_known_missing(const KnownMissing& missing)
{
    // False leaves the last error alone and tells the caller to go on and stat the path itself.
    if (!missing.known)
        return false;
    if (missing.folder_missing)
        SetLastError(ERROR_PATH_NOT_FOUND);
    else
        set_last_error_from_errno(ENOENT);
    return true;
}

// A leading dot hides a name, except for "." (too short for the size test) and "..". A path that
// ends in a slash has an empty last name and is not hidden.
bool is_hidden_name(const std::string& path)
{
    size_t slash = path.find_last_of('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    return name.size() > 1 && name[0] == '.' && name != "..";
}

// Read-only is judged by the owner's write bit alone and is not reported for folders. Hidden
// depends on the name, not on the file's mode, which is why the path is needed beside the stat
// result.
DWORD attributes_of(const struct stat& st, const std::string& path)
{
    DWORD a = 0;
    if (S_ISDIR(st.st_mode))
        a |= FILE_ATTRIBUTE_DIRECTORY;
    else if (!(st.st_mode & S_IWUSR))
        a |= FILE_ATTRIBUTE_READONLY;
    if (is_hidden_name(path))
        a |= FILE_ATTRIBUTE_HIDDEN;
    // FILE_ATTRIBUTE_NORMAL is valid only when no other attribute is set, so it replaces an empty
    // result instead of being added.
    return a ? a : FILE_ATTRIBUTE_NORMAL;
}

void fill_attribute_data(const struct stat& st, const std::string& path, WIN32_FILE_ATTRIBUTE_DATA& d)
{
    d.dwFileAttributes = attributes_of(st, path);
    // The stat structure carries no creation time, so the inode's change time stands in for it; a
    // chmod or a rename can therefore move it.
    d.ftCreationTime = to_file_time(st.st_ctim.tv_sec, st.st_ctim.tv_nsec);
    d.ftLastAccessTime = to_file_time(st.st_atim.tv_sec, st.st_atim.tv_nsec);
    d.ftLastWriteTime = to_file_time(st.st_mtim.tv_sec, st.st_mtim.tv_nsec);
    // Folders report size 0. A file of 5368709120 bytes (5 GiB) is split into a high half of 1 and
    // a low half of 1073741824.
    uint64_t size = S_ISDIR(st.st_mode) ? 0 : static_cast<uint64_t>(st.st_size);
    d.nFileSizeHigh = static_cast<DWORD>(size >> 32);
    d.nFileSizeLow = static_cast<DWORD>(size);
}

// Creates or empties the target and copies in blocks. When a read or write fails, errno still
// holds its reason on return, which MoveFileExA relies on for its error.
bool copy_file_contents(const std::string& from, const std::string& to)
{
    int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return false;
    int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    bool ok = out >= 0;
    char buffer[65536];
    while (ok) {
        ssize_t n = ::read(in, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        // Zero bytes read is the end of the file and leaves ok true; a negative count is a
        // failure.
        if (n <= 0) {
            ok = n == 0;
            break;
        }
        // write may take less than it is offered: of 65536 bytes it may take 40000, and the next
        // round then offers the other 25536. A write that takes nothing ends the copy rather than
        // looping forever.
        for (ssize_t done = 0; ok && done < n;) {
            ssize_t w = ::write(out, buffer + done, static_cast<size_t>(n - done));
            if (w < 0 && errno == EINTR)
                continue;
            ok = w > 0;
            done += w > 0 ? w : 0;
        }
    }
    // Closing may overwrite errno, so the value from the copy loop is put aside and restored
    // below.
    int saved = errno;
    ::close(in);
    if (out >= 0 && ::close(out) != 0)
        ok = false;
    errno = saved;
    return ok;
}

// Copies text into a fixed narrow buffer with the Windows size protocol.
DWORD deliver_path(const std::string& text, DWORD size, LPSTR buffer)
{
    // The size counts the terminating null. For a text of 5 characters a buffer of 6 is filled and
    // 5 returned; a buffer of 5, or none, stays untouched and 6 is returned, so a result above the
    // length tells the caller how much to allocate.
    if (!buffer || size <= text.size())
        return static_cast<DWORD>(text.size() + 1);
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    return static_cast<DWORD>(text.size());
}

} // namespace

namespace {

// Doubled and trailing slashes give empty components. Like "." and "..", they are carried over as
// they are and not looked for by case.
bool plain_component(const std::string& component)
{
    return !component.empty() && component != "." && component != "..";
}

} // namespace

// Walks the path one component at a time and replaces each one missing as spelt by an entry with
// the same folded name. "Data\Save.txt" becomes "data/save.TXT" when that is what the disk holds.
// From the first component without a match on, the rest is kept as spelt, so the result can still
// name a file about to be created.
std::string resolve_path(std::string path, bool& found, FolderLookup lookup, KnownMissing* missing)
{
    // Gives later steps a place to write when the caller passes no missing, so they need no null
    // test.
    KnownMissing ignored;
    if (!missing)
        missing = &ignored;
    *missing = KnownMissing();
    std::replace(path.begin(), path.end(), '\\', '/');
    found = false;
    if (path.empty())
        return path;
    // An exact spelling wins before any folder is read, even if other names there fold alike.
    if (exists(path)) {
        found = true;
        return path;
    }
    const bool kept = lookup == FolderLookup::kept;

    // Through the walk the result is either empty or ends in a slash, so adding a component gives
    // the next path to try. An absolute path starts at position 1, past its root slash.
    std::string result = path[0] == '/' ? "/" : "";
    size_t pos = path[0] == '/' ? 1 : 0;
    // The same missing folder is asked about for many files: when the
    // first component is neither in its folder's kept listing nor there in
    // another case, nothing below it is looked at and the path stays as
    // spelt. (A listing that answers lookups says what lstat would.)
    if (kept) {
        const size_t end = std::min(path.find('/', pos), path.size());
        const std::string first = path.substr(pos, end - pos);
        if (plain_component(first) && result.size() + first.size() < PATH_MAX) {
            auto listing = kept_folder_listing(result.empty() ? "." : result);
            if (listing && listing->answers_lookups() && !listing->has(first) &&
                listing->smallest_with_folded(folded_name(first)).empty()) {
                // A name or path over the system's limits fails with a different error from
                // ENOENT, so its absence is not reported as known.
                missing->known = first.size() <= NAME_MAX && path.size() < PATH_MAX;
                // Something follows the missing component, so a folder is what is missing:
                // "data/a.txt" without "data" reports a missing path, a bare "a.txt" a missing
                // file.
                missing->folder_missing = end < path.size();
                return path;
            }
        }
    }
    // A folder that exists as spelt needs no walk: every folder on its way
    // exists as spelt too, so only the last component is looked for (the
    // usual case of a file about to be made in a known folder).
    // A kept listing of that folder, valid, says it exists (stat of it
    // succeeded) and serves the lookup of the last component.
    bool known_missing = false; // the next candidate is the whole path, found missing above
    std::shared_ptr<const FolderListing> folder_listing;
    const size_t slash = path.find_last_of('/');
    // Leaves out names directly under the root, whose folder needs no check, and paths that end in
    // a slash, which have no last component to look for.
    if (slash != std::string::npos && slash > 0 && slash + 1 < path.size()) {
        const std::string folder = path.substr(0, slash);
        // The slash is added because the walk below asks for folders in that form, and listings
        // are kept by the exact string. Without it the two would not share an entry.
        if (kept)
            folder_listing = kept_folder_listing(folder + '/');
        if (folder_listing || exists(folder)) {
            result = folder + '/';
            pos = slash + 1;
            known_missing = true;
        }
    }
    bool searching = true;
    bool matched_last = false; // the last component was found by its folded name
    // The bound includes the end of the path so that a trailing slash gives one last empty
    // component: "a/" comes out as "a/", not shortened.
    while (pos <= path.size()) {
        size_t end = path.find('/', pos);
        if (end == std::string::npos)
            end = path.size();
        std::string component = path.substr(pos, end - pos);
        std::string candidate = result + component;
        const bool last = end == path.size();
        if (searching && plain_component(component)) {
            const std::string folder = result.empty() ? "." : result;
            std::shared_ptr<const FolderListing> listing;
            bool present = false;
            // The lookup at the top already found the whole path missing, so no second lstat is
            // made. The listing may be null here; the search below then gets one itself or reads
            // the folder.
            if (known_missing && last) {
                listing = folder_listing;
                present = false;
            } else if (kept && candidate.size() < PATH_MAX && (listing = kept_folder_listing(folder)) &&
                       listing->answers_lookups()) {
                present = listing->has(component);
            } else {
                present = exists(candidate);
            }
            if (!present) {
                // The kept way may read the folder once and store its listing for later calls; the
                // plain way reads the folder anew each time. Both give an empty string when
                // nothing matches.
                const std::string best = kept ? smallest_folded_in(folder, component, listing.get())
                                              : scan_for_folded(folder, component);
                if (best.empty()) {
                    // Nothing can exist below a missing component, so the remaining ones are
                    // appended without being looked up.
                    searching = false;
                    // A listing that answers lookups lacks the name: so does the folder.
                    if (listing && listing->answers_lookups() && !listing->has(component) &&
                        component.size() <= NAME_MAX) {
                        missing->known = true;
                        missing->folder_missing = end < path.size();
                    }
                } else {
                    // When several names fold alike, the smallest in byte order is taken, so the
                    // answer does not depend on directory order: "readme" finds "README" before
                    // "Readme".
                    candidate = result + best;
                    matched_last = last;
                }
            }
        }
        result = candidate;
        if (end < path.size())
            result += '/';
        pos = end + 1;
    }
    // Otherwise the result was not looked at as a whole: a folder on the way
    // was matched by its folded name and the rest was found as spelt.
    found = matched_last || (searching && result != path && exists(result));
    // Matched names can make the result longer or shorter than the path given, so the length is
    // tested again on the final string before absence is claimed.
    if (result.size() >= PATH_MAX)
        missing->known = false;
    return result;
}

namespace {

// A name in plain ASCII, as nearly every path the game opens is, reads the
// same in the code page as in UTF-8, so it is taken as it is rather than
// converted through wide characters.
std::string utf8_of_ansi(const char* ansi_name)
{
    // A null name becomes an empty one, which resolve_path returns unchanged with found false.
    // Callers then need only test for an empty path.
    if (!ansi_name)
        return std::string();
    const char* end = ansi_name;
    while (*end && !(static_cast<unsigned char>(*end) & 0x80))
        ++end;
    // The loop stops early at the first byte outside ASCII, and the whole name is then converted
    // from its start.
    return *end ? ansi_to_utf8(ansi_name) : std::string(ansi_name, end);
}

} // namespace

// Takes a name already in UTF-8, as FindFirstFileA has after splitting its pattern; sending it
// through the code page conversion again would garble letters outside ASCII.
std::string native_path_utf8(const std::string& utf8_name)
{
    bool found = false;
    return resolve_path(utf8_name, found);
}

std::string native_path(const char* ansi_name)
{
    bool found = false;
    return resolve_path(utf8_of_ansi(ansi_name), found);
}

// The extra result tells callers whether the file was there before they act, which the path alone
// cannot say since one is returned for missing files too.
std::string native_path(const char* ansi_name, bool& found)
{
    return resolve_path(utf8_of_ansi(ansi_name), found);
}

// Counts steps of 100 nanoseconds and drops the remainder: 1 second and 250 nanoseconds after 1970
// began gives 116444736010000002.
FILETIME to_file_time(int64_t seconds, long nanoseconds)
{
    // 1601-01-01 lies 11644473600 seconds before 1970-01-01.
    uint64_t ticks = static_cast<uint64_t>(seconds + 11644473600LL) * 10000000ULL +
                     static_cast<uint64_t>(nanoseconds / 100);
    return FILETIME{static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
}

} // namespace platform

using platform::native_path;

// The order matters: resolve the name, open without truncating, turn folders away, take the locks,
// and only then empty the file. From the open on, each failure path closes the descriptor; on
// success the returned FileObject owns it.
HANDLE CreateFileA(LPCSTR name, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES, DWORD creation,
                   DWORD flags_and_attributes, HANDLE)
{
    if (!name || !*name) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    bool reading = (access & GENERIC_READ) != 0;
    bool writing = (access & GENERIC_WRITE) != 0;
    // Access with neither bit set still needs a descriptor, and gets a read-only one.
    int flags = O_CLOEXEC | (writing ? (reading ? O_RDWR : O_WRONLY) : O_RDONLY);
    switch (creation) {
    // O_EXCL makes the open fail if the name is taken. Since the path was resolved first, "A.txt"
    // is also refused when "a.txt" is there.
    case CREATE_NEW:
        flags |= O_CREAT | O_EXCL;
        break;
    case CREATE_ALWAYS:
        flags |= O_CREAT | (writing ? O_TRUNC : 0);
        break;
    case OPEN_EXISTING:
        break;
    case OPEN_ALWAYS:
        flags |= O_CREAT;
        break;
    case TRUNCATE_EXISTING:
        // Emptying a file needs a descriptor open for writing, so this combination is refused
        // before anything is opened.
        if (!writing) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return INVALID_HANDLE_VALUE;
        }
        flags |= O_TRUNC;
        break;
    default:
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    // Truncation waits until the share check below has passed, so a writer
    // refused by a share-read hold leaves the file untouched.
    const bool truncate = (flags & O_TRUNC) != 0;
    flags &= ~O_TRUNC;
    // Must be learned before the open, because O_CREAT may make the file and hide whether it was
    // new.
    bool existed = false;
    std::string path = platform::native_path(name, existed);
    // These bits, reduced by the umask, apply only if the open creates the file. A new file made
    // 0444 can still be written through this handle.
    mode_t permissions = (flags_and_attributes & FILE_ATTRIBUTE_READONLY) ? 0444 : 0666;
    int fd;
    do
        fd = ::open(path.c_str(), flags, permissions);
    while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        platform::set_error_for(errno, path);
        return INVALID_HANDLE_VALUE;
    }
    struct stat st;
    // Opening a folder for reading succeeds on POSIX, so it has to be recognised and refused here.
    if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        ::close(fd);
        SetLastError(ERROR_ACCESS_DENIED);
        return INVALID_HANDLE_VALUE;
    }
    // Share modes as advisory locks: a reader that does not share writing
    // holds a shared lock for as long as its handle is open, and a writer
    // that finds such a hold is refused as Windows refuses it. Only
    // processes that open files through this layer (or flock) honour it.
    if (reading && !writing && !(share & FILE_SHARE_WRITE))
        ::flock(fd, LOCK_SH | LOCK_NB);
    if (writing) {
        // An exclusive lock can be had only if no other open descriptor holds any lock, which
        // makes it the test for another holder. LOCK_NB refuses at once instead of waiting. Other
        // errors, as from a file system without locks, do not stop the open.
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
            ::close(fd);
            SetLastError(ERROR_SHARING_VIOLATION);
            return INVALID_HANDLE_VALUE;
        }
        // A writer that does not share writing holds the file as such a
        // reader does: a second writer, a rename or a delete is refused
        // while it is open (a running program's log stays its own).
        if (!(share & FILE_SHARE_WRITE))
            ::flock(fd, LOCK_SH | LOCK_NB);
        else
            ::flock(fd, LOCK_UN);
    }
    if (truncate && ::ftruncate(fd, 0) != 0) {
        platform::set_last_error_from_errno(errno);
        ::close(fd);
        return INVALID_HANDLE_VALUE;
    }
    // ERROR_ALREADY_EXISTS accompanies a valid handle here: it tells the caller that the file was
    // opened rather than created.
    SetLastError(existed && (creation == CREATE_ALWAYS || creation == OPEN_ALWAYS) ? ERROR_ALREADY_EXISTS
                                                                                   : ERROR_SUCCESS);
    return new platform::FileObject(fd);
}

BOOL ReadFile(HANDLE file, LPVOID buffer, DWORD count, LPDWORD read, LPOVERLAPPED overlapped)
{
    // Cleared first, so every failure below reports zero bytes.
    if (read)
        *read = 0;
    platform::FileObject* f = platform::file_object(file);
    if (!f)
        return FALSE;
    // Transfers are synchronous only, so an OVERLAPPED is refused. A null buffer is accepted when
    // nothing is to be transferred.
    if (overlapped || (!buffer && count > 0)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    ssize_t n;
    do
        n = ::read(f->fd, buffer, count);
    while (n < 0 && errno == EINTR);
    if (n < 0) {
        platform::set_last_error_from_errno(errno);
        return FALSE;
    }
    // At the end of the file this stores 0 and the call still succeeds, which is how a caller
    // notices the end.
    if (read)
        *read = static_cast<DWORD>(n);
    return TRUE;
}

// Repeats until everything is written: if 60 of 100 bytes are taken, the next write offers 40 from
// offset 60. On failure the count already written is still reported, since those bytes are in the
// file.
BOOL WriteFile(HANDLE file, LPCVOID buffer, DWORD count, LPDWORD written, LPOVERLAPPED overlapped)
{
    if (written)
        *written = 0;
    platform::FileObject* f = platform::file_object(file);
    if (!f)
        return FALSE;
    if (overlapped || (!buffer && count > 0)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const char* bytes = static_cast<const char*>(buffer);
    DWORD done = 0;
    while (done < count) {
        ssize_t n = ::write(f->fd, bytes + done, count - done);
        if (n < 0 && errno == EINTR)
            continue;
        // A write that takes nothing sets no errno, so it is reported as a full disk; trying again
        // could loop forever.
        if (n <= 0) {
            platform::set_last_error_from_errno(n < 0 ? errno : ENOSPC);
            if (written)
                *written = done;
            return FALSE;
        }
        done += static_cast<DWORD>(n);
    }
    if (written)
        *written = done;
    return TRUE;
}

BOOL SetFilePointerEx(HANDLE file, LARGE_INTEGER distance, LARGE_INTEGER* new_position, DWORD method)
{
    platform::FileObject* f = platform::file_object(file);
    if (!f)
        return FALSE;
    // An unknown method gives -1, which no whence constant uses, and is refused before the
    // descriptor is touched.
    int whence = method == FILE_BEGIN     ? SEEK_SET
                 : method == FILE_CURRENT ? SEEK_CUR
                 : method == FILE_END     ? SEEK_END
                                          : -1;
    if (whence < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    off_t position = ::lseek(f->fd, static_cast<off_t>(distance.QuadPart), whence);
    if (position < 0) {
        // lseek refuses a negative result without moving.
        SetLastError(errno == EINVAL ? ERROR_NEGATIVE_SEEK : platform::error_from_errno(errno));
        return FALSE;
    }
    if (new_position)
        new_position->QuadPart = position;
    // SetFilePointer can return a low half that looks like its failure value. Clearing the last
    // error lets its caller tell the two apart.
    SetLastError(ERROR_SUCCESS);
    return TRUE;
}

// Without a high half the distance is signed 32-bit, so a low half of 0x80000000 moves back
// 2147483648 bytes. With a high half of 0 the same bits move forward by that much: both halves are
// made unsigned before joining, so the low one's sign does not spread upward.
DWORD SetFilePointer(HANDLE file, LONG distance, PLONG distance_high, DWORD method)
{
    LARGE_INTEGER move;
    move.QuadPart =
        distance_high
            ? static_cast<LONGLONG>((static_cast<uint64_t>(static_cast<uint32_t>(*distance_high)) << 32) |
                                    static_cast<uint32_t>(distance))
            : distance;
    LARGE_INTEGER position;
    if (!SetFilePointerEx(file, move, &position, method))
        return INVALID_SET_FILE_POINTER;
    if (distance_high)
        *distance_high = position.u.HighPart;
    return position.u.LowPart;
}

// Seeking by 0 only reads the current position. At position 10 a file of 100 bytes loses its last
// 90; at position 200 it grows, and the added bytes read as zero.
BOOL SetEndOfFile(HANDLE file)
{
    platform::FileObject* f = platform::file_object(file);
    if (!f)
        return FALSE;
    off_t position = ::lseek(f->fd, 0, SEEK_CUR);
    if (position < 0 || ::ftruncate(f->fd, position) != 0) {
        platform::set_last_error_from_errno(errno);
        return FALSE;
    }
    return TRUE;
}

BOOL GetFileSizeEx(HANDLE file, LARGE_INTEGER* size)
{
    platform::FileObject* f = platform::file_object(file);
    if (!f)
        return FALSE;
    struct stat st;
    if (::fstat(f->fd, &st) != 0) {
        platform::set_last_error_from_errno(errno);
        return FALSE;
    }
    if (size)
        size->QuadPart = st.st_size;
    return TRUE;
}

DWORD GetFileSize(HANDLE file, LPDWORD size_high)
{
    LARGE_INTEGER size;
    if (!GetFileSizeEx(file, &size))
        return INVALID_FILE_SIZE;
    if (size_high)
        *size_high = static_cast<DWORD>(size.u.HighPart);
    // A size whose low half is 0xFFFFFFFF looks like INVALID_FILE_SIZE; the cleared error marks it
    // as a real size.
    SetLastError(ERROR_SUCCESS);
    return size.u.LowPart;
}

BOOL FlushFileBuffers(HANDLE file)
{
    platform::FileObject* f = platform::file_object(file);
    if (!f)
        return FALSE;
    // fsync gives EINVAL for descriptors that cannot be synchronised, such as pipes. There is
    // nothing to flush then, so the call succeeds.
    if (::fsync(f->fd) != 0 && errno != EINVAL) {
        platform::set_last_error_from_errno(errno);
        return FALSE;
    }
    return TRUE;
}

// Accepts a handle of any kind, and the virtual destructor does the rest. For a file that closes
// the descriptor, which also releases its flock hold.
BOOL CloseHandle(HANDLE handle)
{
    platform::KernelObject* object = platform::any_kernel_object(handle);
    if (!object)
        return FALSE;
    delete object;
    return TRUE;
}

DWORD GetFileAttributesA(LPCSTR name)
{
    bool found = false;
    platform::KnownMissing missing;
    std::string path =
        platform::resolve_path(platform::utf8_of_ansi(name), found, platform::FolderLookup::kept, &missing);
    // The last error is already set when this returns true, so neither a stat nor a look at the
    // parent folder is made.
    if (platform::answer_known_missing(missing))
        return INVALID_FILE_ATTRIBUTES;
    struct stat st;
    // stat follows links, so the attributes are the target's, while the hidden test uses the
    // link's own name. An empty path makes no system call, so errno would be stale and ENOENT is
    // given instead.
    if (path.empty() || ::stat(path.c_str(), &st) != 0) {
        platform::set_error_for(path.empty() ? ENOENT : errno, path);
        return INVALID_FILE_ATTRIBUTES;
    }
    return platform::attributes_of(st, path);
}

// Level and pointer are checked before the name is resolved, and info is written only on success.
BOOL GetFileAttributesExA(LPCSTR name, GET_FILEEX_INFO_LEVELS level, LPVOID info)
{
    if (level != GetFileExInfoStandard || !info) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    bool found = false;
    platform::KnownMissing missing;
    std::string path =
        platform::resolve_path(platform::utf8_of_ansi(name), found, platform::FolderLookup::kept, &missing);
    if (platform::answer_known_missing(missing))
        return FALSE;
    struct stat st;
    if (path.empty() || ::stat(path.c_str(), &st) != 0) {
        platform::set_error_for(path.empty() ? ENOENT : errno, path);
        return FALSE;
    }
    platform::fill_attribute_data(st, path, *static_cast<WIN32_FILE_ATTRIBUTE_DATA*>(info));
    return TRUE;
}

BOOL SetFileAttributesA(LPCSTR name, DWORD attributes)
{
    std::string path = native_path(name);
    struct stat st;
    if (path.empty() || ::stat(path.c_str(), &st) != 0) {
        platform::set_error_for(path.empty() ? ENOENT : errno, path);
        return FALSE;
    }
    mode_t mode = st.st_mode & 07777;
    // Read-only clears all three write bits, but removing it gives back only the owner's: 0664
    // becomes 0444 and then 0644. Other attributes have no effect.
    mode = (attributes & FILE_ATTRIBUTE_READONLY) ? (mode & ~mode_t(0222)) : (mode | S_IWUSR);
    if (::chmod(path.c_str(), mode) != 0) {
        platform::set_last_error_from_errno(errno);
        return FALSE;
    }
    return TRUE;
}

namespace platform {

// Whether a handle of this layer (or an flock) holds the file against
// writing, renaming and deleting; a file that cannot be opened to look is
// not held.
bool file_held(const std::string& path)
{
    int fd;
    // O_NONBLOCK keeps the open of a FIFO from waiting for a partner. O_NOFOLLOW makes a link fail
    // to open and so count as not held, which fits because unlink and rename act on the link
    // itself.
    do
        fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW);
    while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return false;
    struct stat st;
    bool held = false;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        // flock belongs to the open file description, so this fresh descriptor conflicts even with
        // a handle of the same process. A lock won here was only a test and is dropped at once.
        held = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
        if (!held)
            ::flock(fd, LOCK_UN);
    }
    ::close(fd);
    return held;
}

} // namespace platform

BOOL DeleteFileA(LPCSTR name)
{
    std::string path = native_path(name);
    struct stat st;
    // lstat, because unlink removes a link and not the file it leads to.
    if (path.empty() || ::lstat(path.c_str(), &st) != 0) {
        platform::set_error_for(path.empty() ? ENOENT : errno, path);
        return FALSE;
    }
    // Windows refuses folders and read-only files.
    if (S_ISDIR(st.st_mode) || (!S_ISLNK(st.st_mode) && !(st.st_mode & S_IWUSR))) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    // unlink would succeed on a file that others have open, so the hold has to be asked about
    // first.
    if (platform::file_held(path)) {
        SetLastError(ERROR_SHARING_VIOLATION);
        return FALSE;
    }
    if (::unlink(path.c_str()) != 0) {
        platform::set_last_error_from_errno(errno);
        return FALSE;
    }
    return TRUE;
}

BOOL MoveFileExA(LPCSTR from, LPCSTR to, DWORD flags)
{
    bool source_found = false;
    bool target_found = false;
    std::string source = platform::native_path(from, source_found);
    std::string target = platform::native_path(to, target_found);
    // A path comes back even for a missing source, so only source_found shows that there is
    // something to move.
    if (source.empty() || !source_found) {
        platform::set_error_for(ENOENT, source);
        return FALSE;
    }
    if (target.empty()) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return FALSE;
    }
    // rename replaces an existing target without asking, so the refusal must come before it. A
    // target that resolves to the source itself is let through.
    if (target_found && target != source) {
        if (!(flags & MOVEFILE_REPLACE_EXISTING)) {
            SetLastError(ERROR_ALREADY_EXISTS);
            return FALSE;
        }
    }
    if (platform::file_held(source)) {
        SetLastError(ERROR_SHARING_VIOLATION);
        return FALSE;
    }
    if (::rename(source.c_str(), target.c_str()) == 0)
        return TRUE;
    // rename cannot cross file systems. The copy must have succeeded in full before the source is
    // removed.
    if (errno == EXDEV && (flags & MOVEFILE_COPY_ALLOWED)) {
        if (platform::copy_file_contents(source, target) && ::unlink(source.c_str()) == 0)
            return TRUE;
    }
    // errno is from the rename, or from the copy or unlink that followed it. The target's folder
    // decides between a missing path and a missing file.
    platform::set_error_for(errno, target);
    return FALSE;
}

// The new name comes first and the existing file second. Both are resolved by case, so a new name
// that differs from a present one only in case is reported as taken.
BOOL CreateHardLinkA(LPCSTR name, LPCSTR existing, LPSECURITY_ATTRIBUTES)
{
    const std::string target = native_path(name);
    const std::string source = native_path(existing);
    struct stat st;
    if (source.empty() || ::stat(source.c_str(), &st) != 0) {
        platform::set_error_for(source.empty() ? ENOENT : errno, source);
        return FALSE;
    }
    if (S_ISDIR(st.st_mode)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    if (target.empty()) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return FALSE;
    }
    if (::link(source.c_str(), target.c_str()) != 0) {
        if (errno == EEXIST)
            SetLastError(ERROR_ALREADY_EXISTS);
        else
            platform::set_error_for(errno, target);
        return FALSE;
    }
    return TRUE;
}

// MOVEFILE_REPLACE_EXISTING is not passed, so an existing target makes the move fail.
BOOL MoveFileA(LPCSTR from, LPCSTR to)
{
    return MoveFileExA(from, to, MOVEFILE_COPY_ALLOWED);
}

BOOL CreateDirectoryA(LPCSTR name, LPSECURITY_ATTRIBUTES)
{
    std::string path = native_path(name);
    if (path.empty() || ::mkdir(path.c_str(), 0777) != 0) {
        // mkdir makes one level only; when the parent is missing too, set_error_for turns ENOENT
        // into ERROR_PATH_NOT_FOUND.
        platform::set_error_for(path.empty() ? ENOENT : errno, path);
        return FALSE;
    }
    return TRUE;
}

BOOL RemoveDirectoryA(LPCSTR name)
{
    std::string path = native_path(name);
    if (path.empty() || ::rmdir(path.c_str()) != 0) {
        int error = path.empty() ? ENOENT : errno;
        if (error == ENOTDIR)
            SetLastError(ERROR_DIRECTORY);
        else if (error == EEXIST)
            SetLastError(ERROR_DIR_NOT_EMPTY);
        else
            platform::set_error_for(error, path);
        return FALSE;
    }
    return TRUE;
}

HANDLE FindFirstFileA(LPCSTR pattern, LPWIN32_FIND_DATAA data)
{
    std::string full = pattern ? platform::ansi_to_utf8(pattern) : std::string();
    std::replace(full.begin(), full.end(), '\\', '/');
    size_t slash = full.find_last_of('/');
    std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : full.substr(0, slash);
    std::string mask = slash == std::string::npos ? full : full.substr(slash + 1);
    if (mask.empty()) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    // Only the folder is resolved on disk; the mask is matched against folded names below, which
    // already ignores case.
    folder = platform::native_path_utf8(folder);
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) {
        SetLastError(errno == ENOTDIR || errno == ENOENT ? ERROR_PATH_NOT_FOUND
                                                         : platform::error_from_errno(errno));
        return INVALID_HANDLE_VALUE;
    }
    std::wstring want = platform::folded_name(mask);
    std::vector<std::pair<std::wstring, WIN32_FIND_DATAA>> found;
    while (struct dirent* e = ::readdir(dir)) {
        std::string name = e->d_name;
        std::wstring key = platform::folded_name(name);
        if (!platform::pattern_matches(want, key))
            continue;
        std::string ansi = platform::utf8_to_ansi_path(name);
        // cFileName holds MAX_PATH bytes including the terminator. The length is measured after
        // conversion, and a name that does not fit is left out rather than cut short.
        if (ansi.size() >= MAX_PATH)
            continue;
        std::string path = folder + "/" + name;
        struct stat st;
        // Passes over an entry removed since readdir returned it, or a link whose target is gone.
        if (::stat(path.c_str(), &st) != 0)
            continue;
        WIN32_FIND_DATAA d = {};
        WIN32_FILE_ATTRIBUTE_DATA a;
        platform::fill_attribute_data(st, path, a);
        d.dwFileAttributes = a.dwFileAttributes;
        d.ftCreationTime = a.ftCreationTime;
        d.ftLastAccessTime = a.ftLastAccessTime;
        d.ftLastWriteTime = a.ftLastWriteTime;
        d.nFileSizeHigh = a.nFileSizeHigh;
        d.nFileSizeLow = a.nFileSizeLow;
        std::memcpy(d.cFileName, ansi.c_str(), ansi.size() + 1);
        found.emplace_back(key, d);
    }
    ::closedir(dir);
    if (found.empty()) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    // A fixed order, as the game's own file system gives, instead of directory order.
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
        return a.first != b.first ? a.first < b.first
                                  : std::strcmp(a.second.cFileName, b.second.cFileName) < 0;
    });
    // Made only once there is a match, so entry 0 exists and no failure path has an object to
    // delete.
    auto* search = new platform::FindObject;
    for (auto& f : found)
        search->entries.push_back(f.second);
    if (data)
        *data = search->entries[0];
    search->next = 1;
    SetLastError(ERROR_SUCCESS);
    return search;
}

// With three entries the first call here gives entry 1, the second entry 2, and the third fails.
// The index then stays put, so further calls fail the same way.
BOOL FindNextFileA(HANDLE search, LPWIN32_FIND_DATAA data)
{
    auto* s = static_cast<platform::FindObject*>(
        platform::kernel_object(search, platform::KernelObject::Kind::find));
    if (!s)
        return FALSE;
    if (s->next >= s->entries.size()) {
        SetLastError(ERROR_NO_MORE_FILES);
        return FALSE;
    }
    if (data)
        *data = s->entries[s->next];
    ++s->next;
    return TRUE;
}

// Takes search handles only, where CloseHandle takes any kind.
BOOL FindClose(HANDLE search)
{
    platform::KernelObject* s = platform::kernel_object(search, platform::KernelObject::Kind::find);
    if (!s)
        return FALSE;
    delete s;
    return TRUE;
}

DWORD GetTempPathA(DWORD size, LPSTR buffer)
{
    const char* env = std::getenv("TMPDIR");
    // An unset or empty TMPDIR falls back to "/tmp", so the path is never empty and back() below
    // is valid. The slash added there lets callers append a file name directly.
    std::string path = env && *env ? env : "/tmp";
    if (path.back() != '/')
        path += '/';
    return platform::deliver_path(platform::utf8_to_ansi_path(path), size, buffer);
}

// Zero means failure; any other result follows the size protocol of deliver_path.
DWORD GetCurrentDirectoryA(DWORD size, LPSTR buffer)
{
    char cwd[PATH_MAX];
    if (!::getcwd(cwd, sizeof cwd)) {
        platform::set_last_error_from_errno(errno);
        return 0;
    }
    return platform::deliver_path(platform::utf8_to_ansi_path(cwd), size, buffer);
}
