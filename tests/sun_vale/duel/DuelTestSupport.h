#pragma once
// What the duel tests share: a property file per manager (the scene "town"
// and the common one), a text file read through the skin, sides with
// stats, and spells made from the town's battle nodes.
#include "sun_vale/catalogues/CatalogueTestSupport.h"

#include "kiln/app/ResourceManager.h"
#include "orvel_kiln_gui/skin/Skin.h"
#include "sun_vale/duel/BaseDuelSpell.h"
#include "sun_vale/duel/DuelSide.h"
#include "sun_vale/duel/DuelSpells.h"

#include <filesystem>
#include <map>
#include <string>

namespace duel_test {

namespace sv = orvel::kiln_game::sun_vale;

// The texts of the spells' descriptions with their placeholders.
inline const char* duel_texts()
{
    return R"xml(<root>
<spell_descs>
  <duel>
    <attack fire="Fire %value%" fire_duration="Fire %value% for %duration%"/>
    <defence fire="Shield %value%" fire_duration="Shield %value% for %duration%"/>
    <heal desc="Heal %value%" desc_duration="Heal %value% for %duration%"/>
    <change_mana increase="Gain %value%" decrease="Drain %value%" decrease_duration="Drain %value% for %duration%"/>
  </duel>
  <global bolt="A bolt" nothing="Nothing at all"/>
</spell_descs>
</root>)xml";
}

// Property managers over files written by the test and the skin's texts.
class DuelWorld
{
public:
    explicit DuelWorld(const std::string& town_xml, const std::string& common_xml = "<root/>")
        : folder("sun_vale_duel"),
          files({{"town", town_xml}, {"common_property_manager_id", common_xml}})
    {
        test_files::write_file("duel_texts.xml", duel_texts());
        orvel::kiln::Skin::set_text_file(std::filesystem::absolute("duel_texts.xml").string());
        orvel::kiln::Skin::set_language("en");
        orvel::kiln::Skin::create(&manifests);
    }
    ~DuelWorld() { orvel::kiln::Skin::destroy_instances(); }
    DuelWorld(const DuelWorld&) = delete;
    DuelWorld& operator=(const DuelWorld&) = delete;

    logic_test::WorkingFolder folder;
    catalogue_test::PropertyFiles files;
    Kiln::ResourceManager manifests{nullptr};
};

// A side with the stats given.
inline sv::DuelSide side_with(const std::string& name, const std::map<std::string, float>& stats)
{
    sv::DuelSide side(name);
    side.stats = stats;
    return side;
}

} // namespace duel_test
