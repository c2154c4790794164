/*
 * Lays out and paints a placeholder mini-game panel. Setting the callback runs the layout, which
 * wires both buttons to that callback's flags. Painting relies on the size set there and creates
 * the font on the first draw that finds none.
 */
#include "ash_hollow/screens/minigames/DefaultMiniGameControl.h"

#include "ash_hollow/app/LayerRegistrations.h"
#include "ash_hollow/screens/minigames/BaseMiniGameCallback.h"
#include "game/gui/screens/AppSize.h"
#include "kiln/app/KilnAppBase.h"
#include "kiln/fonts/SysFont.h"
#include "kiln/graphics/Graphics.h"
#include "orvel/NumberText.h"
#include "orvel_kiln_gui/common/GuiUtils.h"

namespace orvel::kiln_game::ash_hollow {

namespace {

constexpr int mini_game_button_width = 100;
constexpr int mini_game_button_height = 30;
constexpr int mini_game_square = 500;

boost::shared_ptr<Kiln::Font>& mini_game_font()
{
    return exit_font(ExitFont::default_mini_game_control);
}

} // namespace

DefaultMiniGameControl::DefaultMiniGameControl(const std::string& name) : name_(name) {}

DefaultMiniGameControl::~DefaultMiniGameControl()
{
    // Empties a slot outside the object: another panel still alive finds it null and creates the
    // font again on its next draw.
    mini_game_font().reset();
}

void DefaultMiniGameControl::on_start()
{
    set_position(orvel::kiln::game_area_offset());
    set_dimensions(gui::app_effective_size());
    const orvel::math::Dimensions2<int> size = dimensions();
    // Centres both buttons: a panel width of 800 gives (800 - 100) / 2 = 350.
    const int x = (size.width - mini_game_button_width) / 2;
    complete_button_.set_caption("Complete");
    complete_button_.set_dimensions({mini_game_button_width, mini_game_button_height});
    complete_button_.set_position({x, size.height - 300});
    leave_button_.set_caption("Leave");
    leave_button_.set_dimensions({mini_game_button_width, mini_game_button_height});
    // 35 below the top of the first button, whose height is 30, so a gap of 5 stays between them.
    leave_button_.set_position({x, size.height - 265});
    // The callback outlives the buttons' presses: the control holds it.
    BaseMiniGameCallback* target = callback().get();
    complete_button_.set_callback([target] {
        if (target)
            target->set_complete(true);
    });
    leave_button_.set_callback([target] {
        if (target)
            target->set_leave(true);
    });
    attach(&complete_button_);
    attach(&leave_button_);
}

void DefaultMiniGameControl::on_draw(Kiln::Graphics* graphics)
{
    if (!graphics)
        return;
    Kiln::Graphics& g = *graphics;
    // Put back after the two fills, so later drawing on the same graphics does not inherit their
    // colours.
    const Kiln::Color remembered = g.GetColor();
    const orvel::math::Dimensions2<int> size = dimensions();
    g.SetColor(Kiln::Color(0, 0, 0, 150));
    g.FillRect(0, 0, size.width, size.height);
    g.SetColor(Kiln::Color(100, 100, 255, 255));
    // A 1000 by 700 panel puts the square at (250, 100); on a side shorter than 500 the offset
    // turns negative and the square overhangs both edges equally.
    g.FillRect((size.width - mini_game_square) / 2, (size.height - mini_game_square) / 2, mini_game_square,
               mini_game_square);
    g.SetColor(remembered);
    boost::shared_ptr<Kiln::Font>& font = mini_game_font();
    if (!font)
        // ANSI character set (0), neither bold, italic nor underlined.
        font.reset(new Kiln::SysFont(nullptr, "Courier New", 12, 0, false, false, false));
    const std::wstring text = orvel::string_to_wstring("MiniGame: " + name_);
    const int x = (size.width - font->StringWidth(text)) / 2;
    // Adding the ascent moves y from the top of the centred line to its baseline: panel height
    // 700, font height 20 and ascent 15 give 340 + 15 = 355.
    const int y = (size.height - font->GetHeight()) / 2 + font->GetAscent();
    Kiln::KilnAppBase* app = Kiln::KilnAppBase::Get();
    const Kiln::Rect clip(0, 0, app ? app->mWidth : size.width, app ? app->mHeight : size.height);
    font->DrawString(&g, x, y, text, Kiln::Color(0, 0, 0), clip);
}

} // namespace orvel::kiln_game::ash_hollow
