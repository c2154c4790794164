// A tutorial balloon of ten lines in the content's font, rendered into its
// image (frame, wrapped text and all) next to drawing the same ten lines
// straight onto a memory image of the same size. A balloon is rendered
// whenever a step opens, so it must fit well within a frame: under 5 ms.

#include "bench/ash_hollow/ScrollWindowBench.h"

#include "BenchCommon.h"

#include "ash_hollow/hud/TutorialBalloonSpot.h"
#include "game/gui/resources/GameResources.h"
#include "kiln/graphics/Graphics.h"
#include "kiln/graphics/MemoryImage.h"
#include "sun_vale/SunValeTestSupport.h"
#include "sun_vale/screens/ScreensTestSupport.h"

#include <boost/make_shared.hpp>

#include <algorithm>
#include <cstdio>
#include <string>

namespace {

constexpr int balloon_bench_lines = 10;
constexpr int balloon_bench_renders = 100;

// Ten short lines, each ended by a line break, so no wrapping moves them.
std::wstring balloon_bench_line(int line)
{
    return L"Tip line " + std::to_wstring(line) + L": click the glowing well";
}

std::string balloon_bench_texts()
{
    std::string text;
    for (int line = 0; line < balloon_bench_lines; ++line) {
        const std::wstring wide = balloon_bench_line(line);
        text += std::string(wide.begin(), wide.end()) + (line + 1 < balloon_bench_lines ? "&#10;" : "");
    }
    return "<root><tips><balloon text=\"" + text + "\"/></tips></root>";
}

} // namespace

void bench_tutorial_balloon()
{
    // A working folder with the resource manager the fonts load through.
    sun_vale_test::LevelFolder folder{"ah_bench_balloon"};
    auto resources = bench_content_font_resources();
    sun_vale_test::ScreensDesign design{R"(<root><balloon position="0; 0" dimensions="400; 300" max_width="600"
        text_key="root/tips/balloon/@text" font="main_16"/></root>)",
                                        balloon_bench_texts()};
    orvel::kiln_game::ash_hollow::TutorialBalloonSpot balloon("root/balloon", resources);
    boost::shared_ptr<Kiln::Font> font;
    resources->get_font(font, "main_16");

    const auto first = balloon.render();
    const int width = std::max(first->GetWidth(), 1);
    const int height = std::max(first->GetHeight(), 1);
    auto target = boost::make_shared<Kiln::MemoryImage>();
    boost::shared_ptr<Kiln::MemoryImage> rendered;
    const auto [ours, reference] = bench::best_in_turn(
        [&] {
            for (int i = 0; i < balloon_bench_renders; ++i)
                rendered = balloon.render();
        },
        [&] {
            for (int i = 0; i < balloon_bench_renders; ++i) {
                target->Create(width, height);
                target->ClearBits();
                Kiln::Graphics graphics(target.get());
                graphics.SetFont(font);
                for (int line = 0; line < balloon_bench_lines; ++line)
                    graphics.DrawString(balloon_bench_line(line), 8, 20 + 16 * line);
                target->MarkBitsChanged();
            }
        });
    bench::keep(rendered);
    bench::keep(target);
    bench::report("ash_hollow tutorial balloon x100", ours, reference);
    const double each_ms = ours * 1000.0 / balloon_bench_renders;
    std::printf("tutorial balloon: %dx%d, font %s, %.3f ms each (budget 5)\nwithin_budget %s\n", width, height,
                font ? "main_16" : "missing", each_ms, each_ms < 5.0 ? "yes" : "no");
}
