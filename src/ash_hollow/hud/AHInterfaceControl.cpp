/*
 * Builds the in-game HUD from its panels, bars and pictures, feeds it from the hero every frame
 * and turns its button presses into scene actions. The constructor creates the pieces, attaches
 * them and connects the task panel and the exit zones back to handlers here. Each update first
 * advances the pieces and then copies the hero's current numbers into the three bars. The button
 * handlers check whether their screen has something to show, then either dispatch action records
 * to the scene or show a floating message. Scene and hero are looked up anew through the owner on
 * each use and may be null.
 */
#include "ash_hollow/hud/AHInterfaceControl.h"

#include "ash_hollow/hud/AHInterfaceMenuAndButtonsControl.h"
#include "ash_hollow/hud/AHInterfaceMiniWindows.h"
#include "ash_hollow/hud/AHInterfaceSceneObject.h"
#include "ash_hollow/hud/panels/InterfaceCurrentTaskControl.h"
#include "ash_hollow/hud/panels/InterfaceExitZones.h"
#include "ash_hollow/hud/panels/InterfaceMoneyControl.h"
#include "ash_hollow/hud/panels/InterfaceStatValueControl.h"
#include "ash_hollow/hud/panels/InterfaceTimeUnitsStatValueControl.h"
#include "ash_hollow/scene/AHMessagesSceneObject.h"
#include "ash_hollow/statistics/HeroParamsStatistics.h"
#include "ash_hollow/tasks/TaskHelper.h"
#include "game/core/ActionDispatcher.h"
#include "game/logic/ActionLanguage.h"
#include "game/logic/SceneResourcesObject.h"
#include "kiln/app/KilnAppBase.h"
#include "kiln/graphics/Graphics.h"
#include "kiln/widgets/ButtonWidgetFont.h"
#include "orvel/LogChannel.h"
#include "orvel/Profiler.h"
#include "orvel_kiln/StartupConfigValues.h"
#include "orvel_kiln_gui/controls/ControlPropertyHolder.h"
#include "orvel_kiln_gui/controls/InputEvents.h"
#include "orvel_kiln_gui/skin/Skin.h"
#include "orvel_kiln_gui/widgets/StaticImage.h"
#include "sun_vale/catalogues/SpellsSceneObject.h"
#include "sun_vale/hero/HeroSceneObject.h"
#include "sun_vale/home/InventorySceneObject.h"
#include "sun_vale/hud/GameLayerServices.h"
#include "sun_vale/hud/SVInterfaceControl.h"
#include "sun_vale/scene/Scene.h"
#include "sun_vale/scene/SceneDispatch.h"
#include "sun_vale/tasks/BaseTaskSceneObject.h"
#include "sun_vale/tasks/CurrentTasks.h"
#include "sun_vale/tasks/QuestsSceneObject.h"
#include "sun_vale/tasks/TasksSceneObject.h"
#include "webstats/WebStatistics.h"

#include <boost/make_shared.hpp>

#include <cmath>
#include <cstdio>

namespace orvel::kiln_game::ash_hollow {

namespace {

const char* const interface_root = "root/gui/interface";
const char* const interface_manager = "common_property_manager_id";

orvel::LogChannel interface_log("AshHollow.Interface", orvel::LogChannel::info, 0);

// The design-mode overlay's font, made on first use, freed with the HUD.
boost::shared_ptr<Kiln::Font>& interface_design_font()
{
    static boost::shared_ptr<Kiln::Font> font;
    return font;
}

// One of the table pictures, placed by its node and sized by its image.
struct InterfacePicture
{
    // The holder is given the control's address, so the control has to be declared before it:
    // members are built in order of declaration and destroyed in reverse, which lets the holder go
    // first.
    InterfacePicture(const std::string& node, const boost::shared_ptr<Kiln::Image>& image)
        : holder(&control, sun_vale::wide_resource_name(std::string(interface_root) + node),
                 interface_manager)
    {
        if (image)
            control.set_image(image);
    }
    orvel::kiln::StaticImage control;
    orvel::kiln::PropertyControlHolder holder;
};

// Gives an empty pointer when there is no scene or it has no resources; InterfacePicture then
// simply sets no image.
boost::shared_ptr<Kiln::Image> interface_image(sun_vale::Scene* scene, const std::string& name)
{
    return scene && scene->scene_resources ? scene->scene_resources->image(name)
                                           : boost::shared_ptr<Kiln::Image>();
}

// Makes a fresh record on each call, so callers may go on to add values such as "name" without
// touching another record.
sun_vale::ActionRecord interface_record(const std::string& name)
{
    auto record = boost::make_shared<NamedProperties>(name);
    record->set_value("action_delay", "-1.00");
    return record;
}

} // namespace

struct AHInterfaceControl::Impl
{
    explicit Impl(sun_vale::Scene* scene)
        : front("/front_image", interface_image(scene, "gui/interface/paper_on_table")),
          back("/back_image", interface_image(scene, "gui/interface/menu_and_buttons_back")),
          money_icon("/money_icon", interface_image(scene, "gui/interface/coins_on_table")), task_help(scene)
    {
    }

