/*
 * Gives a screen its root control, its resource group and its opening and closing effects. Opening
 * gathers the resource groups and either activates at once or pushes a loading screen whose
 * completion activates later. Showing and hiding switch the root widget's flags on and off.
 * Effects are polled: on_calculate notices that one has stopped running, removes it and calls the
 * matching hook, and for a close effect then closes the screen. Both kinds of effect share one
 * effect control.
 */
#include "orvel_kiln_gui/screens/BasicScreen.h"

#include <stdexcept>

#include "kiln/widgets/WidgetFlags.h"
#include "kiln/widgets/Widget.h"
#include "kiln/widgets/WidgetManager.h"
#include "orvel/ExceptionHook.h"
#include "orvel/Profiler.h"
#include "orvel_kiln_gui/screens/BasicScreen_Impl_.h"
#include "orvel_kiln_gui/screens/GrmLoadingScreen.h"
#include "orvel_kiln_gui/common/GuiApp.h"
#include "orvel_kiln_gui/screens/KilnScreenSystem.h"
#include "orvel_kiln_gui/screens/ScreenControl.h"
#include "orvel_kiln_gui/screens/ScreenEffect.h"
#include "orvel_kiln_gui/screens/ScreenEffectControl.h"
#include "orvel_kiln_gui/skin/Skin.h"
#include "resources/Group.h"
#include "resources/GroupResourceManager.h"

