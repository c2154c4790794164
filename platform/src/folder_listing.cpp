#include "folder_listing.h"

#include "win/text.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <ctime>
#include <mutex>
#include <unordered_map>

namespace platform {
namespace {

// Case folding for the letters the game's names use: Latin and Cyrillic.
wchar_t fold_letter(wchar_t c)
{
    if (c >= L'A' && c <= L'Z')
        return c + 32;
    if (c >= 0x0410 && c <= 0x042F)
        return c + 0x20;
    if (c >= 0x0400 && c <= 0x040F)
        return c + 0x50;
    if (c == 0x0490)
        return 0x0491;
    return c;
}

// What identifies a folder's state: a name made, removed or renamed in it
// changes its modification and change times (and, on some file systems, its
// size); another folder at the same path has another device or inode.
struct FolderStamp
{
    dev_t device = 0;
    ino_t inode = 0;
    timespec modified = {};
    timespec changed = {};
    off_t size = 0;

    FolderStamp() = default;
    explicit FolderStamp(const struct stat& st)
        : device(st.st_dev), inode(st.st_ino), modified(st.st_mtim), changed(st.st_ctim), size(st.st_size)
    {
    }
    bool operator==(const FolderStamp& o) const
    {
        return device == o.device && inode == o.inode && modified.tv_sec == o.modified.tv_sec &&
               modified.tv_nsec == o.modified.tv_nsec && changed.tv_sec == o.changed.tv_sec &&
               changed.tv_nsec == o.changed.tv_nsec && size == o.size;
    }
};

// A file system stamps times from a clock that may be as coarse as two
// seconds: two changes that close together can leave one stamp. A listing
// read that soon after the folder's last change may miss a change the stamp
// does not show, so it is not kept. Once the stamp is older, any later change
// gives a later one.
constexpr time_t settle_seconds = 3;

std::atomic<bool> keep_unsettled{false};

bool settled(const FolderStamp& stamp, const timespec& read_at)
{
    if (keep_unsettled.load(std::memory_order_relaxed))
        return true;
    const time_t last_change = std::max(stamp.modified.tv_sec, stamp.changed.tv_sec);
    return last_change + settle_seconds < read_at.tv_sec;
}

struct Kept
{
    FolderStamp stamp;
    std::shared_ptr<const FolderListing> listing;
    size_t names;
};

// Bounded: past either limit every kept listing is dropped (the game looks
// through a few dozen folders, so this is a guard, not a policy).
constexpr size_t max_folders = 512;
constexpr size_t max_names = 1 << 17;

struct Store
{
    std::mutex mutex;
    std::unordered_map<std::string, Kept> by_folder;
    size_t names = 0;
    std::atomic<uint64_t> reads{0};
};

Store& store()
{
    static Store* s = new Store; // never destroyed: resource threads may look up during exit
    return *s;
}

bool stat_folder(const std::string& folder, struct stat& st)
{
    return ::stat(folder.c_str(), &st) == 0;
}

// The same name with the case of its ASCII letters swapped; empty when it
// has none.
std::string case_swapped(const std::string& name)
{
    std::string swapped = name;
    bool any = false;
    for (char& c : swapped) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 32);
            any = true;
        } else if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c + 32);
            any = true;
        }
    }
    return any ? swapped : std::string();
}

} // namespace

std::wstring folded_name(const std::string& utf8)
{
    std::wstring w = utf8_to_wide(utf8);
    for (wchar_t& c : w)
        c = fold_letter(c);
    return w;
}

std::string FolderListing::smallest_with_folded(const std::wstring& want) const
{
    auto it = std::lower_bound(folded_.begin(), folded_.end(), want,
                               [](const auto& entry, const std::wstring& w) { return entry.first < w; });
    return it != folded_.end() && it->first == want ? it->second : std::string();
}

bool FolderListing::has(const std::string& name) const
{
    return std::binary_search(names_.begin(), names_.end(), name);
}

std::shared_ptr<const FolderListing> read_folder_listing(const std::string& folder, bool keep)
{
    Store& s = store();
    timespec read_at = {};
    ::clock_gettime(CLOCK_REALTIME, &read_at);
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return nullptr;
    s.reads.fetch_add(1, std::memory_order_relaxed);
    // Stamped before reading: a change made meanwhile shows in a later stamp.
    struct stat st;
    const bool stamped = ::fstat(::dirfd(dir), &st) == 0;
    auto listing = std::make_shared<FolderListing>();
    while (struct dirent* e = ::readdir(dir))
        listing->names_.emplace_back(e->d_name);
    std::sort(listing->names_.begin(), listing->names_.end());
    listing->folded_.reserve(listing->names_.size());
    for (const std::string& name : listing->names_)
        listing->folded_.emplace_back(folded_name(name), name);
    // Stable: of the names with one folded form the smallest comes first.
    std::stable_sort(listing->folded_.begin(), listing->folded_.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    listing->folded_.erase(std::unique(listing->folded_.begin(), listing->folded_.end(),
                                       [](const auto& a, const auto& b) { return a.first == b.first; }),
                           listing->folded_.end());
    // Whether lookups in the folder find exactly the names listed: asking
    // for a listed name with its letters' case swapped, when that is not
    // listed too, must fail for want of the name (not of permission). A
    // folder with nothing but "." and ".." has no name to find.
    bool plain = true;
    for (const std::string& name : listing->names_) {
        if (name == "." || name == "..")
            continue;
        plain = false;
        const std::string swapped = case_swapped(name);
        if (swapped.empty() || listing->has(swapped))
            continue;
        struct stat ignored;
        listing->answers_lookups_ =
            ::fstatat(::dirfd(dir), swapped.c_str(), &ignored, AT_SYMLINK_NOFOLLOW) != 0 && errno == ENOENT;
        break;
    }
    if (plain)
        listing->answers_lookups_ = true;
    ::closedir(dir);

    if (keep) {
        const size_t names = listing->names_.size();
        std::lock_guard<std::mutex> lock(s.mutex);
        auto it = s.by_folder.find(folder);
        if (it != s.by_folder.end()) {
            s.names -= it->second.names;
            s.by_folder.erase(it);
        }
        if (stamped && settled(FolderStamp(st), read_at) && names <= max_names) {
            if (s.by_folder.size() >= max_folders || s.names + names > max_names) {
                s.by_folder.clear();
                s.names = 0;
            }
            s.by_folder.emplace(folder, Kept{FolderStamp(st), listing, names});
            s.names += names;
        }
    }
    return listing;
}

std::shared_ptr<const FolderListing> kept_folder_listing(const std::string& folder)
{
    Store& s = store();
    std::shared_ptr<const FolderListing> listing;
    FolderStamp stamp;
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        auto it = s.by_folder.find(folder);
        if (it == s.by_folder.end())
            return nullptr;
        listing = it->second.listing;
        stamp = it->second.stamp;
    }
    struct stat st;
    if (!stat_folder(folder, st) || !(FolderStamp(st) == stamp))
        return nullptr;
    return listing;
}

std::shared_ptr<const FolderListing> folder_listing(const std::string& folder)
{
    if (auto listing = kept_folder_listing(folder))
        return listing;
    return read_folder_listing(folder, true);
}

uint64_t folder_listing_reads()
{
    return store().reads.load(std::memory_order_relaxed);
}

void keep_unsettled_folder_listings(bool keep)
{
    keep_unsettled.store(keep, std::memory_order_relaxed);
}

void forget_folder_listings()
{
    Store& s = store();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.by_folder.clear();
    s.names = 0;
}

} // namespace platform