    InterfacePicture front;
    InterfacePicture back;
    InterfacePicture money_icon;
    std::wstring quest_days;
    TaskHelper task_help;
};

// Makes all the pieces first and attaches them afterwards. The scene may be null here, in which
// case the bars get an empty resources pointer and the pictures get no image.
AHInterfaceControl::AHInterfaceControl(AHInterfaceSceneObject* owner) : owner_(owner)
{
    sun_vale::Scene* town = scene();
    menu = boost::make_shared<MenuAndButtonsControl>(this);
    money = boost::make_shared<InterfaceMoneyControl>(town);
    current_task = boost::make_shared<InterfaceCurrentTaskControl>(this, town);
    portrait = boost::make_shared<SubjectImageControl>(this);
    const auto resources = town ? town->scene_resources : boost::shared_ptr<sun_vale::SceneResourcesObject>();
    time_bar = boost::make_shared<InterfaceTimeUnitsStatValueControl>(interface_root, "time_units", resources,
                                                                      interface_manager);
    magic_bar = boost::make_shared<InterfaceStatValueControl>(interface_root, "magic_units", resources,
                                                              interface_manager);
    morale_bar =
        boost::make_shared<InterfaceStatValueControl>(interface_root, "morale", resources, interface_manager);
    impl_ = std::make_unique<Impl>(town);
    // These are raw pointers into impl_, so impl_ must be made before this line and must not be
    // replaced while pictures_ is in use.
    pictures_ = {&impl_->back.control, &impl_->front.control, &impl_->money_icon.control};
    exit_zones = std::make_unique<InterfaceExitZones>(
        town, sun_vale::wide_resource_name(std::string(interface_root) + "/exit-zones"));
    set_position({0, 0});
    // Without an application object the size is left unset.
    if (const Kiln::KilnAppBase* app = Kiln::KilnAppBase::Get())
        set_dimensions({app->EffectiveWidth(), app->EffectiveHeight()});
    current_task->on_click = [this] { on_task_help(); };
    // The order of attaching is the order of drawing. The time bar is the
    // HUD's only sign of how much of the day is left, so it is shown too.
    for (orvel::kiln::Control* child : {static_cast<orvel::kiln::Control*>(current_task.get()),
                                        static_cast<orvel::kiln::Control*>(&impl_->back.control),
                                        static_cast<orvel::kiln::Control*>(menu.get()),
                                        static_cast<orvel::kiln::Control*>(morale_bar.get()),
                                        static_cast<orvel::kiln::Control*>(&impl_->money_icon.control),
                                        static_cast<orvel::kiln::Control*>(magic_bar.get()),
                                        static_cast<orvel::kiln::Control*>(time_bar.get()),
                                        static_cast<orvel::kiln::Control*>(&impl_->front.control),
                                        static_cast<orvel::kiln::Control*>(money.get())})
        attach(child);
    exit_zones->set_on_exit([this] { on_exit_zone(); });
}

AHInterfaceControl::~AHInterfaceControl()
{
    // The font sits in a function's static variable and would otherwise live until the program
    // ends. A later HUD makes it again on its first design-mode draw.
    interface_design_font().reset();
    exit_zones.reset();
    // The mini windows hang on this control but belong to the menu.
    menu.reset();
}

// Null when there is no owner, or when the owner's scene is of another type; callers have to test
// for it.
sun_vale::Scene* AHInterfaceControl::scene() const
{
    return owner_ ? dynamic_cast<sun_vale::Scene*>(owner_->scene()) : nullptr;
}

sun_vale::HeroSceneObject* AHInterfaceControl::hero() const
{
    sun_vale::Scene* town = scene();
    return town ? town->hero.get() : nullptr;
}

orvel::kiln::AcceptResult AHInterfaceControl::accepts(const orvel::kiln::events::Event& event)
{
    return orvel::kiln::AcceptResult().set(dynamic_cast<const orvel::kiln::KeyPressEvent*>(&event) !=
                                           nullptr);
}

// Key 27 is Escape. It merely raises a flag on the help box, and the handler returns false even
// then, so the key is not claimed here. A key that something else has already handled is ignored.
orvel::kiln::HandleResult AHInterfaceControl::handle(const orvel::kiln::events::Event& event)
{
    const auto* key = dynamic_cast<const orvel::kiln::KeyPressEvent*>(&event);
    if (key && event.handled() == 0 && key->key() == 27)
        impl_->task_help.close_requested = true;
    return false;
}

// Advances the pieces, then refreshes what they show. Because feed_stats runs after the bars' own
// updates, a changed hero value first reaches those updates on the next call.
void AHInterfaceControl::update(float seconds)
{
    orvel::ProfileScope profile("AHInterfaceControl::update");
    impl_->task_help.update(seconds);
    menu->update(seconds);
    money->update(seconds);
    current_task->update(seconds);
    morale_bar->update(seconds);
    time_bar->update(seconds);
    magic_bar->update(seconds);
    sun_vale::Scene* town = scene();
    // The task panel and the money counter are switched off only when a dialog is open and a
    // building is entered at the same time. A dialog out in the town, or a building without a
    // dialog, leaves them on.
    const bool enabled = !(town && town->dialogs().has_dialog() && !town->current_building.empty());
    current_task->set_enabled(enabled);
    money->set_enabled(enabled);
    feed_stats();
    // Cleared every frame, so the text of a finished quest does not linger when there is no
    // current one. Otherwise it holds the elapsed days with two decimals: 1.5 becomes "1.50",
    // widened character by character.
    impl_->quest_days.clear();
    if (town && town->quests && town->quests->current_quest()) {
        char text[32];
        std::snprintf(text, sizeof(text), "%0.2f", quest_elapsed_days(town));
        impl_->quest_days.assign(text, text + std::char_traits<char>::length(text));
    }
}

// Copies the hero's time, magic and morale into the bars. A hero with no skill names yet is passed
// over, and first_update_ then stays true, so the starting values are taken from the first hero
// that is ready.
void AHInterfaceControl::feed_stats()
{
    sun_vale::HeroSceneObject* hero_object = hero();
    if (!hero_object || hero_object->skills.names.empty())
        return;
    const auto feed = [this](InterfaceStatBar& bar, float value, float top) {
        // While hold_stat_value keeps a target on the bar, the hero's number goes to value and the
        // held target is left alone. Otherwise the number becomes the target. On the very first
        // feed it is also the value, so the bar starts with no gap between the two.
        if (bar.target_pending) {
            bar.value = value;
        } else {
            bar.target = value;
            if (first_update_)
                bar.value = value;
        }
        bar.limit = top;
    };
    const sun_vale::HeroParams& params = hero_object->params;
    feed(*time_bar, params.time_units, params.max_time_units);
    feed(*magic_bar, params.magic_units, hero_object->effective_max_magic_units());
    feed(*morale_bar, params.morale, hero_object->effective_max_morale());
    first_update_ = false;
}

// Draws nothing unless design mode is on; then it prints the quest's elapsed days and the hero's
// time units. Time units of 7.6 out of 24 read as "8 / 24", since both are rounded to whole
// numbers.
void AHInterfaceControl::on_draw(Kiln::Graphics* graphics)
{
    if (!orvel::kiln::startup_config::design_mode.get())
        return;
    boost::shared_ptr<Kiln::Font>& font = interface_design_font();
    if (!font)
        font = Kiln::MakeSystemFont("Courier New", 12, 0, false, false, false);
    sun_vale::HeroSceneObject* hero_object = hero();
    if (!font || !hero_object)
        return;
    const auto whole = [](float x) { return static_cast<long>(std::lround(x)); };
    const std::wstring units = std::to_wstring(whole(hero_object->params.time_units)) + L" / " +
                               std::to_wstring(whole(hero_object->params.max_time_units));
    const Kiln::KilnAppBase* app = Kiln::KilnAppBase::Get();
    const int x = (app ? const_cast<Kiln::KilnAppBase*>(app)->GameAreaOffset().x : 0) + 150;
    // The font, colour and clip set below last until PopState, so a return added between the two
    // calls would leak them into whatever is drawn next.
    graphics->PushState();
    graphics->SetFont(font);
    graphics->SetColor(Kiln::Color(255, 255, 255, 255));
    graphics->SetClipRect(0, 0, 1024, 768);
    graphics->DrawCodedString(impl_->quest_days, x, 600, 100, 0);
    graphics->DrawCodedString(units, x, 650 + 25, 100, 0);
    graphics->PopState();
}

// Sends one record that opens the named screen or closes the open one. A close record carries no
// name, so `screen` is ignored when `close` is true.
void AHInterfaceControl::run_screen_record(const std::string& screen, bool close)
{
    sun_vale::ActionRecord record = interface_record(close ? "close_screen" : "open_screen");
    if (!close)
        record->set_value("name", screen);
    sun_vale::dispatch_custom_actions(sun_vale::ActionVector{record}, scene());
}

void AHInterfaceControl::show_floating_text(const std::string& path)
{
    const boost::shared_ptr<AHMessagesSceneObject> messages = AHMessagesSceneObject::find(scene());
    const orvel::kiln::Skin* skin = orvel::kiln::Skin::instance();
    if (messages && skin)
        messages->show_text(skin->text(path));
}

// The button works as a switch: its selected state is passed as `close`, so a press while "tasks"
// is selected closes the screen and any other press opens it. When tasks_button_cheat returns true
// the press ends there.
void AHInterfaceControl::on_tasks()
{
    if (orvel::LogMessage m = interface_log.message(); m.stream)
        *m.stream << "AHInterfaceControl::on_tasks" << std::endl;
    if (!sun_vale::tasks_button_cheat(scene()))
        run_screen_record("tasks", menu->tasks_button.is_selected());
}

// Opens the spell screen only if the "global" group has at least one spell that is both learned
// and not hidden in the book. With two learned spells, one of them hidden, the screen still opens;
// with the only learned one hidden, the message appears instead.
void AHInterfaceControl::on_spells()
{
    sun_vale::Scene* town = scene();
    const sun_vale::SpellsSceneObject* spells = town ? town->spells.get() : nullptr;
    bool usable = false;
    if (spells) {
        const auto hidden = spells->hidden_in_book.find("global");
        const unsigned count = spells->group_item_count("global");
        // Stops at the first usable spell, since one is enough. A group without an entry in
        // hidden_in_book hides nothing, hence the test against end() before the set is read.
        for (unsigned i = 0; i < count && !usable; ++i) {
            const sun_vale::SpellsSceneObject::SpellPtr spell = spells->item_at("global", i);
            usable = spell && spells->is_learned("global", spell->name) &&
                     !(hidden != spells->hidden_in_book.end() && hidden->second.count(spell->name));
        }
    }
    if (!usable) {
        show_floating_text("root/messages/@no_any_spells_learned");
        return;
    }
    // The building's screen is closed in either case, and "use_spell" is opened after it only when
    // its button is not already selected. Both records travel in one vector to keep that order.
    sun_vale::ActionVector records{interface_record("close_building_screen")};
    if (!menu->spells_button.is_selected()) {
        records.push_back(interface_record("open_screen"));
        records.back()->set_value("name", "use_spell");
    }
    sun_vale::dispatch_custom_actions(records, town);
}

// A missing scene, a missing inventory and an inventory without slots are all answered with the
// same "empty" message.
void AHInterfaceControl::on_inventory()
{
    sun_vale::Scene* town = scene();
    if (!town || !town->inventory || town->inventory->slots.empty()) {
        show_floating_text("root/common/@inventory_empty");
        return;
    }
    run_screen_record("inventory", menu->inventory_button.is_selected());
}

void AHInterfaceControl::on_game_menu()
{
    // Without an owner or a dispatcher the press has no effect.
    if (logic::ActionDispatcher* dispatcher = owner_ ? sun_vale::find_object_dispatcher(*owner_) : nullptr)
        dispatcher->dispatch(logic::BaseAction(logic::ActionId("want_game_menu")));
}

void AHInterfaceControl::on_exit_button()
{
    WebStatistics::instance().post_event("exit&name=button");
    // The callback is written from outside and may be unset; calling an empty boost::function
    // throws, hence the test.
    if (exit_callback)
        exit_callback();
}

// Does the same as on_exit_button, but posts a different event so that the statistics tell the two
// ways out apart.
void AHInterfaceControl::on_exit_zone()
{
    WebStatistics::instance().post_event("exit&name=zone_exit");
    if (exit_callback)
        exit_callback();
}

// The task is read from the panel at the moment of the click, so the help matches what the panel
// holds then.
void AHInterfaceControl::on_task_help()
{
    WebStatistics::instance().post_event("task_help_from_interface");
    impl_->task_help.show_help(current_task->current_task());
}

void AHInterfaceControl::send_close_screen()
{
    run_screen_record(std::string(), true);
}

} // namespace orvel::kiln_game::ash_hollow
