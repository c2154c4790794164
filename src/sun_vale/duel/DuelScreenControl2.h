#pragma once
// The duel screen: a full-window control, made by the duel opponents object
// when a duel starts, that plays the duel's rounds through the round rules
// (it is their display), from the first round to the prize. It shows the
// background and the opponent's figure, both sides' morale and mana bars,
// the hero's goods, the icon of the opponent's next spell (in a casual game
// before the hero draws, in a hardcore one only once the drawing has been
// recognised), the drawing control, the spells book (the spells the hero
// has learned; a spell picked there becomes the drawing's template and
// costs 1.15 times as much), the current
// shields, and buttons for the book, for skipping a round (offered only
// while a spell of the book is beyond the hero's magic), for the game menu
// and, with "debug/@cheat_enabled", for winning at once. A recognised
// drawing is cast once the drawing control has faded out; the result box
// opens after the last round's display, and a won duel pays its prize only
// when the box has been closed. A hero who could never pay for a spell of
// the book loses at once: the opponent would wait for ever. It runs the six
// first-duel tutorial hints.
// The screen then sets `closed`, and the duel opponents object drops it.
// The duel's random choices are none of its own; the opponent follows its
// strategy. Main thread only.
#include "orvel_kiln_gui/controls/Control.h"
#include "properties/KilnPropertyHolder.h"
#include "sun_vale/duel/DuelRoundRules.h"
#include "sun_vale/duel/DuelScreenView.h"

#include <boost/shared_ptr.hpp>

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace Kiln {
class Image;
class MemoryImage;
} // namespace Kiln
namespace orvel::kiln {
class PropertyControlHolder;
class Tooltip;
namespace a3d {
class AnimationRender;
}
} // namespace orvel::kiln
namespace orvel::kiln_game {
class BaseRenderable;
}
namespace orvel::kiln_game::gui {
class ButtonWithSpots;
class MessageBoxControl;
class SpotsPanel;
} // namespace orvel::kiln_game::gui

namespace orvel::kiln_game::sun_vale {

class DrawSpellControl;
class DuelCurrentShieldsControl;
class DuelRoundSpellsRenderable;
class MoveControlsController;
class OpponentSpellIcon;
class Scene;
class SpellsBookView;
class SpotsPanelImageProgressSpot;

class DuelScreenControl2 : public orvel::kiln::Control, public DuelScreenView, public DuelRoundDisplay
{
public:
    struct ItemData
    {
        std::shared_ptr<gui::SpotsPanel> panel;
        std::string group;
        std::string name;
    };

    explicit DuelScreenControl2(Scene* scene);
    ~DuelScreenControl2() override;
    DuelScreenControl2(const DuelScreenControl2&) = delete;
    DuelScreenControl2& operator=(const DuelScreenControl2&) = delete;

    orvel::kiln::AcceptResult accepts(const orvel::kiln::events::Event& event) override;
    orvel::kiln::HandleResult handle(const orvel::kiln::events::Event& event) override;
    void on_update(float seconds) override;
    void on_draw(Kiln::Graphics* graphics) override;

    // DuelScreenView
    bool closed() const override { return closed_; }

    // DuelRoundDisplay
    void round_started() override;
    void show_round(const DuelRoundRecord& hero, const DuelRoundRecord& opponent, bool hero_skipped,
                    bool opponent_skipped) override;
    void duel_ended(bool won) override;

    // The round's renderable; the second layer makes its own.
    virtual boost::shared_ptr<DuelRoundSpellsRenderable>
    create_round_renderable(Scene* scene, const boost::shared_ptr<Kiln::MemoryImage>& opponent_image);

    void on_book_spell_selected(const std::string& group, const std::string& name);
    void on_spells_book_button();
    void on_skip_button();
    void on_menu_button();
    void on_cheat_win_button();

    // The first hero item whose spots contain the point (left and top
    // inclusive), or null.
    ItemData* hero_item_at(const orvel::math::Point2<int>& point);
    bool is_hardcore() const;

    DuelRoundRules rules;
    Scene* scene;
    std::string opponent_name;
    float win_prize = 100.0f;
    bool finished = false;
    bool won = false;
    bool lost = false;
    bool closed_ = false;

