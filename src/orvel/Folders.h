#pragma once
// Folder chores: creating the folders of a path, removing a folder tree, the
// shell's special folders and searches over the entries matching a pattern.

#include <iterator>
#include <string>

#include "orvel/PathBuffer.h"
#include "windows.h"

namespace orvel {

// Creates the missing folders of the path's folder part (the last component
// counts as a file name unless the path ends with a separator); "." and ".."
// are walked but never created. False at the first folder that cannot be made.
bool create_directories(const std::string& path);
bool create_directories(const char* path);

// Removes a folder with everything in it (read-only files included); true
// when the folder itself is gone.
bool remove_directory_tree(const std::string& path);

// The shell's special folder (CSIDL_...) in its short form and the ANSI code
// page; the buffer stays empty when the shell fails.
void special_folder_path(PathBuffer& path, int folder);
// The user's application-data folder, made when missing; empty only when
// there is no such folder at all (no home folder).
void application_data_path(PathBuffer& path);

// The entries matching a pattern with wildcards, each with the pattern's
// folder part in front of its name. kinds: 1 folders, 2 files. The search is
// closed when the finder goes.
class FileFinder
{
public:
    enum Kinds : int
    {
        folders = 1,
        files = 2
    };

    FileFinder(const std::string& pattern, int kinds);
    ~FileFinder();
    FileFinder(const FileFinder&) = delete;
    FileFinder& operator=(const FileFinder&) = delete;

    class iterator
    {
    public:
        using iterator_category = std::input_iterator_tag;
        using value_type = std::string;
        using difference_type = std::ptrdiff_t;
        using pointer = const std::string*;
        using reference = const std::string&;

        iterator() = default;
        reference operator*() const { return finder_->current_; }
        pointer operator->() const { return &finder_->current_; }
        iterator& operator++()
        {
            if (!finder_->advance())
                finder_ = nullptr;
            return *this;
        }
        bool operator==(const iterator& other) const { return finder_ == other.finder_; }
        bool operator!=(const iterator& other) const { return finder_ != other.finder_; }

    private:
        friend class FileFinder;
        explicit iterator(FileFinder* finder) : finder_(finder) {}
        FileFinder* finder_ = nullptr;
    };

    // Single pass: begin() gives the current entry; advancing moves the search.
    iterator begin() { return iterator(has_current_ ? this : nullptr); }
    iterator end() { return iterator(); }

private:
    bool wanted(const WIN32_FIND_DATAA& data) const;
    bool take(const WIN32_FIND_DATAA& data);
    bool advance();

    HANDLE search_ = INVALID_HANDLE_VALUE;
    int kinds_ = 0;
    std::string folder_;
    std::string current_;
    bool has_current_ = false;
};

} // namespace orvel