namespace orvel::kiln {
namespace {

// open_widget and close_widget pass this mask in opposite arguments of the modifier, so a flag
// added here is switched both ways.
constexpr uint32_t kAllWidgetFlags = Kiln::WIDGET_UPDATE | Kiln::WIDGET_MARK_DIRTY | Kiln::WIDGET_DRAW |
                                     Kiln::WIDGET_CLIP | Kiln::WIDGET_ALLOW_MOUSE | Kiln::WIDGET_ALLOW_FOCUS;

void open_widget(Control& control)
{
    control.widget()->mWidgetFlagsMod = Kiln::WidgetFlagsMod(kAllWidgetFlags, 0);
    control.mark_dirty();
}

void close_widget(Control& control)
{
    control.widget()->mWidgetFlagsMod = Kiln::WidgetFlagsMod(0, kAllWidgetFlags);
    control.mark_dirty();
}

orvel::math::Dimensions2<int> skin_screen_dimensions()
{
    return Skin::screen_dimensions();
}

} // namespace

BasicScreen_Impl_::BasicScreen_Impl_(BasicScreen& owner, const std::string& path)
    : screen(&owner), skin_path(path), effect_control(std::make_unique<ScreenEffectControl>())
{
}

BasicScreen_Impl_::~BasicScreen_Impl_() = default;

// The effect control gets a raw pointer, so the caller must already hold the effect in
// screen_effect or close_effect, as install_effect and close_with_effect do.
void BasicScreen_Impl_::install(const boost::shared_ptr<ScreenEffect>& effect)
{
    if (!effect)
        return;
    effect_control->set_effect(effect.get());
    effect->set_control(effect_control.get());
    if (Kiln::WidgetManager* manager = app_widget_manager())
        manager->AddChild(effect_control->widget());
    // Set before start, so that whatever start does to the flag stands.
    effect->set_running(true);
    effect->start();
}

// Takes the owning field itself and empties it; a null field is left alone.
void BasicScreen_Impl_::remove(boost::shared_ptr<ScreenEffect>& effect)
{
    if (!effect)
        return;
    // The copy keeps the effect alive through stop, while the field is already empty should stop
    // lead back here.
    const boost::shared_ptr<ScreenEffect> removed = effect;
    effect.reset();
    removed->set_running(false);
    removed->stop();
    // The other effect may have taken over the shared control since. If a close effect was
    // installed over a running screen effect, removing the screen effect must not detach the close
    // effect's control.
    if (effect_control->effect() == removed.get()) {
        effect_control->set_effect(nullptr);
        effect_control->detach();
    }
}

BasicScreen::BasicScreen() : BasicScreen(std::string()) {}

BasicScreen::BasicScreen(const std::string& skin_path)
    : m_basic(std::make_unique<BasicScreen_Impl_>(*this, skin_path))
{
    // The skin group is loaded before the screen control is made for the same path.
    if (!skin_path.empty()) {
        ProfileScope scope("BasicScreen_Impl_() skin().load_resources(screen_skin_path)");
        if (Skin* skin = Skin::instance())
            skin->load_resources(skin_path);
    }
    m_basic->control = std::make_unique<ScreenControl>(skin_path, this);
    const orvel::math::Point2<int> offset = app_game_area_offset();
    // Undoes the game-area offset: an offset of (100, 0) places the control at (-100, 0).
    m_basic->control->set_position({-offset.x, -offset.y});
    m_basic->effect_control->set_position({-offset.x, -offset.y});
    m_basic->effect_control->set_dimensions(skin_screen_dimensions());
    // The widget stays switched off until on_show opens it.
    close_widget(*m_basic->control);
}

BasicScreen::~BasicScreen() = default;

void BasicScreen::on_open()
{
    // Gathered afresh at each opening, so groups from an earlier one do not linger.
    m_basic->group_set.clear();
    collect_resource_groups(m_basic->group_set);
    if (!m_basic->group_set.empty()) {
        // The loaders begin on the groups while the loading screen is made
        // (it may load pictures of its own); its wait takes over from them.
        if (orvel::resources::GroupResourceManager* manager = app_resource_manager())
            for (const std::string& group : m_basic->group_set)
                manager->request(group, 3);
        if (boost::shared_ptr<orvel::screens::Screen> loading = create_loading_screen()) {
            // Another type of loading screen gets neither the groups nor the completion, so an
            // override of create_loading_screen that returns one must arrange the activation
            // itself. Returning null activates at once, without waiting for the loads.
            if (auto* grm = dynamic_cast<GrmLoadingScreen*>(loading.get())) {
                grm->set_groups(m_basic->group_set);
                grm->set_completion([this] { activate(); });
            }
            if (orvel::screens::ScreenSystem* owner = system())
                owner->push(loading);
            // Activation is left to the completion function.
            return;
        }
    }
    activate();
}

void BasicScreen::deactivate()
{
    control().deactivate();
}

void BasicScreen::load_resources()
{
    if (m_basic->resource_group.empty())
        return;
    if (orvel::resources::GroupResourceManager* manager = app_resource_manager())
        manager->push_group(m_basic->resource_group);
}

// The empty test must match the one in load_resources, since pop_group is given no name and pushes
// and pops have to pair up.
void BasicScreen::unload_resources()
{
    if (m_basic->resource_group.empty())
        return;
    if (orvel::resources::GroupResourceManager* manager = app_resource_manager())
        manager->pop_group();
}

void BasicScreen::on_show()
{
    open_widget(control());
    if (orvel::resources::GroupResourceManager* manager = app_resource_manager())
        for (const std::string& group : m_basic->group_set)
            manager->get_group(group)->restart_stopwatch();
}

// An opening effect cut short here does not reach on_effect_finished; a close effect is left in
// place.
void BasicScreen::on_hide()
{
    m_basic->remove(m_basic->screen_effect);
    close_widget(control());
}

void BasicScreen::refresh_control()
{
    if (auto* kiln_system = dynamic_cast<ScreenSystem*>(system()))
        kiln_system->set_cursor(0);
    if (auto* screen_control = dynamic_cast<ScreenControl*>(&control()))
        screen_control->set_centered(false);
}

void BasicScreen::on_leave_top() {}

void BasicScreen::on_calculate()
{
    if (m_basic->screen_effect && !m_basic->screen_effect->is_running()) {
        // Removed before the hook runs, so the hook may install a new effect without losing it.
        m_basic->remove(m_basic->screen_effect);
        on_effect_finished();
    }
    if (m_basic->close_effect && !m_basic->close_effect->is_running()) {
        m_basic->remove(m_basic->close_effect);
        on_close_effect_finished();
        // Closing comes last, after the hook has seen the screen still open.
        close();
    }
}

void BasicScreen::reserved_hook() {}
void BasicScreen::on_install() {}

void BasicScreen::install_effect()
{
    boost::shared_ptr<ScreenEffect> effect = create_effect();
    // With no new effect the current one keeps running.
    if (!effect)
        return;
    m_basic->remove(m_basic->screen_effect);
    m_basic->screen_effect = effect;
    m_basic->install(effect);
}

void BasicScreen::on_uninstall() {}

void BasicScreen::place_control()
{
    const orvel::math::Point2<int> offset = app_game_area_offset();
    Control& root = control();
    // A centred control is told to centre again, and the return keeps the offset position from
    // being written over it.
    if (auto* screen_control = dynamic_cast<ScreenControl*>(&root); screen_control && screen_control->centered()) {
        screen_control->set_centered(true);
        return;
    }
    root.set_position({-offset.x, -offset.y});
}

void BasicScreen::activate()
{
    control().activate();
}

boost::shared_ptr<orvel::screens::Screen> BasicScreen::create_loading_screen()
{
    return boost::shared_ptr<orvel::screens::Screen>(new GrmLoadingScreen());
}

// An override can add further groups; if the set stays empty, on_open skips the loading screen.
void BasicScreen::collect_resource_groups(GroupSet& groups)
{
    if (!m_basic->resource_group.empty())
        groups.insert(m_basic->resource_group);
}

void BasicScreen::reserved_hook19() {}
void BasicScreen::on_escape() {}
void BasicScreen::on_enter() {}
void BasicScreen::on_select() {}
void BasicScreen::draw(Kiln::Graphics*) {}
void BasicScreen::on_cursor_move(int, int) {}

boost::shared_ptr<ScreenEffect> BasicScreen::create_effect()
{
    return {};
}

void BasicScreen::on_effect_finished() {}

boost::shared_ptr<ScreenEffect> BasicScreen::create_close_effect()
{
    return {};
}

void BasicScreen::on_close_effect_finished() {}

Control& BasicScreen::control() const
{
    if (!m_basic->control)
        orvel::throw_logic_error({"BasicScreen.cpp", 169, "orvel::kiln::BasicScreen::control"},
                                 "There is no control installed.");
    return *m_basic->control;
}

const std::string& BasicScreen::skin_path() const
{
    return m_basic->skin_path;
}

const std::string& BasicScreen::resource_group() const
{
    return m_basic->resource_group;
}

// While the screen is in a system, its old group has been pushed and is exchanged here, popped
// before the new one goes on. Outside a system only the name is stored, and load_resources pushes
// it later.
void BasicScreen::set_resource_group(const std::string& name)
{
    orvel::resources::GroupResourceManager* manager = app_resource_manager();
    if (system() && !m_basic->resource_group.empty() && manager)
        manager->pop_group();
    m_basic->resource_group = name;
    if (system() && !name.empty() && manager)
        manager->push_group(name);
}

orvel::math::Dimensions2<int> BasicScreen::dimensions() const
{
    return control().dimensions();
}

// With an effect, the control hides now but the screen closes only once on_calculate finds the
// effect stopped. Calling again meanwhile replaces the effect and so puts off the close. With no
// effect and pop_when_none false, nothing happens.
void BasicScreen::close_with_effect(bool pop_when_none)
{
    boost::shared_ptr<ScreenEffect> effect = create_close_effect();
    if (effect) {
        m_basic->remove(m_basic->close_effect);
        m_basic->close_effect = effect;
        m_basic->install(effect);
        control().hide();
        return;
    }
    if (pop_when_none)
        close();
}

ScreenEffectControl& BasicScreen::effect_control() const
{
    return *m_basic->effect_control;
}

const BasicScreen::GroupSet& BasicScreen::group_set() const
{
    return m_basic->group_set;
}

// Destroys the previous root at once, so references obtained from control() become invalid. A null
// control makes control() throw. The new one is not positioned or switched off as the constructor
// does with its own.
void BasicScreen::set_control(std::unique_ptr<Control> control)
{
    m_basic->control = std::move(control);
}

} // namespace orvel::kiln
