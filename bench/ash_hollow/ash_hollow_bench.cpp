// Ten walking characters on brooms crossing the town for 600 frames, each
// updated (walker, renderable, the sparks its broom leaves) and drawn with
// its effects on the software Direct3D device, next to rendering the same
// animation frames directly: each character's animation and as many sparks
// as were alive, at the same places and scales. The whole must fit a 60 fps
// budget (600 frames in 10 s).

#include "BenchCommon.h"
#include "bench/ash_hollow/ScrollWindowBench.h"

#include "DeviceTestHost.h"
#include "ash_hollow/characters/WalkTown.h"

#include "a3d/Animation.h"
#include "a3d/AnimationRender.h"
#include "kiln/graphics/Graphics.h"
#include "kiln/graphics/MemoryImageRegistry.h"
#include "kiln/renderer/D3DInterface.h"
#include "kiln/renderer/D3dScreenImage.h"

#include <boost/make_shared.hpp>

#include <sys/resource.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace ash_hollow_test;

// More characters than there are ends, so the first targets wrap round: characters 8 and 9 start
// towards the same ends as 0 and 1.
constexpr int walking_bench_characters = 10;
constexpr int walking_bench_frames = 600;
constexpr float walking_bench_step = 1.0f / 60.0f;

// Sets the window size directly on an application that is not of this type. Naming the members
// through a derived class passes the access check even if they are protected, and the resulting
// pointers to members belong to the base that declares them, so they apply to a plain ClockApp.
struct WalkingBenchWindow : app_test::ClockApp
{
    static void size(app_test::ClockApp& app, int width, int height)
    {
        app.*(&WalkingBenchWindow::mWidth) = width;
        app.*(&WalkingBenchWindow::mHeight) = height;
    }
};

const char* const walking_bench_ends[] = {"l", "r", "u", "d", "ul", "dl", "ur", "dr"};

// What the reference draws in one frame: every character's animation at its
// place and scale, and the sparks alive then.
struct WalkingBenchFrame
{
    // Holds copies of the numbers and a share in the animation, so a recorded frame can be
    // replayed after the walkers have moved on.
    struct Drawn
    {
        boost::shared_ptr<orvel::kiln::a3d::Animation> animation;
        float x, y, time, scale;
    };
    std::vector<Drawn> drawn;
};

} // namespace

