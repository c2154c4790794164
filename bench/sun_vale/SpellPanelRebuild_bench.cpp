// Rebuilding the spell school's grid of 100 buttons (six spots each, every
// spot reading its design properties), next to making the same 600 spots
// as plain spots that read nothing, so the cost of the property reads shows
// as the ratio.

#include "BenchCommon.h"
#include "bench/sun_vale/SunValeBenchCases.h"

#include "sun_vale/hero/HeroTown.h"
#include "sun_vale/screens/ScreensTestSupport.h"

#include "game/gui/spots/ButtonWithSpots.h"
#include "sun_vale/catalogues/SpellsSceneObject.h"
#include "sun_vale/screens/SpellButtonsControl.h"

#include <boost/make_shared.hpp>

#include <string>
#include <vector>

namespace {

using namespace orvel::kiln_game;

constexpr int spell_rebuild_count = 100;

// A spot that draws nothing and reads no property: the reference's unit.
class BareSpellBenchSpot : public gui::ButtonWithSpots::BaseSpot
{
public:
    void update(float, State) override {}
    void draw(Kiln::Graphics*, State) override {}
    orvel::math::Point2<int> position(State) override { return {0, 0}; }
    orvel::math::Dimensions2<int> dimensions(State) override { return {8, 8}; }
    bool inside(const orvel::math::Point2<int>&, State) override { return false; }
    void set_rect(const orvel::math::Box2<int>&) override {}
};

std::string spell_bench_catalogue()
{
    std::string names;
    std::string records;
    for (int i = 0; i < spell_rebuild_count; ++i) {
        const std::string name = "s" + std::to_string(i);
        names += (i ? "; " : "") + name;
        // Every second spell is half learned, so the progress and percent spots are made too.
        records += "<" + name + R"( price="10" learn_time="5" learn_units="100"/>)";
    }
    return R"(<spells groups="all"><all spells=")" + names + R"(">)" + records + "</all></spells>";
}

void bench_spell_panel_rebuild()
{
    sun_vale_test::HeroTown town("", "", spell_bench_catalogue());
    auto spells = boost::make_shared<sun_vale::SpellsSceneObject>();
    town.scene->add_object(spells);
    town.update();
    for (int i = 0; i < spell_rebuild_count; i += 2)
        spells->learn_progress["all"]["s" + std::to_string(i)] = 50.0f;
    sun_vale_test::ScreensDesign design{R"(<root><gui><game_screens><spells cols="10">
        <button><back normal_image="taverna"/></button>
        <button_in_progress><back normal_image="mill"/></button_in_progress>
    </spells></game_screens></gui></root>)",
                                        "<root/>"};
    sun_vale::SpellButtonsControl panel(town.scene.get());
    const double ours = bench::best_seconds([&] {
        panel.recreate_buttons();
        bench::keep(panel.buttons().size());
    });
    const double reference = bench::best_seconds([&] {
        std::vector<boost::shared_ptr<gui::ButtonWithSpots>> buttons;
        for (int i = 0; i < spell_rebuild_count; ++i) {
            auto button = boost::make_shared<gui::ButtonWithSpots>();
            for (int spot = 0; spot < 6; ++spot)
                button->add_spot(boost::make_shared<BareSpellBenchSpot>(), 0);
            button->set_dimensions({8, 8});
            buttons.push_back(button);
        }
        bench::keep(buttons.size());
    });
    bench::report("spell panel rebuild (100 buttons)", ours, reference);
}

const sun_vale_bench::SunValeBenchCase spell_panel_rebuild_case("spell_panel_rebuild", bench_spell_panel_rebuild);

} // namespace
