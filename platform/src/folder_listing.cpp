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

// A file system stamps times from a clock coarser than its stamps: two
// changes close together can leave one stamp. A listing read that soon after
// the folder's last change may miss a change the stamp does not show, so it
// is not kept; once the stamp is older, any later change gives a later one.
// Stamps with nanoseconds come from the kernel's clock, which ticks at least
// every ten milliseconds; whole seconds may be as coarse as two (FAT).
std::atomic<bool> keep_unsettled{false};

bool settled(const FolderStamp& stamp, const timespec& read_at)
{
    if (keep_unsettled.load(std::memory_order_relaxed))
        return true;
    auto later = [](const timespec& a, const timespec& b) {
        return a.tv_sec != b.tv_sec ? (a.tv_sec > b.tv_sec ? a : b) : (a.tv_nsec > b.tv_nsec ? a : b);
    };
    const timespec last = later(stamp.modified, stamp.changed);
    const bool fine = stamp.modified.tv_nsec != 0 && stamp.changed.tv_nsec != 0;
    const int64_t margin_ns = fine ? 100'000'000 : 3'000'000'000;
    const int64_t since_ns = (static_cast<int64_t>(read_at.tv_sec) - last.tv_sec) * 1'000'000'000 +
                             (read_at.tv_nsec - last.tv_nsec);
    return since_ns > margin_ns;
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

char ascii_lower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
}

bool is_ascii(const std::string& text)
{
    for (char c : text)
        if (static_cast<unsigned char>(c) & 0x80)
            return false;
    return true;
}

// Whether a folder entry names the component wanted, whose folded form is
// want. Two plain ASCII names, nearly every name the game looks up, fold
// alike exactly when they match letter by letter with A-Z taken as a-z:
// that is compared in place, without converting every entry of the folder.
bool same_folded(const std::string& name, const std::string& component, bool component_ascii,
                 const std::wstring& want)
{
    if (!component_ascii || !is_ascii(name))
        return folded_name(name) == want;
    if (name.size() != component.size())
        return false;
    for (size_t i = 0; i < name.size(); ++i)
        if (ascii_lower(name[i]) != ascii_lower(component[i]))
            return false;
    return true;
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

std::shared_ptr<const FolderListing> listing_of(DIR* dir)
{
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
    return listing;
}

namespace {

// The plain way over an open folder.
std::string scan_open_folder(DIR* dir, const std::string& component)
{
    std::string best;
    const std::wstring want = folded_name(component);
    const bool component_ascii = is_ascii(component);
    while (struct dirent* e = ::readdir(dir)) {
        std::string name = e->d_name;
        if (same_folded(name, component, component_ascii, want) && (best.empty() || name < best))
            best = name;
    }
    return best;
}

void keep(const std::string& folder, const FolderStamp* stamp, std::shared_ptr<const FolderListing> listing)
{
    Store& s = store();
    const size_t names = listing ? listing->names() : 0;
    std::lock_guard<std::mutex> lock(s.mutex);
    auto it = s.by_folder.find(folder);
    if (it != s.by_folder.end()) {
        s.names -= it->second.names;
        s.by_folder.erase(it);
    }
    if (!stamp || !listing || names > max_names)
        return;
    if (s.by_folder.size() >= max_folders || s.names + names > max_names) {
        s.by_folder.clear();
        s.names = 0;
    }
    s.by_folder.emplace(folder, Kept{*stamp, std::move(listing), names});
    s.names += names;
}

} // namespace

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
    if (::stat(folder.c_str(), &st) != 0 || !(FolderStamp(st) == stamp))
        return nullptr;
    return listing;
}

std::string smallest_folded_in(const std::string& folder, const std::string& component,
                               const FolderListing* listing)
{
    if (listing)
        return listing->smallest_with_folded(folded_name(component));
    if (auto kept = kept_folder_listing(folder))
        return kept->smallest_with_folded(folded_name(component));
    Store& s = store();
    timespec read_at = {};
    ::clock_gettime(CLOCK_REALTIME, &read_at);
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return std::string();
    s.reads.fetch_add(1, std::memory_order_relaxed);
    // Stamped before reading: a change made meanwhile shows in a later stamp.
    struct stat st;
    std::string best;
    if (::fstat(::dirfd(dir), &st) == 0 && settled(FolderStamp(st), read_at)) {
        auto read = listing_of(dir);
        best = read->smallest_with_folded(folded_name(component));
        const FolderStamp stamp(st);
        keep(folder, &stamp, std::move(read));
    } else {
        // Read as it changes: looked through once, as the plain way does.
        best = scan_open_folder(dir, component);
        keep(folder, nullptr, nullptr);
    }
    ::closedir(dir);
    return best;
}

std::string scan_for_folded(const std::string& folder, const std::string& component)
{
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return std::string();
    std::string best = scan_open_folder(dir, component);
    ::closedir(dir);
    return best;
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
