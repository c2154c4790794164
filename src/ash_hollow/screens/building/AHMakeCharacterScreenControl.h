#pragma once
// The window in which a new player makes the hero inside a building: a
// preview of the character with arrows through the heads (and, for the
// girl's set, the hair styles of each head), a one-line name field of the
// framework's edit field and a next button, over a dark veil. Next records
// the name, posts the statistics event "player" and fades the window out;
// the owner takes the results once `closing` is set and `fade` is 0. There
// is no cancel: Escape and every cursor event inside are swallowed. Design
// "root/gui/make_character" (common manager; texts from the language
// manager), the character part at "<G>/<set>/character". Main thread only.
#include "orvel_kiln_gui/controls/Control.h"

#include <boost/shared_ptr.hpp>

#include <memory>
#include <string>

namespace orvel::kiln_game {
class GameResources;
}
namespace orvel::kiln_game::gui {
class ButtonWithSpots;
}
namespace orvel::kiln_game::logic {
class BaseScene;
}
namespace orvel::kiln_game::sun_vale {
class MoveControlsController;
}
namespace orvel::kiln {
class PropertyControlHolder;
}

namespace orvel::kiln_game::ash_hollow {

class MakeCharacterControl;

class AHMakeCharacterScreenControl : public orvel::kiln::Control
{
public:
    static constexpr const char* design_path = "root/gui/make_character";
    static constexpr const char* recommended_name_path = "root/common/@recomended_player_name";
    // The text at recommended_name_path; empty without it. A new hero bears
    // it until the player names the character.
    static std::wstring recommended_name();

    // `character_set` is the player's chosen set ("boy_set" or "girl_set").
    AHMakeCharacterScreenControl(const std::wstring& recommended_name, const std::string& character_set,
                                 const logic::BaseScene* scene, const boost::shared_ptr<GameResources>& resources);
    ~AHMakeCharacterScreenControl() override;

    orvel::kiln::AcceptResult accepts(const orvel::kiln::events::Event& event) override;
    orvel::kiln::HandleResult handle(const orvel::kiln::events::Event& event) override;
    void on_update(float seconds) override;
    void on_draw(Kiln::Graphics* graphics) override;

    // The next button's action.
    void on_next();

    bool closing() const { return closing_; }
    float fade() const { return fade_; }
    const std::wstring& name() const { return name_; }
    // Carried for the game, which the owner gives them on completion.
    int game_counter() const { return game_counter_; }
    bool game_flag() const { return game_flag_; }

    const boost::shared_ptr<MakeCharacterControl>& character() const { return character_; }
    const boost::shared_ptr<gui::ButtonWithSpots>& next_button() const { return next_button_; }
    sun_vale::MoveControlsController& arrive_controller() { return *arrive_; }

private:
    boost::shared_ptr<GameResources> resources_;
    std::wstring name_;
    int game_counter_ = 0;
    bool game_flag_ = true;
    float fade_ = 0.0f;
    bool closing_ = false;
    boost::shared_ptr<MakeCharacterControl> character_;
    std::unique_ptr<orvel::kiln::PropertyControlHolder> character_holder_;
    boost::shared_ptr<gui::ButtonWithSpots> next_button_;
    std::unique_ptr<sun_vale::MoveControlsController> arrive_;
};

} // namespace orvel::kiln_game::ash_hollow
