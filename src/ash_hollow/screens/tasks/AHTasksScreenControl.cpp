/*
 * Shows the journal as two halves, tasks and statistics, which are both built in the constructor
 * and then switched by visibility. The tab buttons call the two show methods, which also change
 * the title, the quest texts' visibility and the tutorial tip. The window picture, title and quest
 * texts are painted by one drawing child that lies under the other children, so the screen's own
 * draw method is empty. All state sits in Impl, whose holders point back at the screen and its
 * children. Closing is a request dispatched to the scene as an action.
 */
#include "ash_hollow/screens/tasks/AHTasksScreenControl.h"

#include "ash_hollow/screens/AreaCentre.h"

#include "ash_hollow/hud/AHInterfaceSceneObject.h"
#include "ash_hollow/screens/tasks/AHTasksScreenControl_impl.h"
#include "ash_hollow/statistics/HeroParamsStatistics.h"
#include "ash_hollow/tasks/AHTutorialSceneObject.h"
#include "ash_hollow/tasks/QuestResultControl.h"
#include "ash_hollow/tasks/TaskHelper.h"
#include "game/gui/common/ImageUtils.h"
#include "game/gui/common/NamedProperties.h"
#include "game/gui/resources/GameResources.h"
#include "game/gui/spots/ButtonWithSpots.h"
#include "game/gui/spots/ImageButtonSpot.h"
#include "game/gui/spots/SpotsPanelTextSpot.h"
#include "game/gui/spots/TextButtonSpot.h"
#include "game/logic/ActionLanguage.h"
#include "game/logic/SceneLookups.h"
#include "game/logic/SceneResourcesObject.h"
#include "kiln/fonts/TextSpot.h"
#include "kiln/graphics/Graphics.h"
#include "kiln/graphics/Image.h"
#include "orvel/NumberText.h"
#include "orvel/TextParams.h"
#include "orvel_kiln/StartupConfigValues.h"
#include "orvel_kiln_gui/controls/InputEvents.h"
#include "orvel_kiln_gui/text/TextSpotProp.h"
#include "orvel_kiln_gui/widgets/Tooltip.h"
#include "properties/ValueUpdaters.h"
#include "sun_vale/hud/GameLayerServices.h"
#include "sun_vale/info/StatsControl.h"
#include "sun_vale/info/StatsHeroImageControl.h"
#include "sun_vale/info/StatsInfoControl.h"
#include "sun_vale/info/StatsPetsControl.h"
#include "sun_vale/info/StatsVehicleControl.h"
#include "sun_vale/scene/Scene.h"
#include "sun_vale/scene/ScenePaths.h"
#include "sun_vale/screens/PanelKit.h"
#include "sun_vale/tasks/QuestsSceneObject.h"
#include "sun_vale/tasks/TasksSceneObject.h"
#include "webstats/WebStatistics.h"

#include <boost/make_shared.hpp>

#include <algorithm>
#include <charconv>

