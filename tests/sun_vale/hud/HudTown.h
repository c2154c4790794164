#pragma once
// The hero's town (HeroTown) with the first layer's real interface control
// made over it: a common property manager of the test's own (the HUD's
// layout), a hero with a skill, and the control built for the town's
// interface object (the town's installed makers stay the recording ones).
#include "sun_vale/hero/HeroTown.h"

#include "properties/PropertyManagerSelecter.h"
#include "sun_vale/hud/SVInterfaceControl.h"
#include "sun_vale/hud/SVInterfaceSceneObject.h"

#include <boost/make_shared.hpp>

#include <filesystem>
#include <functional>
#include <string>

namespace sun_vale_test {

class HudTown : public HeroTown
{
public:
    // `common`: the common property file's text; `prepare` writes pictures
    // into the level before it loads; `more`: more nodes of the scene.
    explicit HudTown(const std::string& common = "<root/>", const std::function<void()>& prepare = {},
                     const std::string& more = "")
        : HeroTown("", "", more, prepare)
    {
        const std::string file = std::filesystem::absolute("hud_common.xml").string();
        test_files::write_file(file, common);
        orvel::kiln::PropertyManagerSelecter* selecter = orvel::kiln::PropertyManagerSelecter::instance();
        selecter->register_property_manager(orvel::kiln::kCommonPropertyManagerId, file);
        selecter->close_files();
        hero->set_skill_max("charm", 10);
        hero->set_skill_value("charm", 4);
        owner = boost::dynamic_pointer_cast<orvel::kiln_game::sun_vale::SVInterfaceSceneObject>(scene->interface);
    }
    ~HudTown() { control.reset(); }

    orvel::kiln_game::sun_vale::SVInterfaceControl& make()
    {
        control = boost::make_shared<orvel::kiln_game::sun_vale::SVInterfaceControl>(owner.get());
        return *control;
    }

    boost::shared_ptr<orvel::kiln_game::sun_vale::SVInterfaceSceneObject> owner;
    boost::shared_ptr<orvel::kiln_game::sun_vale::SVInterfaceControl> control;
};

} // namespace sun_vale_test
