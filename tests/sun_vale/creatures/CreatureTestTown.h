#pragma once
// A running town for creature tests (the task harness's town) with helpers
// that put a creature on its map, cast spells, visit buildings, turn dialog
// pages and count what the scene holds.
#include "sun_vale/tasks/TaskTestHarness.h"

#include "game/gui/common/NamedProperties.h"
#include "game/logic/CustomAction.h"
#include "properties/KilnPropertyHolder.h"
#include "properties/PropertyManagerSelecter.h"

#include <boost/make_shared.hpp>

#include <string>

namespace sun_vale_test {

class CreatureTown : public TaskHarness
{
public:
    // The GUI settings start empty, in a common manager of their own.
    explicit CreatureTown(const std::string& main_xml = "") : TaskHarness(main_xml)
    {
        const std::string file = std::filesystem::absolute("creatures_common.xml").string();
        test_files::write_file(file, "<root/>");
        orvel::kiln::PropertyManagerSelecter* selecter = orvel::kiln::PropertyManagerSelecter::instance();
        selecter->register_property_manager(orvel::kiln::kCommonPropertyManagerId, file);
        selecter->close_files();
    }

    template <class Creature> boost::shared_ptr<Creature> put()
    {
        auto made = boost::make_shared<Creature>();
        scene->add_object(made);
        update(0);
        return made;
    }
    void cast(const std::string& spell) { send("spell_applied", "", spell); }
    void custom(const std::string& name, const std::string& dialog = std::string())
    {
        orvel::kiln_game::NamedProperties record(name);
        if (!dialog.empty())
            record.set_value("name", dialog);
        dispatch(orvel::kiln_game::sun_vale::CustomAction(record));
    }
    void visit() { custom("visit_building"); }
    bool holds(const orvel::kiln_game::logic::BaseSceneObject* object) const
    {
        return scene && scene->find_object(object) != nullptr;
    }
    template <class Creature> int count() const
    {
        int found = 0;
        for (const auto& entry : scene->objects())
            if (boost::dynamic_pointer_cast<Creature>(entry))
                ++found;
        return found;
    }
    // A value of the common property manager, as the GUI files give it.
    static void gui(const std::string& path, const std::string& key, const std::string& value)
    {
        orvel::kiln::KilnPropertyHolder(path, orvel::kiln::kCommonPropertyManagerId).write(key, value);
    }
};

} // namespace sun_vale_test
