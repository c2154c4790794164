// A frame of the whole in-game interface at 1280 x 768 (the wide
// backgrounds, three stat panels, the hero corner, money, the task line and
// the button bar) drawn by its controls on the software Direct3D device,
// next to pixman compositing the same pictures OVER a frame at the same
// places.

#include "BenchCommon.h"
#include "bench/sun_vale/SunValeBenchCases.h"

#include "DeviceTestHost.h"
#include "sun_vale/hud/HudPictures.h"
#include "sun_vale/hud/HudTown.h"

#include "kiln/graphics/Graphics.h"
#include "kiln/graphics/MemoryImageRegistry.h"
#include "kiln/renderer/D3DInterface.h"
#include "kiln/renderer/D3dScreenImage.h"
#include "sun_vale/tasks/BaseTaskSceneObject.h"
#include "sun_vale/tasks/CurrentTasks.h"
#include "sun_vale/tasks/TasksSceneObject.h"

#include <boost/make_shared.hpp>
#include <pixman.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace orvel::kiln_game;

// Times ten interface frames drawn through the real controls against ten pixman frames built from
// a fixed list of picture places. The town, its control and a texture registry are set up first,
// drawn on a device that lives in an inner scope, and taken down before the reference begins. Both
// sides share the window size, the frame count and the background colour, so the two times stand
// for the same picture. The place list is written by hand, so a change to the layout has to be
// repeated there.
constexpr int hud_width = 1280;
constexpr int hud_height = 768;

struct HudBenchWindow : app_test::ClockApp
{
    static void size(app_test::ClockApp& app, int width, int height)
    {
        // Naming the member through the derived class meets protected access, yet the pointer
        // keeps the type of the base that declares it. That is why it can be applied to an app
        // that is not a HudBenchWindow.
        app.*(&HudBenchWindow::mWidth) = width;
        app.*(&HudBenchWindow::mHeight) = height;
    }
};

class HudBenchTask : public sun_vale::BaseTaskSceneObject
{
public:
    std::wstring text() const override { return L"Visit the mill"; }
    std::string target_building() const override { return "mill"; }
};

class HudBenchTasks : public sun_vale::TasksSceneObject
{
public:
    const TaskList& current_tasks() const override { return tasks; }
    TaskList tasks;
};

struct HudBenchPlace
{
    std::string picture;
    int x, y;
};

// Where the interface of sun_vale_test::hud_layout_xml draws its pictures
// in the wide window.
std::vector<HudBenchPlace> hud_bench_places()
{
    // Order matters because the list is composited from front to back: each background comes
    // before what lies on it.
    std::vector<HudBenchPlace> places = {
        {"gui/interface/hero_corner_back_wide", 0, 0},
        {"gui/interface/apples/level_3", 120, 30},
        {"gui/interface/money_back", 240, 10},
        {"gui/interface/task_back", 400, 14},
        {"gui/interface/menu_and_buttons_back_wide", 0, 688},
    };
    const char* const bars[] = {"bar_time", "bar_magic", "bar_morale"};
    const char* const icons[] = {"stat_time", "stat_magic", "stat_morale"};
    for (int i = 0; i < 3; ++i) {
        // The rows are 40 pixels apart. The third one (i = 2) has y = 90, which puts its frame at
        // 96, its bar at 100 and its icon at 93.
        const int y = 10 + 40 * i;
        places.push_back({"gui/interface/bar_frame", 800, y + 6});
        places.push_back({std::string("gui/interface/") + bars[i], 804, y + 10});
        places.push_back({std::string("gui/interface/") + icons[i], 763, y + 3});
    }
    const std::pair<int, const char*> buttons[] = {
        {300, "icon_stat"}, {370, "icon_tasks"}, {440, "icon_task_progress"}, {510, "icon_subscribed"}, {900, ""}};
    for (const auto& [x, icon] : buttons) {
        places.push_back({"gui/interface/button_back", x, 700});
        // An entry with an empty name adds the button's back and no icon. The others sit 12 pixels
        // in from the back's corner on both axes, so x = 300 gives an icon at 312, 712.
        if (*icon)
            places.push_back({std::string("gui/interface/") + icon, x + 12, 712});
    }
    return places;
}

