// The pointer moving between two map items 1,000 times: each hover shows
// the item's tooltip picture (kept per item while its text stays the same),
// next to drawing the same text into a memory image once per change, which
// is what building the picture anew on every hover would cost at least.

#include "BenchCommon.h"
#include "bench/sun_vale/SunValeBenchCases.h"

#include "kiln/app/ResourceManager.h"
#include "kiln/base/Rect.h"
#include "kiln/fonts/SysFont.h"
#include "kiln/graphics/Color.h"
#include "kiln/graphics/Graphics.h"
#include "kiln/graphics/MemoryImage.h"
#include "orvel_kiln_gui/skin/Skin.h"
#include "sun_vale/map/MapItemSceneObject.h"
#include "sun_vale/scene/Scene.h"

#include <boost/make_shared.hpp>

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace {

using namespace orvel::kiln_game;

void bench_map_item_tooltip()
{
    const std::filesystem::path texts = std::filesystem::temp_directory_path() / "bench_map_item_texts_en.xml";
    std::ofstream(texts) << "<root><map_item_info apple=\"A red apple from the old orchard\" "
                            "pear=\"A ripe pear, sweet and heavy\"/></root>";
    Kiln::ResourceManager manifests{nullptr};
    orvel::kiln::Skin::set_text_file(texts.string());
    orvel::kiln::Skin::set_language("en");
    orvel::kiln::Skin::create(&manifests);

    sun_vale::Scene scene("bench");
    auto apple = boost::make_shared<sun_vale::MapItemSceneObject>("apple");
    auto pear = boost::make_shared<sun_vale::MapItemSceneObject>("pear");
    scene.add_object(apple);
    scene.add_object(pear);
    apple->activate();
    pear->activate();

    const int changes = 1000;
    const double ours = bench::best_seconds([&] {
        for (int change = 0; change < changes; ++change) {
            sun_vale::MapItemSceneObject& from = change % 2 ? *apple : *pear;
            sun_vale::MapItemSceneObject& to = change % 2 ? *pear : *apple;
            from.on_leave();
            to.on_over();
        }
    });

    Kiln::SysFont font("Courier New", 12);
    const std::wstring lines[] = {L"A red apple from the old orchard", L"A ripe pear, sweet and heavy"};
    boost::shared_ptr<Kiln::MemoryImage> last;
    const double reference = bench::best_seconds([&] {
        for (int change = 0; change < changes; ++change) {
            const std::wstring& text = lines[change % 2];
            auto image = boost::make_shared<Kiln::MemoryImage>();
            const int width = font.StringWidth(text);
            const int height = font.GetHeight();
            image->Create(width, height);
            image->ClearBits();
            Kiln::Graphics graphics(image.get());
            font.DrawString(&graphics, 0, font.GetAscent(), text, Kiln::Color(0, 0, 0),
                            Kiln::Rect(0, 0, width, height));
            last = image;
        }
    });
    bench::keep(last);
    // Each item drew its picture once and showed it on every hover.
    std::printf("map item tooltip: %d + %d pictures drawn, shown: %s\n", apple->info_pictures_drawn(),
                pear->info_pictures_drawn(), apple->info() || pear->info() ? "yes" : "no");
    apple->deactivate();
    pear->deactivate();
    orvel::kiln::Skin::destroy_instances();
    std::filesystem::remove(texts);
    bench::report("map_item_tooltip_1000_hover_changes", ours, reference);
}

const sun_vale_bench::SunValeBenchCase map_item_tooltip_case("map_item_tooltip", bench_map_item_tooltip);

} // namespace