namespace orvel::kiln_game::ash_hollow {

using orvel::math::Point2;

namespace {

const std::string language_manager = "lang_property_manager_id";

// A scene without resources gives a null picture, which the drawing and press code both test for.
boost::shared_ptr<Kiln::Image> scene_picture(const sun_vale::Scene& scene, const std::string& name)
{
    const boost::shared_ptr<sun_vale::SceneResourcesObject> resources = sun_vale::scene_resources(scene);
    return resources ? resources->image(name) : boost::shared_ptr<Kiln::Image>();
}

bool design_mode()
{
    return orvel::kiln::startup_config::design_mode.get();
}

// The statistics tab's tutorial tip speaks of that tab: it ends (to come
// back with the tab, as long as the player has not closed it) when the tab
// or the journal goes.
void end_stats_tip(const sun_vale::Scene* scene)
{
    // The current action is compared by name so that a tip belonging to something else is left
    // alone.
    const auto tutorial = scene ? AHTutorialSceneObject::find(scene) : nullptr;
    if (tutorial && tutorial->current_action() == "stats-activated")
        tutorial->deactivate_action();
}

// Takes the corner of the spots added so far as the size: a corner at (120, 40) makes the button
// 120 wide and 40 high. Spots added afterwards do not count.
void fit_to_spots(gui::ButtonWithSpots& button, orvel::kiln::PropertyControlHolder& holder)
{
    const Point2<int> corner = button.spots_bottom_right();
    holder.set_dimensions({corner.x, corner.y});
}

} // namespace

// Members are initialised in the order of their declaration, not of this list, and the holders
// read path, so path has to be declared before them. The two halves likewise take their default
// size from the owner as it stands after its own holder is built.
AHTasksScreenControl::Impl::Impl(AHTasksScreenControl& owner, sun_vale::Scene& town)
    : scene(&town), path(sun_vale::game_screen_path("tasks")),
      holder(&owner, path, Point2<int>(0, 0), orvel::math::Dimensions2<int>(sun_vale::window_width(), sun_vale::window_height()),
             tasks_manager),
      // The halves cover the screen unless their design says otherwise: a
      // child outside its parent's rectangle is not drawn.
      stats_holder(&stats_panel, path + "/stats_panel", Point2<int>(0, 0), owner.dimensions(), tasks_manager),
      tasks_holder(&tasks_container, path + "/tasks_control", Point2<int>(0, 0), owner.dimensions(),
                   tasks_manager),
      no_quest_holder(path + "/image_no_quest", tasks_manager), helper(std::make_unique<TaskHelper>(&town))
{
}

// Defined here, where TaskHelper is a complete type, because unique_ptr needs that to delete it.
AHTasksScreenControl::Impl::~Impl() = default;

// Children are drawn in the order they are attached, so moving an attach call changes what covers
// what. The texts, panels and tabs are made before the closing show_tasks_tab, which works on
// them.
AHTasksScreenControl::AHTasksScreenControl(sun_vale::Scene& scene) : impl_(std::make_unique<Impl>(*this, scene))
{
    Impl& impl = *impl_;
    const std::string& path = impl.path;
    centre_in_area(*this);
    impl.window = scene_picture(scene, "gui/windows/task_window");
    impl.title_frame = scene_picture(scene, "gui/windows/stats/title_frame");
    // The updater keeps a pointer to a member of Impl, so it must not outlive Impl; the holder
    // that has it is a member too.
    impl.title_back_position =
        impl.holder.value("title_back_position", impl.title_back_position,
                          orvel::properties::make_value_updater(&impl.title_back_position));

    // The window picture goes under everything: its drawing child is
    // attached first, so that the exit button is drawn over it.
    impl.drawing.set_draw_function([this](Kiln::Graphics* graphics) { draw_window(graphics); });
    impl.drawing.set_position({0, 0});
    impl.drawing.set_dimensions(dimensions());
    attach(&impl.drawing);

    const boost::shared_ptr<orvel::kiln::ImageLoader> images = sun_vale::scene_image_loader(scene);
    const boost::shared_ptr<orvel::kiln::FontLoader> fonts = sun_vale::game_font_loader(scene);
    // The holder would end with the constructor, so the button is given a share in it and keeps it
    // alive.
    auto exit_holder = boost::make_shared<orvel::kiln::PropertyControlHolder>(
        &impl.exit, path + "/exit", impl.exit.position(), impl.exit.dimensions(), tasks_manager);
    impl.exit.set_keep_alive(exit_holder);
    impl.exit.add_spot(gui::make_image_button_spot(path + "/exit/back", tasks_manager, images), 0);
    // Runs before the caption is added, so in design mode the button takes its size from the back
    // picture alone.
    if (design_mode())
        fit_to_spots(impl.exit, *exit_holder);
    impl.exit.add_spot(gui::make_text_button_spot(sun_vale::screen_text("root/common/@ok"), path + "/exit/text",
                                                  tasks_manager, fonts),
                       0);
    impl.exit.set_callback([this] { close(); });
    attach(&impl.exit);

    attach(&impl.tasks_container);
    build_task_lines();
    set_title("root/screens/titles/@tasks");
    // The method pointer lets one helper build both tabs. The callback copies it, since it runs
    // long after the helper has gone. attach gets only a raw pointer, so the returned button must
    // be stored in Impl.
    const auto add_tab = [&](const std::string& name, void (AHTasksScreenControl::*show)(),
                             const std::string& tooltip) {
        auto button = make_tab_button(name);
        button->set_callback([this, show] { (this->*show)(); });
        button->set_tooltip(sun_vale::create_tooltip(sun_vale::screen_text(tooltip), 1024, scene));
        attach(button.get());
        return button;
    };
    impl.tasks_tab = add_tab("tasks", &AHTasksScreenControl::show_tasks_tab, "root/screens/tasks/tooltips/@tasks_tab");
    impl.stat_tab = add_tab("stat", &AHTasksScreenControl::show_stats_tab, "root/screens/tasks/tooltips/@stat_tab");

    impl.stats = std::make_unique<sun_vale::StatsControl>(scene, path + "/stats", tasks_manager);
    attach(impl.stats.get());
    // Kept for the screen's life but never shown: the quest's state is told
    // by the texts.
    impl.quest_result = std::make_unique<QuestResultControl>(path + "/quest-results", &scene);

    impl.no_quest_text = std::make_unique<orvel::kiln::TextSpotProp>(
        &impl.tasks_container, path + "/text_no_quest", fonts, "root/screens/tasks/@no_quest", tasks_manager,
        language_manager);
    // With no path set the image control stays without a picture, and draw_window then skips it.
    const std::string no_quest_image = impl.no_quest_holder.value("path", std::string());
    if (!no_quest_image.empty())
        if (const boost::shared_ptr<GameResources> resources = sun_vale::game_resources(scene)) {
            boost::shared_ptr<Kiln::Image> image;
            resources->get_image(image, no_quest_image);
            impl.no_quest_image.set_image(image);
            if (image)
                impl.no_quest_image.set_dimensions({image->GetWidth(), image->GetHeight()});
        }
    // The updater can run after the constructor has returned, so it reaches the image through this
    // and not through the local reference.
    impl.no_quest_image.set_position(impl.no_quest_holder.value(
        "position", Point2<int>(0, 0),
        orvel::properties::make_property_value_updater<Point2<int>>(
            [this](const Point2<int>& at) { impl_->no_quest_image.set_position(at); })));
    // A current quest or a single listed task is enough to drop the "no quest" message.
    const bool has_quest = scene.quests && scene.quests->current_quest();
    const bool has_tasks = scene.tasks && !scene.tasks->current_tasks().empty();
    if (has_quest || has_tasks) {
        // The message is emptied, not hidden: show_tasks_tab makes all the quest texts visible
        // again, and an empty one still draws nothing.
        impl.no_quest_text->spot()->set_text(std::wstring());
        impl.no_quest_image.set_image({});
    }
    // Both texts start empty and must exist before update_quest_texts, which uses them without a
    // null test.
    impl.progress_text = std::make_unique<orvel::kiln::TextSpotProp>(
        &impl.tasks_container, path + "/text_quest_progress", fonts, std::string(), tasks_manager, language_manager);
    impl.failed_text = std::make_unique<orvel::kiln::TextSpotProp>(
        &impl.tasks_container, path + "/text_quest_failed", fonts, std::string(), tasks_manager, language_manager);
    update_quest_texts();

    impl.stats_info = boost::make_shared<sun_vale::StatsInfoControl>(path + "/stats-info", scene);
    impl.hero_image = std::make_unique<sun_vale::StatsHeroImageControl>(path + "/stats-hero-image", scene);
    impl.vehicle = std::make_unique<sun_vale::StatsVehicleControl>(path + "/stats-vehicle", scene);
    impl.pets = std::make_unique<sun_vale::StatsPetsControl>(path + "/stats-pets", scene);
    // The statistics were attached to the screen itself above. They move into stats_panel so that
    // hiding the panel hides them with the rest of that half.
    impl.stats->detach();
    impl.stats_panel.attach(impl.stats_info.get());
    impl.stats_panel.attach(impl.stats.get());
    impl.stats_panel.attach(impl.hero_image.get());
    impl.stats_panel.attach(impl.vehicle.get());
    impl.stats_panel.attach(impl.pets.get());
    attach(&impl.stats_panel);
    // Comes last because it switches both panels and the texts. It also posts the first "tasks"
    // location.
    show_tasks_tab();
}

AHTasksScreenControl::~AHTasksScreenControl()
{
    // The tip is ended while Impl still exists, since the scene pointer is read from it.
    if (impl_)
        end_stats_tip(impl_->scene);
    WebStatistics::instance().post_event("location&name=map");
    // The children and their holders go before the control they belong to.
    impl_.reset();
}

// Does not destroy the screen itself: it sends the scene a list with one "close_screen" record.
// The exit button, the key and a press outside the picture all come through here.
void AHTasksScreenControl::close()
{
    auto record = boost::make_shared<NamedProperties>("close_screen");
    record->set_value("action_delay", orvel::format_float(-1.0f));
    sun_vale::dispatch_custom_actions(sun_vale::ActionVector{record}, impl_->scene);
}

// Rebuilds the title panel from nothing at each switch; without the clear, the new title would be
// added beside the old one. The plain string is kept as well, for title().
void AHTasksScreenControl::set_title(const std::string& text_path)
{
    Impl& impl = *impl_;
    impl.title_panel.clear();
    impl.title = sun_vale::screen_text(text_path);
    auto title = boost::make_shared<gui::SpotsPanelTextSpot>(impl.path + "/title/text", tasks_manager,
                                                             sun_vale::game_font_loader(*impl.scene));
    title->set_text(impl.title);
    title->set_text_style(sun_vale::title_text_style());
    title->register_properties();
    impl.title_panel.add_spot(title);
}

// These texts and the image are painted by draw_window, which looks at their own visibility and
// not at the container's. Hiding tasks_container alone would leave them on the statistics tab.
void AHTasksScreenControl::set_quest_texts_visible(bool visible)
{
    Impl& impl = *impl_;
    for (const auto* text : {&impl.no_quest_text, &impl.progress_text, &impl.failed_text})
        if (*text)
            (*text)->spot()->set_visible(visible);
    impl.no_quest_image.set_visible(visible);
}

void AHTasksScreenControl::show_tasks_tab()
{
    Impl& impl = *impl_;
    impl.tasks_container.set_visible(true);
    impl.stats_panel.set_visible(false);
    set_quest_texts_visible(true);
    set_title("root/screens/titles/@tasks");
    // Leaving the statistics also ends their tip, which would otherwise speak of a hidden tab.
    end_stats_tip(impl.scene);
    WebStatistics::instance().post_event("location&name=tasks");
}

void AHTasksScreenControl::show_stats_tab()
{
    Impl& impl = *impl_;
    impl.stats_panel.set_visible(true);
    impl.tasks_container.set_visible(false);
    set_quest_texts_visible(false);
    set_title("root/screens/titles/@stats");
    // The tip is asked for after the panel is visible. A scene without a tutorial object simply
    // gets none.
    if (const auto tutorial = AHTutorialSceneObject::find(impl.scene))
        tutorial->add_action("stats-activated");
    WebStatistics::instance().post_event("location&name=stat");
}

// Ends in one of two states, failed or in progress, and empties the other text so that both never
// show together. Without a quest, or with limits out of order, it leaves the texts as they were.
void AHTasksScreenControl::update_quest_texts()
{
    Impl& impl = *impl_;
    const auto quest = impl.scene->quests ? impl.scene->quests->current_quest() : nullptr;
    if (!quest)
        return;
    const float days = quest_elapsed_days(impl.scene);
    const auto& limits = quest->result_time;
    // The search below stops at the first limit still ahead, which names the right result only
    // when the limits ascend.
    if (!quest_limits_ascending(limits))
        return;
    // A result whose limit the days have just reached is as good as lost:
    // the next step in town takes time. The journal names the first result
    // that time is still left for, so that a morning never reads "0.0 days
    // left" for a result the player cannot get any more.
    std::size_t kind = 0;
    // With limits of 3, 5 and 8 and exactly 5 days gone, 3 and 5 are both passed over, kind
    // becomes 2 and 3 days are left. After 8 days kind equals the size, and the quest reads as
    // failed.
    while (kind < limits.size() && limits[kind] <= days)
        ++kind;
    if (kind == limits.size()) {
        impl.failed_text->spot()->set_text(sun_vale::screen_text("root/screens/tasks/@quest_result_failed"));
        impl.progress_text->spot()->set_text(std::wstring());
        return;
    }
    orvel::TextParams params;
    // The index doubles as the QuestResultKind, so the limits have to be stored in the order of
    // that enum.
    params.set_text(L"%result%",
                    sun_vale::screen_text("root/screens/quest_results/@" +
                                          sun_vale::name_of(static_cast<sun_vale::QuestResultKind>(kind))));
    // One decimal, in the C locale whatever the process's; time still left
    // reads at least 0.1, never 0.0.
    const double left_days = std::max(static_cast<double>(limits[kind]) - days, 0.1);
    // to_chars writes no terminating zero, so the string is cut at end.ptr. A remainder of 2.46
    // gives "2.5", and one of 0.04 is first raised to 0.1. Even a value of the largest float's
    // size needs 39 digits, a point and one decimal, 41 characters in all, so it fits.
    char left[48];
    const auto end = std::to_chars(left, left + sizeof left, left_days, std::chars_format::fixed, 1);
    params.set_text(L"%n_days%", orvel::string_to_wstring(std::string(left, end.ptr)));
    impl.progress_text->spot()->set_text(sun_vale::screen_text("root/screens/tasks/@current_state", params));
    impl.failed_text->spot()->set_text(std::wstring());
}

// Paints from back to front: window, title frame, quest texts, image, title. It runs as the first
// attached child, so the buttons and panels lie over all of it. A picture that was not found is
// skipped.
void AHTasksScreenControl::draw_window(Kiln::Graphics* graphics)
{
    Impl& impl = *impl_;
    if (!graphics)
        return;
    if (impl.window)
        graphics->DrawImage(impl.window.get(), 0, 0);
    if (impl.title_frame)
        graphics->DrawImage(impl.title_frame.get(), impl.title_back_position.x, impl.title_back_position.y);
    // Visibility has to be tested here, because this direct call is what puts the texts on the
    // screen.
    for (const auto* text : {&impl.no_quest_text, &impl.progress_text, &impl.failed_text})
        if (*text && (*text)->spot()->visible())
            (*text)->spot()->draw(graphics);
    if (impl.no_quest_image.visible() && impl.no_quest_image.image())
        impl.no_quest_image.draw(graphics);
    impl.title_panel.draw(graphics);
}

// Takes events outside the window picture as well; otherwise handle would not see the press there
// that closes the journal.
orvel::kiln::AcceptResult AHTasksScreenControl::accepts(const orvel::kiln::events::Event&)
{
    return orvel::kiln::AcceptResult().set(true);
}

orvel::kiln::HandleResult AHTasksScreenControl::handle(const orvel::kiln::events::Event& event)
{
    // An event that something else has already handled must not close the journal as well.
    if (event.handled() != 0)
        return false;
    bool result = true;
    // Over the interface the result is false, so the event is not claimed from it. The position is
    // compared in screen coordinates, unlike the press below. This sets only the result; the steps
    // after it still run.
    if (const auto* cursor = dynamic_cast<const orvel::kiln::CursorEvent*>(&event))
        if (auto* interface = dynamic_cast<AHInterfaceSceneObject*>(impl_->scene->interface.get()))
            result = !interface->is_over_interface(cursor->position());
    if (const auto* press = dynamic_cast<const orvel::kiln::SelectPressEvent*>(&event)) {
        // The press comes in screen coordinates and the picture is drawn at the control's origin,
        // so subtracting that origin gives the picture's pixel: a press at (130, 90) with the
        // origin at (100, 50) tests (30, 40).
        const Point2<int> origin = absolute_position();
        const Point2<int> at(press->position().x - origin.x, press->position().y - origin.y);
        // Without a picture every press lands outside it.
        if (!impl_->window || is_transparent_at(impl_->window.get(), at))
            close();
    } else if (const auto* key = dynamic_cast<const orvel::kiln::KeyPressEvent*>(&event)) {
        // 27 is the Escape key.
        if (key->key() == 27)
            close();
    }
    return result;
}

void AHTasksScreenControl::on_update(float seconds)
{
    Control::on_update(seconds);
    // The helper is not a child control, so the base update does not reach it and it gets its time
    // here.
    impl_->helper->update(seconds);
}

// Left empty because the drawing child does the painting, in its place below the other children.
void AHTasksScreenControl::on_draw(Kiln::Graphics*) {}

// The reference points into Impl and is valid only as long as the screen.
const std::vector<AHTasksScreenControl::Line>& AHTasksScreenControl::lines() const
{
    return impl_->lines;
}

// No separate flag records the open tab; the panel's visibility is the state.
bool AHTasksScreenControl::stats_shown() const
{
    return impl_->stats_panel.visible();
}

// Switching tabs changes only visibility, so the text can still be read while the statistics are
// shown. It is empty when there was a quest or a task at construction.
std::wstring AHTasksScreenControl::no_quest_text() const
{
    return impl_->no_quest_text->spot()->text();
}

// Empty when there is no quest, when its limits are out of order, or when the last limit has been
// reached.
std::wstring AHTasksScreenControl::quest_progress_text() const
{
    return impl_->progress_text->spot()->text();
}

std::wstring AHTasksScreenControl::quest_failed_text() const
{
    return impl_->failed_text->spot()->text();
}

const std::wstring& AHTasksScreenControl::title() const
{
    return impl_->title;
}

// Impl is held by pointer, so this const method can still hand out a button that the caller may
// change.
gui::ButtonWithSpots& AHTasksScreenControl::exit_button() const
{
    return impl_->exit;
}

TaskHelper& AHTasksScreenControl::task_helper() const
{
    return *impl_->helper;
}

// Returns the base type, so a caller can hold the journal without knowing its class. The scene is
// kept by pointer and must outlive the screen.
boost::shared_ptr<orvel::kiln::Control> make_tasks_screen(sun_vale::Scene& scene)
{
    return boost::make_shared<AHTasksScreenControl>(scene);
}

} // namespace orvel::kiln_game::ash_hollow
