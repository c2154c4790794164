#pragma once
// The first layer's heads-up display over the town (InterfaceControl): the
// menu bar with its three mini windows, the hero corner, the money counter,
// the current-task line, the hero's portrait and the three stat panels,
// attached in that order. The interface scene object makes it (through the
// default LayerControlMakers), attaches it on layer 1 and updates it
// every frame; each update refreshes the pieces from the hero, answers the
// two "go there" message boxes and drops the newspaper once it has slid out.
//
// The buttons run the screen actions below ("close_screen" then
// "open_screen" with the screen's name, both at once). The tasks button's
// Ctrl-click (only with "debug/@cheat_enabled") completes the first open
// task instead. Key presses are accepted and never handled, so cursor events
// reach the children. Main thread only.
#include "sun_vale/hud/InterfaceControl.h"
#include "sun_vale/hud/MoveControlsController.h"

#include <boost/shared_ptr.hpp>

#include <string>

namespace orvel::kiln_game::gui {
class MessageBoxControl;
}

namespace orvel::kiln_game::sun_vale {

class HeroSceneObject;
class NewsControl;
class Scene;
class SVInterfaceSceneObject;

class SVInterfaceControl : public InterfaceControl
{
public:
    explicit SVInterfaceControl(SVInterfaceSceneObject* owner);
    ~SVInterfaceControl() override;

    orvel::kiln::AcceptResult accepts(const orvel::kiln::events::Event& event) override;
    orvel::kiln::HandleResult handle(const orvel::kiln::events::Event& event) override;

    // InterfaceControl
    void update(float seconds) override;
    void show_stat_preview(const std::string& stat, float value) override { set_stat_preview(stat, value); }
    void hide_stat_preview(const std::string& stat) override { clear_stat_preview(stat); }
    void show_stat_pending(const std::string& stat, float value) override { set_stat_target(stat, value); }
    void hide_stat_pending(const std::string& stat) override { release_stat_target(stat); }
    bool has_stat_display(const std::string& stat) const override;
    // The panel's place in this control plus its bar end or icon centre.
    orvel::math::Point2<int> stat_anchor(const std::string& stat) const override;
    orvel::math::Point2<int> stat_icon_anchor(const std::string& stat) const override;
    bool stat_visible(const std::string& stat) const override;
    bool has_money_display() const override { return static_cast<bool>(money); }
    // Delays a money change of `amount` by `seconds` on the counter.
    void add_money(float amount, float seconds) override;
    // By design name ("/stat", "/read_news", ...); unknown names are ignored.
    void show_button(const std::string& design_name, bool show) override;
    void set_current_task_shown(bool shown) override;
    void set_mana_panel(bool shown) override { show_mana_panel = shown; }
    bool is_over_buttons(const orvel::math::Point2<int>& point) override;

    // The buttons' actions.
    void open_tasks_screen();
    void open_news_paper();
    void open_use_spell_screen();
    void open_stat_screen();
    void open_task_progress_screen();
    void open_inventory_screen();
    void request_game_menu();
    void set_buttons_visible(bool visible);

    // Names other than the three stats: nothing, or (0, 0).
    void set_stat_preview(const std::string& stat, float value);
    void clear_stat_preview(const std::string& stat);
    void set_stat_target(const std::string& stat, float value);
    void release_stat_target(const std::string& stat);
    orvel::math::Point2<int> stat_bar_end(const std::string& stat) const;
    orvel::math::Point2<int> stat_icon_position(const std::string& stat) const;

    // The owner's town and hero; null while missing.
    Scene* scene() const;
    HeroSceneObject* hero() const;
    SVInterfaceSceneObject* owner_object() const { return owner; }
    // The discounts object is enabled and its subscription reaches today.
    bool news_subscribed() const;
    StatValueControl* stat_panel(const std::string& stat) const;

    SVInterfaceSceneObject* owner;
    bool first_update = true;
    boost::shared_ptr<MenuAndButtonsControl> menu;
    boost::shared_ptr<HeroCornerControl> hero_corner;
    boost::shared_ptr<MoneyControl> money;
    boost::shared_ptr<CurrentTaskControl> current_task;
    boost::shared_ptr<SubjectImageControl> subject_image;
    boost::shared_ptr<StatValueControl> time_units_panel;
    boost::shared_ptr<StatValueControl> magic_units_panel;
    boost::shared_ptr<StatValueControl> morale_panel;
    bool show_mana_panel = true;
    boost::shared_ptr<gui::MessageBoxControl> spell_box;
    boost::shared_ptr<gui::MessageBoxControl> news_box;
    boost::shared_ptr<NewsControl> news_screen;
    MoveControlsController screens_mover;

private:
    void run_screen_actions(const std::string& screen);
    boost::shared_ptr<gui::MessageBoxControl> ask(const std::string& text_path);
    void answer(boost::shared_ptr<gui::MessageBoxControl>& box, const std::string& building);
};

// The tasks button's developer shortcut: with "debug/@cheat_enabled" and
// the Ctrl key held, completes the first open task of the scene's list (if
// any) and answers true, so the press does nothing else.
bool tasks_button_cheat(Scene* scene);

// The hero's composed character image at `at`, mirrored for the
// "girl_set"; nothing without a hero or before its image is ready.
void draw_hero_portrait(Kiln::Graphics* graphics, HeroSceneObject* hero, const orvel::math::Point2<int>& at);

// The HUD's portrait of the hero: the composed character image at the
// skin's "subject_image_pos", mirrored for the "girl_set". The window's size.
class InterfaceControl::SubjectImageControl : public orvel::kiln::Control
{
public:
    explicit SubjectImageControl(SVInterfaceControl* owner);
    ~SubjectImageControl() override;
    void on_draw(Kiln::Graphics* graphics) override;

    SVInterfaceControl* interface;
    orvel::math::Point2<int> subject_image_pos{0, 0};
};

} // namespace orvel::kiln_game::sun_vale
