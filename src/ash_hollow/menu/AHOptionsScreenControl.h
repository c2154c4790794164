#pragma once
// orvel::kiln_game::ash_hollow::AHOptionsScreenControl: the second layer's
// options window. It is the first layer's window
// (src/sun_vale/app/SVOptionsScreenControl.h) with a wide-screen check box
// and label, and two level pictures (design "/sound" and "/music": "path",
// "position") drawn cut to the sliders' percentages. Volumes are kept in
// whole percents by the window itself (a slider's position is the stored
// volume / 100) and tried out live; Cancel, Escape or a press outside puts
// the stored volumes and cursor back; OK (enabled only while something
// differs from the configuration) writes the five options (to the user
// configuration file at once), sets the narrow
// window flag from the wide-screen box and switches the screen mode through
// the application. Layout under "root/gui/options". Main thread only.
#include "sun_vale/app/SVOptionsScreenControl.h"

#include <boost/shared_ptr.hpp>

#include <memory>

namespace orvel::kiln_game::ash_hollow {

class AHOptionsScreenControl : public sun_vale::SVOptionsScreenControl
{
public:
    // The game is not owned; its resources (else `resources`) give the
    // pictures and fonts.
    explicit AHOptionsScreenControl(logic::BaseGame* game,
                                    const boost::shared_ptr<GameResources>& resources = {});
    ~AHOptionsScreenControl() override;

    // True once OK or Cancel ran.
    bool is_closed() const { return finished(); }
    // OK: stores the options and switches the screen mode; acts as cancel
    // while OK is disabled.
    void apply();
    // Cancel: puts the stored volumes and cursor back, writes nothing.
    void cancel();

    bool changed() const override;
    orvel::kiln::HandleResult handle(const orvel::kiln::events::Event& event) override;
    void on_draw(Kiln::Graphics* graphics) override;
    void on_ok() override { apply(); }
    void on_cancel() override { cancel(); }

    orvel::kiln::ImageCheckButton& wide_screen_check() const;
    // The width of a level picture drawn for a slider percentage.
    static int level_width(int image_width, int percent);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// The options window over the screen system's session (its game, else its
// resources).
boost::shared_ptr<sun_vale::OptionsView> make_options_screen(gui::GameScreenSystem& system);
// Makes this window the game screens' options window.
void install_options_maker();

} // namespace orvel::kiln_game::ash_hollow
