/*
 * Routes requests by name to three ResourcesLoader tables, one each for fonts, gui and sounds.
 * fill must run first, since a table that is not built finds no names. After that the getters load
 * on demand, while load_all and the two counts serve only to report progress.
 */
#include "game/gui/resources/GameResources.h"

#include "game/gui/resources/ResourcesWalkerUseLang.h"

namespace orvel::kiln_game {

GameResources::GameResources(const std::string& root_folder, const std::string& language_root,
                             const std::string& fonts_folder, const std::string& gui_folder,
                             const std::string& sounds_folder)
    : root_folder_(root_folder), language_root_(language_root), fonts_folder_(fonts_folder), gui_folder_(gui_folder),
      sounds_folder_(sounds_folder)
{
}

GameResources::~GameResources() = default;

void GameResources::fill_loader(ResourcesLoader& loader, const std::string& folder)
{
    // Building again would also put the loader's progress cursor back to the start.
    if (loader.built())
        return;
    ResourcesWalkerUseLang walker(root_folder_ + "/" + folder, root_folder_, language_root_);
    walker.walk("", "", "*");
    // build copies what it needs from the entries, so the walker can be a local.
    loader.build(walker);
}

void GameResources::fill()
{
    fill_loader(fonts_, fonts_folder_);
    fill_loader(gui_, gui_folder_);
    fill_loader(sounds_, sounds_folder_);
}

void GameResources::load_all()
{
    // step returns false once its cursor is at the end, and at once for an empty table, so each
    // loop finishes.
    while (fonts_.step()) {
    }
    while (gui_.step()) {
    }
    while (sounds_.step()) {
    }
}

int GameResources::loaded_count() const
{
    // Counts the entries the cursors have passed, not the resources held in memory.
    return fonts_.step_count() + gui_.step_count() + sounds_.step_count();
}

int GameResources::total_count() const
{
    return fonts_.entry_count() + gui_.entry_count() + sounds_.entry_count();
}

void GameResources::get_image(boost::shared_ptr<Kiln::Image>& image, const std::string& name)
{
    image = gui_.take_image(name);
}

void GameResources::get_animation(boost::shared_ptr<kiln::a3d::Animation>& animation, const std::string& name)
{
    animation = gui_.get_animation(name);
}

void GameResources::get_font(boost::shared_ptr<Kiln::Font>& font, const std::string& name)
{
    font = fonts_.get_font(name);
}

void GameResources::release(const std::string& name)
{
    gui_.release(name);
}

} // namespace orvel::kiln_game
