// The food tab with 50 foods: 10,000 hover events through button_at next to
// a plain scan of the same rectangles, and the information tooltip of ten
// skill lines built and rendered into its image (two foods in turn, so
// each showing builds anew) next to drawing the same picture and lines
// straight onto a memory image of the same size, with the content's font.

#include "bench/ash_hollow/ScrollWindowBench.h"

#include "BenchCommon.h"

#include "ash_hollow/screens/shops/FoodShopTestSupport.h"

#include "ash_hollow/screens/TooltipContentControl.h"
#include "game/gui/resources/GameResources.h"
#include "game/gui/spots/ButtonWithSpots.h"
#include "kiln/graphics/Graphics.h"
#include "kiln/graphics/MemoryImage.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// At least 2: the tooltip case looks up "f0" and "f1" by name.
constexpr int food_bench_count = 50;
constexpr int food_bench_hovers = 10000;
// An even count lets the two foods keep alternating when the measured loop runs again: a round
// ends on the food that the next one does not start with.
constexpr int food_bench_tooltips = 100;
// Shared by the town's skills and the reference's text, so both sides of the tooltip case have the
// same number of lines.
constexpr int food_bench_lines = 10;

// Builds the foods' XML as text: one group, "taverna", whose "foods" attribute lists the names
// that its child elements carry. Each food lists its skills the same way, in an attribute and as
// elements under <skills>.
std::string food_bench_town()
{
    std::string names;
    std::string foods;
    for (int i = 0; i < food_bench_count; ++i) {
        const std::string name = "f" + std::to_string(i);
        // The separator goes before every name but the first: "f0; f1; f2".
        names += (i ? "; " : "") + name;
        std::string skill_names;
        std::string skills;
        for (int line = 0; line < food_bench_lines; ++line) {
            const std::string skill = "skill" + std::to_string(line);
            skill_names += (line ? "; " : "") + skill;
            // Skill 3 becomes <skill3 value="3.5"/>; the values run from 0.5 to 9.5.
            skills += "<" + skill + " value=\"" + std::to_string(line) + ".5\"/>";
        }
        foods += "<" + name + " price=\"1\" time=\"1\" morale=\"1\" skills=\"" + skill_names + "\"><skills>" + skills;
        foods += "</skills></" + name + ">";
    }
    return "<foods groups=\"taverna\"><taverna foods=\"" + names + "\">" + foods + "</taverna></foods>";
}

} // namespace

// Copies the font's description and picture from the source tree to "data/fonts" below the working
// directory, the root the resources are then given, and loads them from there. The copy has to
// come before fill and load_all; overwriting lets a second call in the same folder succeed.
boost::shared_ptr<orvel::kiln_game::GameResources> bench_content_font_resources()
{
    const std::filesystem::path fonts = std::filesystem::path(ORVEL_BENCH_SOURCE_DIR) / "data" / "data" / "fonts";
    std::filesystem::create_directories("data/fonts");
    for (const char* file : {"main_16.txt", "main_16.png"})
        std::filesystem::copy_file(fonts / file, std::filesystem::path("data/fonts") / file,
                                   std::filesystem::copy_options::overwrite_existing);
    auto resources = boost::make_shared<orvel::kiln_game::GameResources>("data", "data_en", "fonts", "gui", "sounds");
    resources->fill();
    resources->load_all();
    return resources;
}

