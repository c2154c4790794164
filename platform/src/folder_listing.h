#pragma once
// The names in a folder, kept between lookups of names that differ only in
// case. The game asks about many files that are not on disk (they live in
// archives, and a loose file overrides an archive's); each such question
// looked through a folder, most often the same one, entry by entry. A kept
// listing is checked against one stat of the folder before each use; a
// folder that changed a moment ago is looked through once and not kept (see
// folder_listing.cpp).

#include <dirent.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace platform {

// A name in the form two names have alike when they differ only in the case
// of Latin or Cyrillic letters.
std::wstring folded_name(const std::string& utf8);

class FolderListing
{
public:
    // The smallest of the names whose folded form is want's; empty if none.
    std::string smallest_with_folded(const std::wstring& want) const;
    bool has(const std::string& name) const;
    size_t names() const { return names_.size(); }
    // Whether the lack of a name here says that lstat of it in this folder
    // fails, and its presence that lstat succeeds: the folder is searched
    // and tells names apart by case (neither holds for a case-insensitive
    // file system, where lstat finds names this listing cannot).
    bool answers_lookups() const { return answers_lookups_; }

private:
    friend std::shared_ptr<const FolderListing> listing_of(DIR* dir);
    std::vector<std::string> names_;                           // sorted
    std::vector<std::pair<std::wstring, std::string>> folded_; // by folded form, smallest name each
    bool answers_lookups_ = false;
};

// A kept listing of folder (a path as opendir takes it) whose folder is
// unchanged since it was read; null otherwise (nothing is read).
std::shared_ptr<const FolderListing> kept_folder_listing(const std::string& folder);

// The smallest name in folder whose folded form is component's; empty if
// none or the folder cannot be read. Taken from listing when given (a kept
// one just checked), else from a kept listing, else from the folder, whose
// listing is then kept if it has settled.
std::string smallest_folded_in(const std::string& folder, const std::string& component,
                               const FolderListing* listing = nullptr);
// The same by the plain way: reading the folder entry by entry, keeping
// nothing.
std::string scan_for_folded(const std::string& folder, const std::string& component);

// For tests: how many folders were read; forgetting every kept listing;
// keeping listings however recently their folder changed (a test changes a
// folder and then sets its time apart, so that the change shows at once).
uint64_t folder_listing_reads();
void forget_folder_listings();
void keep_unsettled_folder_listings(bool keep);

// How resolve_path looks through a folder: by the kept listings, or by a
// fresh read of the folder each time (the plain way, which tests compare).
enum class FolderLookup
{
    kept,
    read
};
// What kept listings told of a path found missing: that a stat of it fails
// for want of a name (ENOENT), and whether its folder is missing too.
struct KnownMissing
{
    bool known = false;
    bool folder_missing = false;
};

// The path on disk for a Windows-style path: each missing component matched
// to the smallest name in its folder that differs from it only in case.
// found says whether the result exists.
std::string resolve_path(std::string path, bool& found, FolderLookup lookup = FolderLookup::kept,
                         KnownMissing* missing = nullptr);

} // namespace platform
