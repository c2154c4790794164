#pragma once
// A table from resource name to a record (one record per path, shared by
// every name of that path) built from a walker's entries, whose objects are
// loaded on demand: images and fonts through the application's resource
// manager (which caches; a font is also kept by its record), sounds as shared
// sound resources (with a silent placeholder for a missing file), music
// through the engine's music functions with process-wide use counts under
// one lock. Names are lower-cased before every look-up; unknown names give
// empty results.
// Used by one thread at a time, except the music counts.

#include "game/gui/resources/ResourcesWalker.h"

#include <boost/shared_ptr.hpp>
#include <boost/weak_ptr.hpp>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace Kiln {
class Font;
class Image;
} // namespace Kiln

namespace orvel::kiln {
class Sound;
namespace a3d {
class Animation;
}
}

namespace orvel::kiln_game {

class ResourcesLoader
{
public:
    struct ResourceData
    {
        std::string name;
        int32_t kind = 0;
        bool delay_load = false;
        std::string path;
        boost::shared_ptr<::Kiln::Image> image;
        // The image last handed over, while anyone still holds it.
        boost::weak_ptr<::Kiln::Image> handed;
        boost::shared_ptr<kiln::a3d::Animation> animation;
        boost::shared_ptr<::Kiln::Font> font;
        boost::shared_ptr<kiln::Sound> sound;
        int32_t music_id = -1;
        bool released = false;
    };
    using Record = boost::shared_ptr<ResourceData>;

    ResourcesLoader();
    virtual ~ResourcesLoader();
    ResourcesLoader(const ResourcesLoader&) = delete;
    ResourcesLoader& operator=(const ResourcesLoader&) = delete;

    void build(const ResourcesWalker& walker);
    void list_entries(std::vector<ResourcesWalker::Entry>& out) const;
    // Loads and hands the image over; the record keeps none. While an image
    // handed over earlier is still held, that same image is handed again, as
    // a caching manager would: a panel of a hundred buttons over one picture
    // decodes it once, also where the manager does not cache.
    boost::shared_ptr<::Kiln::Image> take_image(const std::string& name);
    boost::shared_ptr<kiln::a3d::Animation> get_animation(const std::string& name);
    // Loaded through the application's resource manager on first use and
    // kept by the record until `release`: later look-ups are map hits.
    boost::shared_ptr<::Kiln::Font> get_font(const std::string& name);
    // A holder with id -1 for an unknown name.
    boost::shared_ptr<kiln::Sound> get_sound(const std::string& name);
    bool get_entry(const std::string& name, ResourcesWalker::Entry& out) const;
    void load_if_delayed(const std::string& name);
    void load_record(ResourceData& record);
    // Once per record: drops its objects and one use of its music.
    void release(const std::string& name);
    // Moves to the next row; true while rows remain after it.
    bool step();

    bool built() const { return built_; }
    int32_t step_count() const { return step_count_; }
    // The rows (names) of the table, which step walks.
    int32_t entry_count() const { return static_cast<int32_t>(table_.size()); }
    Record find(const std::string& name) const;

protected:
    virtual void load_image(ResourceData& record);
    virtual void load_animation(ResourceData& record);
    virtual void load_font(ResourceData& record);
    virtual void load_sound(ResourceData& record);
    virtual void load_music(ResourceData& record);

private:
    using Table = std::map<std::string, Record>;
    bool built_ = false;
    Table table_;
    int32_t step_count_ = 0;
    Table::iterator cursor_;
    Table::iterator current_;
};

} // namespace orvel::kiln_game
