#pragma once
// orvel::kiln_game::GameResources: the game's named fonts, images, 3D
// animations and sounds, from the folders "fonts", "gui" and "sounds" under
// the data root, with the language root's twin folders taking part. Names
// ignore case; fonts are found only among the fonts, images and animations
// only in the gui folder. Each resource is loaded on its first request;
// load_all only walks the progress cursors, so that a loading screen can
// count entries. Held by boost::shared_ptr by the application. Main thread
// only.

#include "game/gui/resources/ResourcesLoader.h"

#include <boost/shared_ptr.hpp>

#include <string>

namespace Kiln {
class Font;
class Image;
} // namespace Kiln

namespace orvel::kiln::a3d {
class Animation;
}

namespace orvel::kiln_game {

class GameResources
{
public:
    // The application passes "data", "data_" + language id, "fonts", "gui", "sounds".
    GameResources(const std::string& root_folder, const std::string& language_root, const std::string& fonts_folder,
                  const std::string& gui_folder, const std::string& sounds_folder);
    virtual ~GameResources();
    GameResources(const GameResources&) = delete;
    GameResources& operator=(const GameResources&) = delete;

    // Walks each folder whose loader is not filled yet; a second call changes nothing.
    void fill();
    // Steps every loader's progress cursor to its end: fonts, gui, sounds.
    void load_all();
    int loaded_count() const;
    int total_count() const;

    // Empty results for unknown names.
    void get_image(boost::shared_ptr<Kiln::Image>& image, const std::string& name);
    void get_animation(boost::shared_ptr<kiln::a3d::Animation>& animation, const std::string& name);
    void get_font(boost::shared_ptr<Kiln::Font>& font, const std::string& name);
    // Drops the loaded data of a gui entry, once; unknown names are ignored.
    void release(const std::string& name);

    const ResourcesLoader& fonts() const { return fonts_; }
    const ResourcesLoader& gui() const { return gui_; }
    const ResourcesLoader& sounds() const { return sounds_; }

private:
    void fill_loader(ResourcesLoader& loader, const std::string& folder);

    std::string root_folder_;
    std::string language_root_;
    std::string fonts_folder_;
    std::string gui_folder_;
    std::string sounds_folder_;
    ResourcesLoader fonts_;
    ResourcesLoader gui_;
    ResourcesLoader sounds_;
};

} // namespace orvel::kiln_game
