#pragma once
// The main menu's windows in a working folder of their own: the two design
// managers over files holding the given XML, and game resources over the
// folder's "data/gui" pictures.
#include "game/gui/resources/GameResources.h"
#include "kiln/graphics/Image.h"
#include "properties/PropertyManagerSelecter.h"
#include "sun_vale/SunValeTestSupport.h"

#include "TestFiles.h"

#include <boost/make_shared.hpp>
#include <boost/shared_ptr.hpp>

#include <filesystem>
#include <string>

namespace menu_test {

class MenuWorld
{
public:
    MenuWorld(const std::string& name, const std::string& common_xml = "<root/>",
              const std::string& lang_xml = "<root/>")
        : level(name)
    {
        auto selecter =
            boost::shared_ptr<orvel::kiln::PropertyManagerSelecter>(new orvel::kiln::PropertyManagerSelecter);
        orvel::kiln::PropertyManagerSelecter::set_instance(selecter);
        const std::pair<const char*, const std::string*> managers[] = {
            {"common_property_manager_id", &common_xml}, {"lang_property_manager_id", &lang_xml}};
        for (const auto& [id, text] : managers) {
            const std::string file = std::filesystem::absolute(std::string("menu_") + id + ".xml").string();
            test_files::write_file(file, *text);
            selecter->register_property_manager(id, file);
        }
        selecter->close_files();
    }
    ~MenuWorld() { orvel::kiln::PropertyManagerSelecter::set_instance({}); }
    MenuWorld(const MenuWorld&) = delete;
    MenuWorld& operator=(const MenuWorld&) = delete;

    // A picture of the game resources, "data/gui/<name>.png".
    static void picture(const std::string& name, const fixtures::Pixels& pixels)
    {
        const std::filesystem::path path = "data/gui/" + name + ".png";
        std::filesystem::create_directories(path.parent_path());
        fixtures::write_png(path.string(), pixels, 6);
    }

    // Game resources over what the folder holds now.
    static boost::shared_ptr<orvel::kiln_game::GameResources> resources()
    {
        auto made =
            boost::make_shared<orvel::kiln_game::GameResources>("data", "data_en", "fonts", "gui", "sounds");
        made->fill();
        return made;
    }

    sun_vale_test::LevelFolder level;
};

} // namespace menu_test
