// One frame of the paper-scroll window showing a shop page of 50 item
// buttons (each an image spot), drawn through the control tree in software,
// next to drawing the same 50 pictures at the same places with plain
// Graphics::DrawImage.

#include "bench/ash_hollow/ScrollWindowBench.h"

#include "BenchCommon.h"

#include "ash_hollow/screens/shops/ScrollControl.h"
#include "ash_hollow/screens/shops/ScrollTreeControl.h"
#include "game/gui/spots/ButtonWithSpots.h"
#include "game/gui/spots/ImageButtonSpot.h"
#include "kiln/graphics/Graphics.h"
#include "kiln/graphics/MemoryImage.h"
#include "kiln/graphics/TriangleRasterizer.h"

#include <boost/make_shared.hpp>

#include <cstdint>
#include <vector>

namespace {

namespace ah = orvel::kiln_game::ash_hollow;

// Sizes the picture list, the buttons made in on_init_buttons and the reference's drawing loop, so
// both sides handle the same number of pictures.
constexpr int button_count = 50;
constexpr int frames = 100;

// A page that makes one button per picture and ignores selection, so the case needs no shop data.
class BenchShop : public ah::ScrollTreeControl
{
public:
    explicit BenchShop(std::vector<boost::shared_ptr<Kiln::Image>> pictures) : pictures_(std::move(pictures))
    {
    }
    // Reads button_count entries without checking the size, so the constructor must be given at
    // least that many pictures.
    void on_init_buttons() override
    {
        for (int i = 0; i < button_count; ++i) {
            auto button = boost::make_shared<orvel::kiln_game::gui::ButtonWithSpots>();
            const auto& picture = pictures_[std::size_t(i)];
            // The same picture fills all four image arguments, so whichever of them the spot draws
            // has the pixels the reference draws.
            button->add_spot(orvel::kiln_game::gui::make_image_button_spot(picture, picture, picture, picture,
                                                                           "root/bench/none", "bench", {}),
                             0);
            button->set_dimensions({picture->GetWidth(), picture->GetHeight()});
            // The names "item0" to "item49" are the keys under which the bench later looks the
            // buttons up in items(); both places must build them alike.
            add_button("item" + std::to_string(i), button, "");
        }
    }
    void on_select(const std::string&) override {}

private:
    std::vector<boost::shared_ptr<Kiln::Image>> pictures_;
};

} // namespace

void bench_scroll_window_frame()
{
    Kiln::InitTriangleRasterizers();
    std::vector<boost::shared_ptr<Kiln::Image>> pictures;
    for (int i = 0; i < button_count; ++i) {
        auto picture = boost::make_shared<Kiln::MemoryImage>();
        picture->Create(200, 24);
        std::uint32_t* bits = picture->GetBits();
        // The low part goes up to 49 * 4000 + 4799 = 200799, far below 0x1000000, so it never
        // reaches the alpha byte and every pixel stays opaque.
        for (int p = 0; p < 200 * 24; ++p)
            bits[p] = 0xff000000u | std::uint32_t(i * 4000 + p);
        picture->MarkBitsChanged();
        pictures.push_back(picture);
    }
    auto target = boost::make_shared<Kiln::MemoryImage>();
    // Fifty pictures of 24 rows take 1,200 rows, which leaves 400 of the 1,600 for the starting
    // offset and any gaps.
    target->Create(640, 1600);

    ah::ScrollControl window(nullptr, {});
    window.init("root/bench/main_scroll", "bench");
    window.set_dimensions({640, 1600});
    window.content_panel()->set_dimensions({600, 1600});
    auto shop = boost::make_shared<BenchShop>(pictures);
    shop->set_buttons_offset_y(5);
    // The buttons are made before the page joins the window, and items() is read only after this
    // call.
    shop->init_buttons();
    window.add_tab("foods", shop);
    window.select_tab("foods");

    // Positions are taken once the page sits in its selected tab, since an absolute position
    // depends on the parents. Looking them up here also keeps the map searches out of the
    // reference's time.
    std::vector<orvel::math::Point2<int>> places;
    for (int i = 0; i < button_count; ++i)
        places.push_back(shop->items().at("item" + std::to_string(i))->button->absolute_position());

    const auto [ours, reference] = bench::best_in_turn(
        [&] {
            for (int frame = 0; frame < frames; ++frame) {
                // A Graphics is built for each frame on both sides, so its cost does not tilt the
                // ratio.
                Kiln::Graphics graphics(target.get());
                window.draw_to(&graphics, 0, 0);
            }
        },
        [&] {
            for (int frame = 0; frame < frames; ++frame) {
                Kiln::Graphics graphics(target.get());
                for (int i = 0; i < button_count; ++i)
                    graphics.DrawImage(pictures[std::size_t(i)].get(), places[std::size_t(i)].x,
                                       places[std::size_t(i)].y);
            }
        });
    bench::keep(target);
    bench::report("ash_hollow scroll window 50 buttons x100", ours, reference);
}
