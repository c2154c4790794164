#pragma once
// Existence tests of the files beside an animation's textures (the videos a
// map may show), answered during one load from one listing per folder: each
// map asks for two names that are nearly always missing, and on disk every
// missing name costs a case-insensitive scan of its folder. A listing only
// ever answers "missing" when it is sure; every other answer comes from the
// pack-archive file system itself, so the cache finds exactly what
// `Kiln::pak_file_exists` finds.

#include <string>
#include <unordered_map>
#include <unordered_set>

namespace orvel::kiln::a3d {

class FileProbe
{
public:
    // True when the pack-archive file system holds the path (a file or a
    // folder), as `Kiln::pak_file_exists` answers.
    bool exists(const std::string& path);

private:
    struct Listing
    {
        // False when the listing cannot tell absence for sure (the folder
        // could not be listed, or holds names that are not plain ASCII).
        bool complete = false;
        std::unordered_set<std::string> lower_names;
    };
    const Listing& listing(const std::string& folder);
    std::unordered_map<std::string, Listing> folders_;
};

// While it lives, `file_exists` on this thread asks the probe; loads may run
// on several threads at once, each with its own.
class FileProbeScope
{
public:
    explicit FileProbeScope(FileProbe& probe);
    ~FileProbeScope();
    FileProbeScope(const FileProbeScope&) = delete;
    FileProbeScope& operator=(const FileProbeScope&) = delete;

private:
    FileProbe* previous_;
};

// The probe of this thread's scope, else `Kiln::pak_file_exists`.
bool file_exists(const std::string& path);

} // namespace orvel::kiln::a3d