void bench_food_shop()
{
    ash_hollow_test::FoodShop shop(food_bench_town());
    // The two tooltips' big icons, and the content's font for the lines.
    for (const char* name : {"f0", "f1"})
        sun_vale_test::LevelFolder::picture("main", std::string("gui/icons/food/taverna/") + name + "_big",
                                            sun_vale_test::solid(300, 184, 0xffc06000u));
    shop.town.scene->scene_resources->load();
    sun_vale_test::load_all(*shop.town.scene->scene_resources);
    auto resources = bench_content_font_resources();
    shop.town.running.session->set_game_resources(resources);
    boost::shared_ptr<Kiln::Font> font;
    resources->get_font(font, "main_16");
    // Tall enough that the missing point at y 2390 still lies within the window's height.
    shop.window.set_dimensions({640, 2400});
    shop.window.content_panel()->set_dimensions({600, 2400});
    const auto& buttons = shop.shop->buttons();

    // Absolute positions, taken once the window has its size and outside the timing, so the
    // reference scan pays only for the comparisons.
    std::vector<orvel::math::Box2<int>> rects;
    for (const auto& [name, data] : buttons) {
        const orvel::math::Point2<int> at = data->button->absolute_position();
        const orvel::math::Dimensions2<int> size = data->button->dimensions();
        rects.push_back({at.x, at.y, at.x + size.width, at.y + size.height});
    }
    // Every button's middle and a miss below the list, in turn.
    std::vector<orvel::math::Point2<int>> points;
    for (int i = 0; i < food_bench_hovers; ++i) {
        const auto& rect = rects[std::size_t(i) % rects.size()];
        // Moves 6, 13, 20 and so on miss, 1,428 of the 10,000; the others go through the buttons
        // in order, starting over after the last. The remainder above needs at least one button.
        points.push_back(i % 7 == 6 ? orvel::math::Point2<int>{5, 2390}
                                    : orvel::math::Point2<int>{(rect.x1 + rect.x2) / 2, (rect.y1 + rect.y2) / 2});
    }
    // Both sides add to it over all their rounds and it is not reset, so it only keeps the results
    // in use and is no hit count to compare.
    std::size_t found = 0;
    const auto [hover_ours, hover_reference] = bench::best_in_turn(
        [&] {
            for (const auto& point : points)
                found += shop.shop->button_at(point) != nullptr;
        },
        [&] {
            // A hit ends the scan at its rectangle, while a miss tests all of them.
            for (const auto& point : points)
                for (const auto& rect : rects)
                    if (rect.contains(point.x, point.y)) {
                        ++found;
                        break;
                    }
        });
    bench::keep(found);
    bench::report("ash_hollow food button_at x10000", hover_ours, hover_reference);

    auto* first = buttons.at("f0").get();
    auto* second = buttons.at("f1").get();
    // Shown once before the timing, to learn the size that the reference image takes; 300 x 200
    // stands in when no tooltip appears.
    shop.shop->show_item_tooltip(first);
    const auto shown = shop.host.tooltip;
    const orvel::math::Dimensions2<int> size = shown ? shown->dimensions() : orvel::math::Dimensions2<int>{300, 200};
    auto target = boost::make_shared<Kiln::MemoryImage>();
    const auto big = shop.town.scene->scene_resources->image("gui/icons/food/taverna/f0_big");
    const auto [tooltip_ours, tooltip_reference] = bench::best_in_turn(
        [&] {
            // Starts with the second food because the first is already showing, so even the first
            // call changes the tooltip.
            for (int i = 0; i < food_bench_tooltips; ++i)
                shop.shop->show_item_tooltip(i % 2 ? first : second);
        },
        [&] {
            for (int i = 0; i < food_bench_tooltips; ++i) {
                // Created anew for each tooltip, inside the timing, and at least 1 x 1 even for an
                // empty size.
                target->Create(std::max(size.width, 1), std::max(size.height, 1));
                target->ClearBits();
                Kiln::Graphics graphics(target.get());
                graphics.SetFont(font);
                if (big)
                    graphics.DrawImage(big.get(), 0, 18);
                // Drawn after the picture so the text lies over it, at y 34, 50 and so on to 178.
                for (int line = 0; line < food_bench_lines; ++line)
                    graphics.DrawString(L"Skill " + std::to_wstring(line) + L" 3", 36, 34 + 16 * line);
                target->MarkBitsChanged();
            }
        });
    bench::keep(target);
    bench::report("ash_hollow food tooltip x100", tooltip_ours, tooltip_reference);
    // The measured time covers all 100 tooltips: 0.1 s gives 1 ms each, and 0.2 s or more is over
    // the budget.
    const double each_ms = tooltip_ours * 1000.0 / food_bench_tooltips;
    std::printf("food tooltip: %dx%d, %.3f ms each (budget 2)\nwithin_budget %s\n", size.width, size.height, each_ms,
                each_ms < 2.0 ? "yes" : "no");
}