// Without an argument the walking case runs first and then every entry of `cases`; with one, the
// walking case is skipped and the name is compared with the table. A name that matches nothing
// runs no case, and the result is still 0.
int main(int argc, char** argv)
{
    // With a case's name, that case alone (as named in `cases` below).
    const char* only = argc > 1 ? argv[1] : nullptr;
    if (!only) {
        // The registry below is local to this block, so the one installed before is remembered
        // here and put back once everything that used the local one is gone.
        Kiln::MemoryImageRegistry* outer = Kiln::MemoryImageRegistry::Get();
        device_test::TextureRegistry registry;
        double ours = 0;
        double reference = 0;
        // Grows only while frames are recorded, so the timed rounds do not inflate the average
        // printed at the end.
        std::size_t sparks = 0;
        {
            // The town receives the registry's installation as a callback. The inner block ends
            // the lifetime of the town, device and host before the outer registry returns.
            auto town = std::make_unique<WalkTown>(walk_town_xml(), walk_common_xml(),
                                                   [&registry] { Kiln::MemoryImageRegistry::Install(&registry); });
            WalkingBenchWindow::size(town->level.app, 1024, 768);
            device_test::FixedHost host(1024, 768);
            auto d3d = std::make_unique<Kiln::D3DInterface>(&host);
            d3d->Init(nullptr, true);
            registry.d3d = d3d.get();

            std::vector<boost::shared_ptr<AHWalker>> walkers;
            for (int i = 0; i < walking_bench_characters; ++i) {
                auto walker = boost::make_shared<AHWalker>();
                town->scene->add_object(walker);
                walker->set_vehicle("tower", "broom");
                walker->subject_walker().go_to_point(walking_bench_ends[i % 8], true);
                walkers.push_back(walker);
            }
            std::vector<WalkingBenchFrame> frames(walking_bench_frames);
            // Shared by all walkers and carried across every pass, so each departure from the
            // centre takes the next of the eight ends in turn.
            int next = 0;
            // Runs one frame in the order update all, clear, draw all. `f` matters only when
            // `record` is set, which then stores what was just drawn; the timed passes skip the
            // storing.
            const auto frame_of = [&](int f, bool record) {
                for (const auto& walker : walkers) {
                    orvel::kiln_game::gui::WayWalkController& way = walker->subject_walker();
                    // A walker that has arrived is sent on at once: from "c" to the next end, from
                    // any end back to "c". This keeps the characters moving however many passes
                    // are run.
                    if (way.is_stopped())
                        way.go_to_point(way.current_point() == "c" ? walking_bench_ends[next++ % 8] : "c", false);
                    way.update(walking_bench_step);
                    // A fixed step in place of the clock makes the movement independent of how
                    // fast the machine draws.
                    walker->drawn()->update(walking_bench_step);
                }
                d3d->GetDevice().clear(0, nullptr, D3DCLEAR_TARGET, 0xFF182838, 1.0f, 0);
                Kiln::Graphics graphics(d3d->GetScreenImage());
                for (const auto& walker : walkers) {
                    auto& drawn = *walker->drawn();
                    drawn.draw(&graphics);
                    if (!record)
                        continue;
                    const auto& way = walker->subject_walker();
                    // Read after the draw and before the next update, so the choice between
                    // standing and walking rests on the state this frame was drawn in.
                    const auto& render = way.is_stopped() ? drawn.idle_render()
                                                          : drawn.direction_render(walker->subject_walker().direction());
                    if (render)
                        frames[std::size_t(f)].drawn.push_back({render->animation(), render->position().first,
                                                                render->position().second, render->time(),
                                                                render->scale()});
                    for (const auto* effects : {&drawn.effects_under(), &drawn.effects_over()})
                        for (const auto& effect : *effects) {
                            // Sparks are stored in the same list as the characters, with a scale
                            // of 1, so the reference can draw everything in one loop.
                            frames[std::size_t(f)].drawn.push_back(
                                {effect.render->animation(), effect.render->position().first,
                                 effect.render->position().second, effect.render->time(), 1.0f});
                            ++sparks;
                        }
                }
            };
            // The recording has to come first and stay untimed: it fills `frames`, which the
            // reference replays, and the timed passes carry on from where it leaves the walkers.
            for (int f = 0; f < walking_bench_frames; ++f)
                frame_of(f, true);

            const auto [best_ours, best_reference] = bench::best_in_turn(
                [&] {
                    for (int f = 0; f < walking_bench_frames; ++f)
                        frame_of(f, false);
                },
                [&] {
                    for (const WalkingBenchFrame& frame : frames) {
                        // The same clear and the same screen image as in frame_of, so both sides
                        // pay equally for the start of a frame.
                        d3d->GetDevice().clear(0, nullptr, D3DCLEAR_TARGET, 0xFF182838, 1.0f, 0);
                        Kiln::Graphics graphics(d3d->GetScreenImage());
                        for (const WalkingBenchFrame::Drawn& d : frame.drawn)
                            if (d.animation)
                                d.animation->render_at(graphics, d.x, d.y, d.time, d.scale, 255, 255, 255, 255, -1);
                    }
                },
                3);
            ours = best_ours;
            reference = best_reference;

            // The scene is given raw pointers, so the walkers leave it while the shared pointers
            // in `walkers` still keep them alive.
            for (const auto& walker : walkers)
                town->scene->remove_object(walker.get());
            walkers.clear();
            // The recorded frames share the animations, so they are dropped while the device still
            // exists.
            frames.clear();
            // The application (whose own device ends the shared adapter tables)
            // goes after the device.
            d3d.reset();
            // The registry keeps a plain pointer, which would dangle now that the device is
            // destroyed.
            registry.d3d = nullptr;
            town.reset();
        }
        // Only now, with town and device gone, does nothing in this block need the local registry
        // any longer.
        Kiln::MemoryImageRegistry::Install(outer);
        bench::report("ash_hollow walking characters x600", ours, reference);
        std::printf("walking characters: %.3f ms a frame (budget 16.667), %.1f sparks a frame\n",
                    ours * 1000.0 / walking_bench_frames, double(sparks) / walking_bench_frames);
        // `ours` is the time in seconds for all 600 frames, so the limit is 600 / 60 = 10 seconds.
        std::printf("within_budget %s\n", ours <= walking_bench_frames / 60.0 ? "yes" : "no");
    }
    // The process's peak resident size after each case, so that the case
    // that raised it shows.
    const auto peak = [](const char* after) {
        rusage self{};
        ::getrusage(RUSAGE_SELF, &self);
        // On Linux ru_maxrss is in KiB and is a high-water mark that never falls, so a case shows
        // up only as a rise over the line before it; one that needs less than an earlier case
        // leaves the number unchanged.
        std::printf("peak_rss_kib_after %s %ld\n", after, self.ru_maxrss);
        // Redirected output is buffered, so without the flush the lines so far would be lost if a
        // later case crashed.
        std::fflush(stdout);
    };
    peak("walking_characters");
    // Each name serves both as the command-line argument and as the label of the peak line. The
    // order matters for those peaks, since each case inherits the highest mark of the ones before
    // it.
    const std::pair<const char*, void (*)()> cases[] = {
        {"scroll_window", bench_scroll_window_frame}, {"food_shop", bench_food_shop},
        {"tutorial_balloon", bench_tutorial_balloon}, {"spell_recognition", bench_spell_recognition},
        {"profiles_window", bench_profiles_window},   {"credits_fill", bench_credits_fill},
        {"interface_hud", bench_interface_hud},       {"teleport_outline", bench_teleport_outline},
        {"strike_through", bench_strike_through},     {"home_parts_at", bench_home_parts_at},
        {"building_fader", bench_building_fader},     {"animation_spot", bench_animation_spot},
        {"hidden_object_pick", bench_hidden_object_pick}, {"hero_hue", bench_hero_hue},
    };
    for (const auto& [name, run] : cases) {
        if (only && std::strcmp(only, name) != 0)
            continue;
        run();
        peak(name);
    }
    return 0;
}