void bench_interface_draw()
{
    // Remembered before the local registry takes its place, so that it can be put back at the end.
    Kiln::MemoryImageRegistry* outer = Kiln::MemoryImageRegistry::Get();
    // Declared before the town, whose callback holds a reference to it, and so destroyed after it.
    device_test::TextureRegistry registry;
    auto town = std::make_unique<sun_vale_test::HudTown>(sun_vale_test::hud_layout_xml(), [&registry] {
        sun_vale_test::hud_write_pictures();
        Kiln::MemoryImageRegistry::Install(&registry);
    });
    HudBenchWindow::size(town->level.app, hud_width, hud_height);
    town->hero->params.time_units = 30;
    town->hero->params.magic_units = 40;
    town->hero->params.morale = 90;
    town->discounts->enabled = true;
    town->discounts->subscribed_until = town->scene->days + 2;
    auto tasks = boost::make_shared<HudBenchTasks>();
    tasks->tasks = {boost::make_shared<HudBenchTask>()};
    town->scene->add_object(tasks);
    sun_vale::SVInterfaceControl& hud = town->make();
    hud.update(0.02f);

    const int frames = 10;
    // Stays 0 when the device fails to initialise; the reference is measured and reported all the
    // same.
    double ours = 0;
    {
        device_test::FixedHost host(hud_width, hud_height);
        auto d3d = std::make_unique<Kiln::D3DInterface>(&host);
        if (d3d->Init(nullptr, true)) {
            // The registry holds a plain pointer that does not own the device, so it is set before
            // the first draw and cleared once the device is gone.
            registry.d3d = d3d.get();
            // The first frame uploads the textures.
            {
                Kiln::Graphics first(d3d->GetScreenImage());
                hud.draw_to(&first, 0, 0);
            }
            d3d->Present();
            ours = bench::best_seconds([&] {
                for (int frame = 0; frame < frames; ++frame) {
                    d3d->GetDevice().clear(0, nullptr, D3DCLEAR_TARGET, 0xFF182838, 1.0f, 0);
                    {
                        // The inner scope ends the Graphics object before the frame is presented.
                        Kiln::Graphics graphics(d3d->GetScreenImage());
                        hud.draw_to(&graphics, 0, 0);
                    }
                    // Closes the frame, so that every batched quad is drawn.
                    d3d->Present();
                }
            });
        }
        // The control goes first, while the device it was drawn on still exists; hud must not be
        // used from here on.
        town->control.reset();
        d3d.reset();
        registry.d3d = nullptr;
    }
    // The town is destroyed while the local registry is still installed, and the outer one returns
    // after that.
    town.reset();
    Kiln::MemoryImageRegistry::Install(outer);

    // pixman takes premultiplied pixels.
    const auto set = sun_vale_test::hud_picture_set();
    // pixman does not copy these pixels, so the vectors must outlive the images and keep their
    // size. Adding further names is harmless, since a std::map never moves its elements.
    std::map<std::string, std::vector<std::uint32_t>> premultiplied;
    std::map<std::string, pixman_image_t*> images;
    for (const auto& [name, pixels] : set) {
        std::vector<std::uint32_t>& bits = premultiplied[name];
        bits.resize(pixels.argb.size());
        for (std::size_t i = 0; i < bits.size(); ++i) {
            const std::uint32_t p = pixels.argb[i];
            const std::uint32_t a = p >> 24;
            // Each colour is scaled by alpha and rounded down: 0x80FF4000 has alpha 128, so red
            // 255 becomes 128, green 64 becomes 32 and the result is 0x80802000.
            bits[i] = a << 24 | (((p >> 16) & 255) * a / 255) << 16 | (((p >> 8) & 255) * a / 255) << 8 |
                      ((p & 255) * a / 255);
        }
        images[name] = pixman_image_create_bits(PIXMAN_a8r8g8b8, pixels.width, pixels.height, bits.data(),
                                                 pixels.width * 4);
    }
    std::vector<std::uint32_t> target(static_cast<std::size_t>(hud_width) * hud_height);
    pixman_image_t* canvas = pixman_image_create_bits(PIXMAN_a8r8g8b8, hud_width, hud_height, target.data(),
                                                      hud_width * 4);
    const std::vector<HudBenchPlace> places = hud_bench_places();
    const double reference = bench::best_seconds([&] {
        for (int frame = 0; frame < frames; ++frame) {
            // The same colour the device is cleared to, refilled each frame so that blending does
            // not build up on the previous one.
            std::fill(target.begin(), target.end(), 0xFF182838u);
            for (const HudBenchPlace& place : places) {
                const fixtures::Pixels& pixels = set.at(place.picture);
                pixman_image_composite32(PIXMAN_OP_OVER, images[place.picture], nullptr, canvas, 0, 0, 0, 0,
                                         place.x, place.y, pixels.width, pixels.height);
            }
        }
    });
    // Releases pixman's own records; the pixels belong to the vectors.
    for (auto& [name, image] : images)
        pixman_image_unref(image);
    pixman_image_unref(canvas);
    bench::keep(target);
    bench::report("interface_draw_1280x768", ours, reference);
}

const sun_vale_bench::SunValeBenchCase interface_draw_case("interface_draw_1280x768", bench_interface_draw);

} // namespace
