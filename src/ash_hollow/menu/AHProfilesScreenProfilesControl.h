#pragma once
// orvel::kiln_game::ash_hollow::AHProfilesScreenControl::ProfilesControl:
// the profiles screen's scrolling list, one row button per stored player in
// ascending order of the names. A player whose last-game summary is missing
// or cannot be read keeps an empty row (no hero, no lines); a player whose
// own file cannot be read is listed as the users give it back. Rows change
// only through remove_profile. Layout under "root/gui/profiles/profiles".
// Main thread only.
#include "ash_hollow/menu/AHProfilesScreenControl.h"
#include "orvel_kiln_gui/widgets/ScrollBarControl.h"

#include <boost/shared_ptr.hpp>

#include <memory>
#include <string>
#include <vector>

namespace orvel::kiln_game::logic {
class User;
}
namespace orvel::kiln_game::sun_vale {
class LastGameInfo;
}

namespace orvel::kiln_game::ash_hollow {

class AHProfilesScreenControl::ProfilesControl : public orvel::kiln::Control
{
public:
    // Two clicks on the marked row at most this far apart choose it.
    static constexpr float double_click_seconds = 0.25f;

    explicit ProfilesControl(gui::GameScreenSystem& system);
    ~ProfilesControl() override;

    // A row's press: marks the row, or chooses it on a quick second click.
    void select_name(const std::wstring& name);
    // Removes the player with all its files, and its row; the next row (else
    // the last one) becomes the marked one.
    void remove_profile(const std::wstring& name);
    boost::shared_ptr<logic::User> selected_user() const;
    // Empty for a player without a readable summary.
    boost::shared_ptr<sun_vale::LastGameInfo> selected_info() const;
    const std::wstring& selected_name() const;
    // Set by a double click on the marked row.
    bool chosen() const;
    // The names of the rows, top to bottom.
    const std::vector<std::wstring>& row_order() const;
    // The row's button; null for a name without a row.
    gui::ButtonWithSpots* row_button(const std::wstring& name) const;
    void layout_rows();

    // What the scroll bar scrolls: the rows inside the panel. A separate
    // object, since its `inside` (over the rows) must not replace the list's.
    orvel::kiln::ScrollBarControl::ScrollCallback& scrolled() const;
    orvel::kiln::ScrollBarControl& scroll_bar() const;

    orvel::kiln::AcceptResult accepts(const orvel::kiln::events::Event& event) override;
    orvel::kiln::HandleResult handle(const orvel::kiln::events::Event& event) override;
    void on_update(float seconds) override;
    bool draws_content() override { return true; }
    void on_draw(Kiln::Graphics* graphics) override;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace orvel::kiln_game::ash_hollow
