#pragma once
// orvel::kiln_game::ash_hollow::AHSpellsBookControl: the second layer's
// spells book ("root/gui/spells_book2"), a full-screen window listing the
// learned spells of one group that content has not hidden from the book
// (the first layer's spell list without its own frame: scrolled buttons,
// tooltips with the price also with a template up, design-mode masks written
// under plain names through a temporary file) with the use-spell page sliding down over it when it opens
// and whenever a spell is picked. The exit button, the page's exit button,
// and Escape or Space no other control took close the screen
// ("close_screen", one update later). The window picture is attached before
// the exit button, so the button is drawn over it and takes clicks. The
// spells object opens it through spells_book_screen_maker. Main thread only.
#include "orvel_kiln_gui/controls/Control.h"
#include "sun_vale/duel/SpellRecognition.h"

#include <boost/shared_ptr.hpp>

#include <memory>
#include <string>
#include <vector>

namespace Kiln {
class MemoryImage;
}
namespace orvel::kiln_game::gui {
class ButtonWithSpots;
}
namespace orvel::kiln_game::sun_vale {
class MoveControlsController;
class Scene;
class SpellsBookControl;
} // namespace orvel::kiln_game::sun_vale

namespace orvel::kiln_game::ash_hollow {

class AHUseSpellControl;

class AHSpellsBookControl : public orvel::kiln::Control
{
public:
    static constexpr const char* use_spell_name = "use_spell_control";

    AHSpellsBookControl(sun_vale::Scene* scene, const std::string& group);
    ~AHSpellsBookControl() override;

    orvel::kiln::AcceptResult accepts(const orvel::kiln::events::Event& event) override;
    orvel::kiln::HandleResult handle(const orvel::kiln::events::Event& event) override;
    void on_update(float seconds) override;

    // The 8 x 8 black brush the masks and the drawn figures are made with.
    const boost::shared_ptr<Kiln::MemoryImage>& brush() const;
    // The listed spells' names, castability and masks, in button order.
    std::vector<sun_vale::SpellCandidate> spell_entries() const;
    // The first spell of the group, in catalogue order, that is learned.
    std::string first_learned_spell() const;

    void on_spell_pressed(const std::string& spell);
    void on_spells_list();
    void close();

    sun_vale::SpellsBookControl& list();
    AHUseSpellControl& use_spell_control();
    gui::ButtonWithSpots& exit_button();
    // The child that draws the window picture and title frame.
    orvel::kiln::Control& window_picture();
    sun_vale::MoveControlsController& slider();

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

// Makes the spells object open this book.
void install_spells_book_maker();

} // namespace orvel::kiln_game::ash_hollow
