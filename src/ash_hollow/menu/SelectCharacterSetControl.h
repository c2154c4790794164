#pragma once
// orvel::kiln_game::ash_hollow::SelectCharacterSetControl: the main menu's
// small window in which a new player picks the boy's ("boy_set") or the
// girl's ("girl_set") character set and confirms with OK. OK stays disabled
// until one of the two was pressed; the pressed one shows its checked
// spots. Cancel or Escape gives the choice up. The owner polls done, then
// takes set, and cancelled. Layout under
// "root/gui/select-character-set" of the common design manager, pictures
// and fonts from the game resources. Main thread only.
#include "orvel_kiln_gui/controls/Control.h"

#include <boost/shared_ptr.hpp>

#include <string>

namespace orvel::kiln_game {
class GameResources;
}
namespace orvel::kiln_game::gui {
class ButtonWithSpots;
}

namespace orvel::kiln_game::ash_hollow {

class SelectCharacterSetControl : public kiln::Control
{
public:
    static constexpr const char* design_path = "root/gui/select-character-set";

    explicit SelectCharacterSetControl(const boost::shared_ptr<GameResources>& resources);
    ~SelectCharacterSetControl() override;
    SelectCharacterSetControl(const SelectCharacterSetControl&) = delete;
    SelectCharacterSetControl& operator=(const SelectCharacterSetControl&) = delete;

    kiln::AcceptResult accepts(const kiln::events::Event& event) override;
    kiln::HandleResult handle(const kiln::events::Event& event) override;
    void on_update(float seconds) override;
    bool draws_content() override { return true; }
    void on_draw(Kiln::Graphics* graphics) override;

    // OK was pressed.
    bool done() const;
    // The chosen set; "girl_set" before any choice.
    const std::string& set() const;

    void choose_boy();
    void choose_girl();
    void confirm();
    // Ignored once OK was pressed.
    void cancel();
    bool cancelled() const;

    gui::ButtonWithSpots& boy_button() const;
    gui::ButtonWithSpots& girl_button() const;
    gui::ButtonWithSpots& ok_button() const;
    gui::ButtonWithSpots& cancel_button() const;

private:
    struct Impl;
    Impl* impl_;
};

} // namespace orvel::kiln_game::ash_hollow
