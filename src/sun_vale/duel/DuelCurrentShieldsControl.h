#pragma once
// The duel screen's shields: one small panel per element in which a side
// holds an active defence spell, the hero's in a column at the left edge,
// the opponent's at the right edge, in element order. A panel slides in
// (100 px a second, at least 1 px a frame) when its shield appears, follows
// the spell's strength and rounds, and slides out once the spell is gone and
// leaving is allowed (the screen holds it while a round is shown). Hovering
// a panel shows a tooltip with the shield's spell, element, strength and
// rounds left. Main thread only.
#include "orvel_kiln_gui/controls/Control.h"
#include "properties/KilnPropertyHolder.h"

#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace orvel::kiln_game::gui {
class SpotsPanel;
}

namespace orvel::kiln_game::sun_vale {

class DefenceDuelSpell;
class DuelSide;
class Scene;

class DuelCurrentShieldsControl : public orvel::kiln::Control
{
public:
    struct ShieldInfo
    {
        std::string element;
        float value = 0.0f;
        std::uint32_t rounds = 0;
        bool stale = false;
        bool sliding_in = false;
        bool hero = false;
        boost::shared_ptr<gui::SpotsPanel> panel;
    };
    using ShieldPtr = boost::shared_ptr<ShieldInfo>;
    using ShieldMap = std::map<std::string, ShieldPtr>;

    // The scene owns the duel; the shields of a duel in progress stand in
    // place at once.
    DuelCurrentShieldsControl(Scene* scene, const std::string& path, const std::string& manager_id);
    ~DuelCurrentShieldsControl() override;

    orvel::kiln::AcceptResult accepts(const orvel::kiln::events::Event& event) override;
    orvel::kiln::HandleResult handle(const orvel::kiln::events::Event& event) override;
    void on_update(float seconds) override;
    void on_draw(Kiln::Graphics* graphics) override;

    // Collects the shields again when the duel's round has changed.
    void check_for_new_shields(bool initial);
    void update_shields(const std::vector<DefenceDuelSpell*>& spells, bool initial, ShieldMap& map);
    static void collect_defence_spells(const DuelSide& side, std::vector<DefenceDuelSpell*>& out);
    void animate_shields(ShieldMap& map, float seconds);
    ShieldInfo* shield_at(const orvel::math::Point2<int>& point);
    // "water" -> "shit", "otvrat" -> "duhi", "energo" -> "zazemlen", else "".
    static std::string shield_spell_name(const std::string& element);
    // The pixels a panel moves in a frame of that length: at least 1.
    static int slide_step(float seconds);

    std::int32_t last_round = -1;
    bool leaving_allowed = true;
    ShieldMap hero_shields;
    ShieldMap opponent_shields;
    orvel::math::Point2<int> first_pos{0, 400};
    std::int32_t y_offset = 80;
    std::int32_t width = 65;
    ShieldInfo* hovered = nullptr;
    boost::shared_ptr<orvel::kiln::Control> tooltip_control;

protected:
    // The panel of a shield: its back and its element's icon.
    virtual boost::shared_ptr<gui::SpotsPanel> make_panel(const ShieldInfo& shield);
    virtual boost::shared_ptr<orvel::kiln::Control> create_tooltip_info(const std::string& path, Scene* scene,
                                                                        const ShieldInfo& shield);
    // The window's width and height.
    virtual orvel::math::Dimensions2<int> window() const;

    Scene* scene_;
    std::string path_;
    std::string manager_id_;
    orvel::kiln::KilnPropertyHolder properties_;
};

} // namespace orvel::kiln_game::sun_vale
