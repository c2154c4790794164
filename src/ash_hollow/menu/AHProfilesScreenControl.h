#pragma once
// orvel::kiln_game::ash_hollow::AHProfilesScreenControl: the main menu's
// profile chooser. Every stored player is a row (in ascending order of the
// names) showing the hero of the player's last game: head, name, days, job
// and wage; a player who never saved a game gets an empty row and is never
// removed for it. The marked player's whole hero stands beside the list.
// Select (or a double click within 0.25 s on the marked row, or a click on
// empty space) makes the marked player the session's current one and the
// last logged-in one; delete removes the marked player with all its files,
// only after the confirmation box was answered "yes"; new closes the screen
// asking the menu for a new player; cancel (or Escape) closes it and keeps
// the current player. The parts slide in when the screen
// opens and out when it closes; the owner polls closed() and
// new_requested() every frame and drops the screen once closed. Modal.
// Layout under "root/gui/profiles" of the common design manager. Main
// thread only.
#include "orvel_kiln_gui/controls/Control.h"

#include <boost/shared_ptr.hpp>

#include <memory>
#include <string>

namespace orvel::kiln_game::gui {
class ButtonWithSpots;
class GameScreenSystem;
class MessageBoxControl;
} // namespace orvel::kiln_game::gui
namespace orvel::kiln_game::logic {
class User;
}

namespace orvel::kiln_game::ash_hollow {

class AHProfilesScreenControl : public orvel::kiln::Control
{
public:
    // The scrolling list of rows (AHProfilesScreenProfilesControl.h).
    class ProfilesControl;

    // The system is not owned; its session gives the users and the
    // resources. Builds the screen and starts sliding it in.
    explicit AHProfilesScreenControl(gui::GameScreenSystem& system);
    ~AHProfilesScreenControl() override;

    // True once the screen has slid out after select or new.
    bool closed() const;
    bool closing() const;
    // True when new closed the screen.
    bool new_requested() const;

    void on_select();
    void on_delete();
    void on_new();
    void on_cancel();

    ProfilesControl* profiles() const;
    gui::ButtonWithSpots& select_button() const;
    gui::ButtonWithSpots& delete_button() const;
    gui::ButtonWithSpots& new_button() const;
    gui::ButtonWithSpots& cancel_button() const;
    // The delete confirmation while it is asked; null otherwise.
    gui::MessageBoxControl* confirmation() const;

    orvel::kiln::AcceptResult accepts(const orvel::kiln::events::Event& event) override;
    orvel::kiln::HandleResult handle(const orvel::kiln::events::Event& event) override;
    void on_update(float seconds) override;
    bool draws_content() override { return true; }
    void on_draw(Kiln::Graphics* graphics) override;

private:
    void slide_out();

    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// The name a player's row and the menu's welcome show: the hero's, or, for
// a hero not named yet (the character is named at home), the player's own,
// so that no row is empty and two new players are told apart.
std::wstring shown_hero_name(const std::wstring& hero_name, const logic::User& user);

} // namespace orvel::kiln_game::ash_hollow