    // The skip share lives in rules.skip_round_mana_prc.
    float opponent_spell_icon_scale = 1.0f;
    orvel::math::Point2<int> opponent_spell_icon_pos{0, 0};
    orvel::math::Point2<int> hero_attacked_value_pos{0, 0};
    orvel::math::Point2<int> opponent_attacked_value_pos{0, 0};
    orvel::math::Point2<int> tooltip_hero_item_info_pos{0, 0};

    float shown_hero_morale = 0.0f;
    float target_hero_morale = 0.0f;
    float shown_opponent_morale = 0.0f;
    float target_opponent_morale = 0.0f;
    float shown_hero_mana = 0.0f;
    float shown_opponent_mana = 0.0f;

    std::unique_ptr<orvel::kiln::a3d::AnimationRender> background;
    std::unique_ptr<orvel::kiln::a3d::AnimationRender> enemy_idle;
    boost::shared_ptr<Kiln::MemoryImage> opponent_image;
    std::array<std::shared_ptr<gui::SpotsPanel>, 4> bar_panels;
    std::array<boost::shared_ptr<SpotsPanelImageProgressSpot>, 4> bars;

    boost::shared_ptr<DrawSpellControl> draw_spell;
    boost::shared_ptr<DuelRoundSpellsRenderable> round_renderable;
    boost::shared_ptr<BaseRenderable> hero_attacked_value;
    boost::shared_ptr<BaseRenderable> opponent_attacked_value;
    boost::shared_ptr<OpponentSpellIcon> opponent_spell_icon;
    boost::shared_ptr<SpellsBookView> spells_book;
    boost::shared_ptr<orvel::kiln::Control> spells_book_control;
    boost::shared_ptr<DuelCurrentShieldsControl> current_shields;
    boost::shared_ptr<gui::ButtonWithSpots> spells_book_button;
    boost::shared_ptr<gui::ButtonWithSpots> skip_button;
    boost::shared_ptr<gui::ButtonWithSpots> menu_button;
    boost::shared_ptr<gui::ButtonWithSpots> cheat_win_button;
    boost::shared_ptr<gui::MessageBoxControl> message_box;
    boost::shared_ptr<orvel::kiln::Control> spell_tooltip;
    std::vector<boost::shared_ptr<ItemData>> hero_items;
    ItemData* hovered_item = nullptr;
    boost::shared_ptr<orvel::kiln::Control> item_tooltip;
    // The scene's six first-duel tips, or null when none is left to show.
    std::array<bool, 6>* tutorial_flags = nullptr;
    std::unique_ptr<MoveControlsController> move_controller;

private:
    enum Bar { hero_morale_bar, hero_mana_bar, opponent_morale_bar, opponent_mana_bar };

    void build_bars();
    float bar_maximum(Bar bar) const;
    void update_bars(float seconds);
    void rebuild_hero_items();
    void update_round_display(float seconds);
    void update_opponent_spell_icon(float seconds);
    void update_casting();
    void open_result_box();
    void open_message_box(const std::string& name, const std::wstring& text);
    void take_closed_box();
    void update_tutorial();
    // The scene shows its dialogs in the town's layers, which the duel's
    // modal state hides and freezes: a tip left there could be neither seen
    // nor clicked away, and the tutorial, waiting for it to end, would keep
    // the drawing disabled for good. The showing dialog is moved into the
    // duel screen's own layer, above it.
    void raise_dialog();
    void release_tooltip(boost::shared_ptr<orvel::kiln::Control>& tooltip);
    // The drawing control is shown and holds no cast hint.
    bool drawing_ready() const;
    bool round_shown() const { return static_cast<bool>(round_renderable); }
    void send(const std::string& action) const;

    orvel::kiln::KilnPropertyHolder properties_;
    boost::shared_ptr<orvel::kiln::PropertyControlHolder> draw_spell_properties_;
};

// A cleared 120 x 140 picture with the character drawn at the offset, fully
// opaque, at the scale: the opponent's figure in the duel's animations.
boost::shared_ptr<Kiln::MemoryImage> make_opponent_image(Kiln::Image* character,
                                                         const orvel::math::Vector2<int>& offset, float scale);

// A damage number as shown over a side: "-" and the value rounded half away
// from zero (12.5 shows -13, 0.4 shows -0).
std::wstring attacked_value_text(float value);

// Makes the duel opponents object open this screen.
void install_duel_screen_maker();

} // namespace orvel::kiln_game::sun_vale
