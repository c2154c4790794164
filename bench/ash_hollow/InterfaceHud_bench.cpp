// One frame of the second layer's HUD on a town with a hero that has values
// to show: the HUD object's update (mode, button bar, money counter, task
// line, the three bars fed from the hero) and the whole control tree drawn
// onto a window-sized memory image, next to drawing the same pictures with
// plain DrawImage calls. Drawing the pictures themselves (a window-wide bar
// among them) costs what it costs on the software target; what the HUD adds
// to it, its update and its walk of the control tree, must stay under
// 0.2 ms a frame.

#include "bench/ash_hollow/ScrollWindowBench.h"

#include "BenchCommon.h"

#include "ash_hollow/hud/HudObjectTown.h"

#include "ash_hollow/hud/AHInterfaceControl.h"
#include "ash_hollow/hud/AHInterfaceSceneObject.h"
#include "kiln/graphics/Graphics.h"
#include "kiln/graphics/MemoryImage.h"
#include "sun_vale/hero/HeroSceneObject.h"

#include <boost/make_shared.hpp>

#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int hud_bench_frames = 1000;

struct HudBenchPicture
{
    const char* name;
    int width, height;
    std::uint32_t argb;
    int x, y;
};

// The pictures and where the layout below puts them.
const HudBenchPicture hud_bench_pictures[] = {
    {"gui/interface/menu_and_buttons_back", 1024, 80, 0xff304050u, 0, 688},
    {"gui/interface/coins_on_table", 60, 40, 0xffc0a000u, 900, 700},
    {"gui/interface/paper_on_table", 300, 120, 0xffe0d0b0u, 360, 648},
    {"gui/interface/bar_morale", 30, 100, 0xffff4020u, 100, 650},
    {"gui/interface/bar_magic", 30, 100, 0xff8020ffu, 160, 650},
    {"gui/interface/bar_frame", 34, 104, 0x80101010u, 0, 0},
};

const char* const hud_bench_layout = R"(<root><gui><interface>
    <back_image position="0; 688"/><money_icon position="900; 700"/><front_image position="360; 648"/>
    <morale position="100; 650" dimensions="34; 104" progress_image="gui/interface/bar_morale"
        progress_frame_image="gui/interface/bar_frame"/>
    <magic_units position="160; 650" dimensions="34; 104" progress_image="gui/interface/bar_magic"
        progress_frame_image="gui/interface/bar_frame"/>
    <money position="800; 700" dimensions="140; 40"/>
</interface></gui></root>)";

} // namespace

void bench_interface_hud()
{
    ash_hollow_test::HudObjectTown h(hud_bench_layout);
    auto& town = h.town;
    std::vector<std::tuple<std::string, int, int, std::uint32_t>> pictures;
    for (const HudBenchPicture& picture : hud_bench_pictures)
        pictures.emplace_back(picture.name, picture.width, picture.height, picture.argb);
    h.remake_with(pictures);
    auto& hero = *town.scene->hero;
    hero.params.morale = 40;
    hero.params.magic_units = 60;
    auto& object = h.object;
    auto& hud = *object->control();
    hud.set_dimensions({1024, 768});
    object->show_param_preview("morale", 55);

    std::vector<std::pair<boost::shared_ptr<Kiln::Image>, std::pair<int, int>>> drawn;
    for (const HudBenchPicture& picture : hud_bench_pictures)
        if (std::string(picture.name) != "gui/interface/bar_frame")
            drawn.push_back({town.scene->scene_resources->image(picture.name), {picture.x, picture.y}});
    const auto frame = town.scene->scene_resources->image("gui/interface/bar_frame");
    drawn.push_back({frame, {98, 648}});
    drawn.push_back({frame, {158, 648}});

    auto ours_target = boost::make_shared<Kiln::MemoryImage>();
    ours_target->Create(1024, 768);
    auto reference_target = boost::make_shared<Kiln::MemoryImage>();
    reference_target->Create(1024, 768);
    const auto [ours, reference] = bench::best_in_turn(
        [&] {
            for (int i = 0; i < hud_bench_frames; ++i) {
                object->on_update(1.0f / 60.0f);
                Kiln::Graphics graphics(ours_target.get());
                hud.draw_to(&graphics, 0, 0);
            }
        },
        [&] {
            for (int i = 0; i < hud_bench_frames; ++i) {
                Kiln::Graphics graphics(reference_target.get());
                for (const auto& [image, at] : drawn)
                    if (image)
                        graphics.DrawImage(image.get(), at.first, at.second);
            }
        });
    bench::keep(ours_target);
    bench::keep(reference_target);
    bench::report("ash_hollow interface hud frame x1000", ours, reference);
    const double each_ms = ours * 1000.0 / hud_bench_frames;
    const double added_ms = (ours - reference) * 1000.0 / hud_bench_frames;
    std::printf("interface hud frame: %.4f ms, %.4f ms over its pictures (budget 0.2)\nwithin_budget %s\n",
                each_ms, added_ms, added_ms < 0.2 ? "yes" : "no");
}
