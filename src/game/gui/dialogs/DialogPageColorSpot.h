#pragma once
// orvel::kiln_game::gui::DialogPageColorSpot: the dialog page spot of kind
// "color", a rectangle filled with one colour that darkens or tints what
// lies behind a page. The spot's alpha multiplies the colour's own alpha.
// Keys at the spot's path: "position", "dimensions", "color" (0, 0, 0, 150),
// "die_on_page" (1) and "deep_level" (0). Main thread only.

#include <memory>
#include <string>

#include "game/gui/dialogs/DialogPageSpot.h"
#include "kiln/fonts/BasicSpot.h"
#include "kiln/graphics/Color.h"

namespace orvel::kiln {
class Control;
class PropertySpotHolder;
} // namespace orvel::kiln

namespace orvel::kiln_game::gui {

class DialogResources;

class DialogPageColorSpot : public DialogPageSpot
{
public:
    DialogPageColorSpot(DialogResources* resources, orvel::kiln::Control* dialog_control, const std::string& path,
                        const std::string& manager_id);
    ~DialogPageColorSpot() override;

    int die_on_page() override { return int(die_on_page_); }
    // Inside the rectangle: its right and bottom edges are outside.
    bool inside(const orvel::math::Point2<int>& point) override;

    const Kiln::Color& color() const { return color_; }
    const Kiln::Rect& rectangle() const { return rectangle_.rectangle(); }

protected:
    void on_draw(Kiln::Graphics* graphics) override;

private:
    DialogResources* resources_;
    Kiln::Color color_{0, 0, 0, 150};
    orvel::kiln::BasicSpot rectangle_;
    unsigned int die_on_page_ = 1;
    std::unique_ptr<orvel::kiln::PropertySpotHolder> rectangle_holder_;
};

} // namespace orvel::kiln_game::gui
