#pragma once
// Existence tests of the files beside an animation's textures (the videos a
// map may show), answered once per path during one load: each map asks for
// two names that are nearly always missing, mostly the same names as the
// maps before it. On disk every missing name costs a case-insensitive scan
// of its folder, so a folder asked about many different names is listed once
// instead (a listing reads every entry's attributes, dearer than a few
// scans). A listing only ever answers "missing" when it is sure; every other
// answer comes from the pack-archive file system itself, so the probe finds
// exactly what `Kiln::pak_file_exists` finds.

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
        // Names asked about before the folder is listed.
        int asked = 0;
        bool listed = false;
        // False when the listing cannot tell absence for sure (the folder
        // could not be listed, or holds names that are not plain ASCII).
        bool complete = false;
        std::unordered_set<std::string> lower_names;
    };
    // The folder's entry, listed once it has been asked about often enough.
    const Listing& listing(const std::string& folder);
    bool look(const std::string& path);
    std::unordered_map<std::string, Listing> folders_;
    std::unordered_map<std::string, bool> answers_;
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
