#pragma once
// Lists the game's resources found by walking a data folder tree (in the
// pack archives and on disk): every usable file as a named resource of a
// kind, plus what each folder's "common.xml" declares. Names and paths are
// lower-case; a resource's name is its folder below the root, a slash and
// the file name without extension. A folder holding ".a3d" files is one
// animation folder: only its animations are listed. A folder that does not
// exist lists nothing; a "common.xml" that does not load adds nothing.

#include <cstdint>
#include <string>
#include <vector>

namespace Kiln {
class PakFolderProbe;
}

namespace orvel::kiln_game {

// 0 none, 1 image, 2 a3d animation, 3 font descriptor, 4 sound, 5 music.
int32_t resource_kind_of(const std::string& file_name);
// True when the text contains "music".
bool is_music_name(const std::string& text);
std::string lower_name(const std::string& text);
std::string resource_name_of(const std::string& folder, const std::string& file);
std::string resource_path_of(const std::string& root, const std::string& folder, const std::string& file,
                             bool keep_extension);

class ResourcesWalker
{
public:
    struct Entry
    {
        int32_t kind = 0;
        std::string name;
        std::string path;
        bool delay_load = false;
    };

    explicit ResourcesWalker(const std::string& root);
    virtual ~ResourcesWalker() = default;

    // folder below the root (empty: the root), excluded pieces separated by
    // ";", a file pattern such as "*".
    virtual void walk(const std::string& folder, const std::string& excluded, const std::string& pattern);

    const std::string& root() const { return root_; }
    std::vector<Entry> entries;

protected:
    void walk_folder(const std::string& root, const std::string& folder);
    // The probe is of the folder (see walk_folder).
    bool scan_animation_folder(const std::string& root, const std::string& folder,
                               const ::Kiln::PakFolderProbe& probe);
    void read_folder_list(const std::string& root, const std::string& folder);
    bool accept_file_name(const std::string& name) const;

    std::string root_;
    std::vector<std::string> excluded_;
    std::string pattern_ = "*";
};

} // namespace orvel::kiln_game
