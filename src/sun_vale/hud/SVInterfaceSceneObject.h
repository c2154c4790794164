#pragma once
// The first layer's HUD object: it owns the interface control from on_ready
// to deactivate (made by the installed LayerControlMakers), updates it every
// frame, keeps the HUD's switches (panel buttons, the newspaper button, the
// global spells button, the mana panel) and applies them to the control
// when it is made. "show_interface" actions nest: the control is visible
// while the shows are at least the hides.
//
// Stored block ("IO", version 4): the version, the scene-object block, then
// from 1 the buttons switch, from 2 the discounts switch, from 1 the global
// spells and mana panel switches, in version 3 only one discarded byte. A
// newer block throws IOVersionException before anything is read. Main
// thread only.
#include "sun_vale/hud/InterfaceSceneObject.h"

#include <boost/shared_ptr.hpp>

#include <cstdint>

namespace orvel::kiln_game::logic {
class PacketActionRegistrator;
}

namespace orvel::kiln_game::sun_vale {

class InterfaceControl;

class SVInterfaceSceneObject : public InterfaceSceneObject
{
public:
    static constexpr std::int32_t io_version = 4;

    SVInterfaceSceneObject();
    ~SVInterfaceSceneObject() override;

    void write(orvel::io::OStream& stream) const override;
    void read(orvel::io::IStream& stream) override;
    void on_update(float seconds) override;
    void activate() override;
    void deactivate() override;
    void on_ready() override;

    void show_stat_preview(const std::string& stat, float value) override;
    void hide_stat_preview(const std::string& stat) override;
    void show_stat_pending(const std::string& stat, float value) override;
    void hide_stat_pending(const std::string& stat) override;
    orvel::math::Point2<int> stat_position(const std::string& stat) override;
    orvel::math::Point2<int> stat_icon_position(const std::string& stat) override;
    void add_money(float amount, float seconds) override;
    void handle_action(const logic::BaseAction& action) override;
    void show_panel_buttons(bool show) override;
    void enable_discounts(bool enable) override;
    void show_global_spells_button(bool show) override;
    void show_mana_panel(bool show) override;
    void set_buttons_active(bool active) override;
    bool mana_panel_visible() override;
    bool global_spells_button_visible() override;
    bool is_over_buttons(const orvel::math::Point2<int>& point) override;

    const boost::shared_ptr<InterfaceControl>& control() const { return control_; }
    std::int32_t show_count() const { return show_count_; }
    bool buttons_shown() const { return buttons_shown_; }
    bool discounts_enabled() const { return discounts_enabled_; }
    bool mana_panel_shown() const { return mana_panel_shown_; }
    bool buttons_active() const { return buttons_active_; }

private:
    void apply_buttons();

    boost::shared_ptr<InterfaceControl> control_;
    std::int32_t show_count_ = 0;
    bool buttons_shown_ = true;
    bool discounts_enabled_ = false;
    bool global_spells_button_shown_ = false;
    bool mana_panel_shown_ = false;
    bool buttons_active_ = true;
    boost::shared_ptr<logic::PacketActionRegistrator> registrator_;
};

} // namespace orvel::kiln_game::sun_vale
