/*
 * Draws the list of things still to find in a hidden-object scene and keeps the list, the hint
 * button and the HUD in step with a task that is only watched here. set_task builds one text per
 * kind, take_item then alters that text, and on_update polls the task so that the HUD mode follows
 * its start and end. Remaining counts are not stored: they are worked out from the task's item and
 * found sets, so the task must record an item before take_item runs. A hint press starts a
 * countdown that on_update runs down until the button is enabled again.
 */
#include "ash_hollow/screens/hidden/HOSPanelControl.h"

#include "a3d/AnimationRender.h"
#include "ash_hollow/hud/AHInterfaceSceneObject.h"
#include "ash_hollow/hud/GameResourcesAnimationLoader.h"
#include "ash_hollow/screens/HintControl.h"
#include "game/core/SetCursorAction.h"
#include "game/gui/common/NameNumbers.h"
#include "game/gui/renderables/Arranger.h"
#include "game/gui/renderables/RenderableLayers.h"
#include "game/gui/renderables/TextRenderable.h"
#include "game/gui/resources/GameResources.h"
#include "game/gui/resources/GameResourcesFontLoader.h"
#include "game/core/ActionDispatcher.h"
#include "game/gui/screens/GameActions.h"
#include "game/gui/spots/ButtonWithSpots.h"
#include "game/gui/spots/ImageButtonSpot.h"
#include "game/gui/spots/TextButtonSpot.h"
#include "game/logic/SceneResourcesLoaders.h"
#include "game/logic/SceneResourcesObject.h"
#include "kiln/app/KilnAppBase.h"
#include "orvel/ExceptionHook.h"
#include "orvel/TextParams.h"
#include "orvel_kiln/StartupConfigValues.h"
#include "orvel_kiln_gui/controls/ControlPropertyHolder.h"
#include "orvel_kiln_gui/controls/InputEvents.h"
#include "orvel_kiln_gui/skin/Skin.h"
#include "orvel_kiln_gui/widgets/Animation3dButtonProp.h"
#include "orvel_kiln_gui/widgets/ImageSpot.h"
#include "win/debug.h"
#include "properties/KilnPropertyHolder.h"
#include "properties/ValueUpdaters.h"
#include "sun_vale/hud/GameLayerServices.h"
#include "sun_vale/scene/Scene.h"
#include "sun_vale/scene/SceneDispatch.h"
#include "sun_vale/scene/ScenePaths.h"
#include "sun_vale/tasks/kinds/HOSTaskSceneObject.h"
#include "webstats/WebStatistics.h"

#include <boost/bind/bind.hpp>
#include <boost/make_shared.hpp>
#include <boost/weak_ptr.hpp>

#include <map>
#include <memory>

namespace orvel::kiln_game::ash_hollow {

namespace {

const char* const panel_manager = "common_property_manager_id";
const char* const panel_lang_manager = "lang_property_manager_id";
const logic::ActionId panel_set_cursor_id("set_cursor");

std::string item_kind(const std::string& name)
{
    std::string kind = name;
    strip_trailing_number(kind);
    return kind;
}

// Kind -> number of names, over the names the filter lets through.
template <class Filter> std::map<std::string, int> count_kinds(const std::set<std::string>& names, Filter keep)
{
    // Names of one kind add up: cup1, cup2 and lamp give 2 for cup and 1 for lamp. A kind whose
    // names are all filtered out gets no entry instead of a zero, and that missing entry is what
    // set_task and take_item test for when they grey a text.
    std::map<std::string, int> counts;
    for (const std::string& name : names)
        if (keep(name))
            ++counts[item_kind(name)];
    return counts;
}

std::map<std::string, int> remaining_kinds(const sun_vale::HOSTaskSceneObject& task)
{
    return count_kinds(task.items(), [&](const std::string& name) { return task.found_items().count(name) == 0; });
}

// One item left, or none, gives the bare name; with 3 left the name and the number go through the
// count pattern. Without a skin the text is empty.
std::wstring kind_text(const std::string& kind, int remaining)
{
    const orvel::kiln::Skin* skin = orvel::kiln::Skin::instance();
    if (!skin)
        return std::wstring();
    const std::wstring name = skin->text("root/hos/item_names/@" + kind);
    if (remaining <= 1)
        return name;
    orvel::TextParams params;
    params.set_text(L"%name%", name);
    params.set_int(L"%count%", remaining);
    return skin->formatted_text("root/hos/@text_with_count", params);
}

// Zero while there is no application object, so callers need no check of their own.
int horizontal_game_area_offset()
{
    Kiln::KilnAppBase* app = Kiln::KilnAppBase::Get();
    return app ? app->GameAreaOffset().x : 0;
}

} // namespace

// State of the panel together with the buttons attached to it. Members are initialised in the
// order they are declared, so path must stay above design and lang_design, which read it while
// they are constructed.
struct HOSPanelControl::Impl
{
    Impl(HOSPanelControl* owner, sun_vale::Scene* town)
        : control(owner), scene(town), path(sun_vale::game_screen_path("hos_panel")),
          design(owner, path, panel_manager), lang_design(path, panel_lang_manager)
    {
    }

    // Does nothing without a scene, or when the scene's interface is not an
    // AHInterfaceSceneObject. It can be const because only the HUD changes.
    void set_hidden_object_mode(bool on) const
    {
        if (scene)
            if (const auto hud = boost::dynamic_pointer_cast<AHInterfaceSceneObject>(scene->interface))
                hud->hidden_object_mode = on;
    }
    // The HUD gives its board's exit up for the panel's only while the
    // search runs: a task not active yet keeps the panel below the screen,
    // and the player must still find a way out.
    void follow_items(const sun_vale::HOSTaskSceneObject& task) const
    {
        // The sets are compared whole. An active task with 5 items and 4 found keeps the mode on,
        // and the fifth find turns it off.
        set_hidden_object_mode(task.is_active() && task.found_items() != task.items());
    }
    void make_background();
    void make_hint_button();

    HOSPanelControl* control;
    sun_vale::Scene* scene;
    std::string path;
    // Watched, not owned: readers lock it first, and a task that has gone counts as no task.
    boost::weak_ptr<sun_vale::HOSTaskSceneObject> task;
    orvel::math::Point2<int> content_position{0, 0};
    orvel::math::Dimensions2<int> content_dimensions{50, 50};
    orvel::math::Vector2<int> items_padding{0, 0};
    int columns = 4;
    gui::ColumnArranger arranger;
    RenderableLayers layers;
    // Keyed by kind, not by item name. Ownership of a text is shared with layers, while the
    // arranger is handed a raw pointer, so a text must not be dropped here while the arranger
    // still lists it.
    std::map<std::string, boost::shared_ptr<TextRenderable>> item_texts;
    // The kinds of the shown task, in name order.
    std::vector<std::string> shown_kinds;
    Kiln::Color color{255, 255, 255};
    Kiln::Color taken_color{127, 127, 127};
    orvel::kiln::PropertyControlHolder design;
    orvel::kiln::KilnPropertyHolder lang_design;
    // One holder for the background, made by the first layout and asked
    // again by the later ones while the image is missing.
    boost::shared_ptr<orvel::kiln::KilnPropertyHolder> background_holder;
    orvel::kiln::ImageSpot background;
    std::unique_ptr<orvel::kiln::Animation3dButtonProp> hint_button;
    gui::ButtonWithSpots exit_button;
    boost::shared_ptr<HintControl> hint_control;
    boost::shared_ptr<orvel::kiln::a3d::AnimationRender> interior;
    // Seconds until the button is enabled again. It runs only while the button is disabled and may
    // end a little below zero.
    float hint_time_left = 0;
    // Play time of the button's disabled animation. It stays 0 if there is none, and the next
    // update then enables the button again.
    float hint_recharge_time = 0;
    // Counted from the press, not back from the end of the recharge.
    float hint_recharged_sound_time = 10.0f;
    bool recharged_sound_played = false;
    // Set by a press in the exit zone and not cleared afterwards.
    bool exiting = false;
    orvel::math::Box2<int> exit_bounds;
};

// Once the image is there, further calls return at once. Until then each call asks the scene
// resources again, so an image that becomes available later is picked up with the next new task.
void HOSPanelControl::Impl::make_background()
{
    if (background.image())
        return;
    if (!background_holder) {
        background_holder =
            boost::make_shared<orvel::kiln::KilnPropertyHolder>(path + "/background", panel_manager);
        background_holder->value(
            "position", background.position(),
            orvel::properties::make_property_value_updater<orvel::math::Point2<int>>(
                [this](const orvel::math::Point2<int>& at) { background.set_position(at); }));
    }
    const std::string image_name = background_holder->value("path", std::string());
    const boost::shared_ptr<sun_vale::SceneResourcesObject> resources =
        scene ? sun_vale::scene_resources(*scene) : nullptr;
    const boost::shared_ptr<Kiln::Image> image = resources ? resources->image(image_name) : nullptr;
    if (!image)
        return;
    // The size comes from the image itself; the design supplies only the position and the path.
    background.set_image(image);
    background.set_dimensions(background.image_size());
}

// Runs once, with the first task; later tasks keep the same button. The callback binds the bare
// control pointer, which holds because the panel owns the button and outlives it.
void HOSPanelControl::Impl::make_hint_button()
{
    const boost::shared_ptr<GameResources> game = scene ? sun_vale::game_resources(*scene) : nullptr;
    hint_button = std::make_unique<orvel::kiln::Animation3dButtonProp>(
        path + "/hint", boost::make_shared<GameResourcesAnimationLoader>(game), panel_manager);
    hint_button->set_callback(boost::bind(&HOSPanelControl::on_hint_pressed, control));
    hint_button->set_sound(sun_vale::sound_path("hint_%state%"));
    hint_button->enable_hand_cursor();
    control->attach(hint_button.get());
    // The recharge lasts exactly as long as the disabled animation, so the picture and the
    // countdown reach their end together.
    if (const auto disabled = hint_button->animation(orvel::kiln::BasicButton::State::disabled))
        hint_recharge_time = disabled->play_time();
}

HOSPanelControl::HOSPanelControl(sun_vale::Scene* scene) : impl_(new Impl(this, scene))
{
    Impl& d = *impl_;
    using orvel::properties::make_value_updater;
    // Each field passes its present value as the default, so a property missing from the design
    // leaves the value given in Impl, for example 4 columns and a content area of 50 by 50.
    d.content_position = d.design.value("content_position", d.content_position,
                                        make_value_updater(&d.content_position));
    d.content_dimensions = d.design.value("content_dimensions", d.content_dimensions,
                                          make_value_updater(&d.content_dimensions));
    d.items_padding = d.design.value("items_padding", d.items_padding, make_value_updater(&d.items_padding));
    d.columns = d.design.int_value("columns", d.columns, make_value_updater(&d.columns));
    d.color = d.lang_design.value("color", d.color, make_value_updater(&d.color));
    d.taken_color = d.lang_design.value("taken_color", d.taken_color, make_value_updater(&d.taken_color));
    d.hint_recharged_sound_time = d.design.float_value("hint_recharged_sound_time", d.hint_recharged_sound_time);
    // A column count of 0 or -2 becomes 1 before the cast; cast directly, -2 would turn into a
    // huge unsigned number.
    d.arranger.set_layout(d.content_position.x, d.content_position.y, d.content_dimensions.width,
                          d.content_dimensions.height, d.items_padding.x, d.items_padding.y,
                          static_cast<unsigned>(std::max(1, d.columns)), true, 1);

    const auto exit_at = d.design.value("exit_bounds_position", orvel::math::Point2<int>(0, 0));
    const auto exit_size = d.design.value("exit_bounds_dimensions", orvel::math::Dimensions2<int>(0, 0));
    // The panel's origin is added because handle compares the box with event positions directly.
    // An origin of (0, 600), a position of (900, 40) and a size of 100 by 80 give a box from (900,
    // 640) to (1000, 720).
    const orvel::math::Point2<int> origin = absolute_position();
    d.exit_bounds = {origin.x + exit_at.x, origin.y + exit_at.y, origin.x + exit_at.x + exit_size.width,
                     origin.y + exit_at.y + exit_size.height};

    const std::string menu = d.path + "/menu";
    // The button holds its own property holder, so the holder lives as long as the button it was
    // made for.
    d.exit_button.set_keep_alive(
        boost::make_shared<orvel::kiln::PropertyControlHolder>(&d.exit_button, menu, panel_manager));
    const auto resources = scene ? scene->scene_resources : boost::shared_ptr<sun_vale::SceneResourcesObject>();
    d.exit_button.add_spot(gui::make_image_button_spot(menu + "/back", panel_manager,
                                                       sun_vale::make_scene_resources_image_loader(resources)),
                           0);
    // In design mode the button is resized to reach the bottom right corner of its spots. Only the
    // image spot has been added by now, so the text does not count towards that size.
    if (orvel::kiln::startup_config::design_mode.get()) {
        const orvel::math::Point2<int> corner = d.exit_button.spots_bottom_right();
        d.exit_button.set_dimensions({corner.x, corner.y});
    }
    const orvel::kiln::Skin* skin = orvel::kiln::Skin::instance();
    d.exit_button.add_spot(gui::make_text_button_spot(skin ? skin->text("root/interface/@exit") : std::wstring(),
                                                      menu + "/text", panel_manager,
                                                      gui::make_game_resources_font_loader(
                                                          scene ? sun_vale::game_resources(*scene) : nullptr)),
                           0);
    // The button comes through on_exit_pressed while the exit zone is served by handle; both end
    // in exit_callback.
    d.exit_button.set_callback(boost::bind(&HOSPanelControl::on_exit_pressed, this));
    attach(&d.exit_button);
}

HOSPanelControl::~HOSPanelControl()
{
    // The HUD is reset through the Impl, so this has to come before the delete. Deleting in the
    // destructor body also means that the attached buttons go while the Control base they are
    // attached to still exists.
    impl_->set_hidden_object_mode(false);
    delete impl_;
}

void HOSPanelControl::set_task(const boost::shared_ptr<orvel::kiln::a3d::AnimationRender>& interior,
                               const boost::shared_ptr<sun_vale::HOSTaskSceneObject>& task)
{
    Impl& d = *impl_;
    if (task == d.task.lock())
        return;
    d.interior = interior;
    d.make_background();
    d.task = task;
    // The arranger has raw pointers to the old texts, so it is emptied before the loop below
    // replaces entries of item_texts and lets those texts go.
    d.arranger.clear();
    d.layers.clear();
    d.shown_kinds.clear();
    if (!task)
        return;
    d.follow_items(*task);
    if (!d.hint_button)
        d.make_hint_button();
    boost::shared_ptr<Kiln::Font> font;
    const std::string font_name = d.lang_design.value("font", std::string());
    if (const boost::shared_ptr<GameResources> game = d.scene ? sun_vale::game_resources(*d.scene) : nullptr)
        game->get_font(font, font_name);
    // The totals decide which kinds are listed, the remaining counts how each one looks. For cup1,
    // cup2 and an already found lamp, cup gets the normal colour and the number 2, while lamp is
    // listed greyed with its bare name. A task taken up halfway is therefore shown correctly from
    // the start.
    const std::map<std::string, int> totals = count_kinds(task->items(), [](const std::string&) { return true; });
    const std::map<std::string, int> remaining = remaining_kinds(*task);
    for (const auto& [kind, total] : totals) {
        (void)total;
        auto text = boost::make_shared<TextRenderable>();
        d.item_texts[kind] = text;
        d.shown_kinds.push_back(kind);
        text->set_font(font);
        const auto left = remaining.find(kind);
        text->set_color(left == remaining.end() ? d.taken_color : d.color);
        text->set_text(kind_text(kind, left == remaining.end() ? 0 : left->second));
        d.arranger.add_item(boost::make_shared<gui::SameInterfaceArrangerItem<TextRenderable>>(text.get()));
        d.layers.add(text, 0);
    }
    d.arranger.arrange();
}

void HOSPanelControl::take_item(const std::string& name)
{
    Impl& d = *impl_;
    const boost::shared_ptr<sun_vale::HOSTaskSceneObject> task = d.task.lock();
    if (!task)
        return;
    const std::map<std::string, int> remaining = remaining_kinds(*task);
    WebStatistics::instance().post_event("take&item=" + name);
    const std::string kind = item_kind(name);
    const auto text = d.item_texts.find(kind);
    // With 3 cups in the task, the first call writes the text for 2, the second writes the bare
    // name, and the third changes only the colour because the bare name is already there. A kind
    // without a text is passed over, whereas text_renderer_position throws for it.
    if (text != d.item_texts.end()) {
        const auto left = remaining.find(kind);
        if (left != remaining.end())
            text->second->set_text(kind_text(kind, left->second));
        else
            text->second->set_color(d.taken_color);
    }
    // Done here as well as in on_update, so the last item switches the HUD mode off without
    // waiting for the next frame.
    d.follow_items(*task);
}

orvel::math::Point2<int> HOSPanelControl::text_renderer_position(const std::string& name) const
{
    const auto text = impl_->item_texts.find(item_kind(name));
    if (text == impl_->item_texts.end())
        orvel::throw_runtime_error(ORVEL_HERE, "Attempt to take text renderer position by invalid item name");
    const orvel::math::Point2<int> at = text->second->position();
    const orvel::math::Dimensions2<int> size = text->second->dimensions();
    // Middle of the text in whole pixels: x 10 and width 25 give 45 / 2 = 22.
    return {(2 * at.x + size.width) / 2, (2 * at.y + size.height) / 2};
}

void HOSPanelControl::on_hint_pressed()
{
    Impl& d = *impl_;
    const boost::shared_ptr<sun_vale::HOSTaskSceneObject> task = d.task.lock();
    std::vector<std::string> untaken;
    if (task)
        for (const std::string& name : task->items())
            if (task->found_items().count(name) == 0)
                untaken.push_back(name);
    // Nothing left to point at: the press is not spent.
    if (untaken.empty() || !d.hint_button)
        return;
    // Rewinding the animation, disabling the button and filling the countdown belong together:
    // on_update counts only while the button is disabled, and the animation has to start from its
    // beginning to match the time left.
    d.hint_button->set_time(0);
    d.hint_button->set_enabled(false);
    d.hint_time_left = d.hint_recharge_time;
    // The early return above guarantees at least one name, without which the remainder would
    // divide by zero.
    const std::string& chosen = untaken[static_cast<std::size_t>(platform::rand()) % untaken.size()];
    WebStatistics::instance().post_event("hint&item=" + chosen);

    const int offset_x = horizontal_game_area_offset();
    // Stays all zero when there is no interior or no animation; the hint is started with it all
    // the same.
    float rect[4] = {0, 0, 0, 0};
    if (d.interior && d.interior->animation()) {
        const orvel::kiln::a3d::Animation::Rect box = d.interior->animation()->dimensions(0.0f, chosen);
        // Only the horizontal edges move. With an offset of 128, a box from 300 to 340 becomes 428
        // to 468. The button's position below gets the same offset, so both ends of the flight are
        // in the same coordinates.
        rect[0] = box.left + offset_x;
        rect[1] = box.top;
        rect[2] = box.right + offset_x;
        rect[3] = box.bottom;
    }
    const orvel::math::Point2<int> button_at = d.hint_button->absolute_position();
    // This pointer keeps the hint control alive, as the attach event below is given only a raw
    // pointer. A new hint releases the panel's hold on the previous one.
    d.hint_control = boost::make_shared<HintControl>(d.scene, orvel::math::Point2<int>(button_at.x + offset_x,
                                                                                      button_at.y));
    const Kiln::KilnAppBase* app = Kiln::KilnAppBase::Get();
    d.hint_control->set_position({0, 0});
    // The hint covers the application's whole effective area, or 1024 by 768 when there is no
    // application object.
    d.hint_control->set_dimensions(app ? orvel::math::Dimensions2<int>(app->EffectiveWidth(), app->EffectiveHeight())
                                       : orvel::math::Dimensions2<int>(1024, 768));
    d.hint_control->start(rect);
    // The task cannot be null here, since the untaken names were read from it.
    if (logic::ActionDispatcher* dispatcher = sun_vale::find_object_dispatcher(*task))
        dispatcher->dispatch(AttachControlEvent(d.hint_control.get(), 1, 0));
}

void HOSPanelControl::on_exit_pressed()
{
    if (exit_callback)
        exit_callback();
}

orvel::kiln::AcceptResult HOSPanelControl::accepts(const orvel::kiln::events::Event& event)
{
    orvel::kiln::AcceptResult result;
    return result.set(dynamic_cast<const orvel::kiln::CursorEvent*>(&event) != nullptr);
}

orvel::kiln::HandleResult HOSPanelControl::handle(const orvel::kiln::events::Event& event)
{
    Impl& d = *impl_;
    if (event.handled() != 0)
        return {};
    const auto dispatch_cursor = [&](const char* cursor) {
        if (d.scene)
            if (logic::ActionDispatcher* dispatcher = sun_vale::find_scene_dispatcher(*d.scene))
                dispatcher->dispatch(SetCursorEvent(panel_set_cursor_id, cursor));
    };
    if (const auto* move = dynamic_cast<const orvel::kiln::PositionEvent*>(&event)) {
        // After a press in the exit zone the cursor stays as that press left it; otherwise the
        // next move over the zone would bring the exit cursor back.
        if (!d.exiting) {
            const orvel::math::Point2<int> at = move->position();
            dispatch_cursor(inside(at) && d.exit_bounds.contains(at.x, at.y) ? "normal_back" : "normal");
        }
        // Moves are left unhandled even over the exit zone, as the panel only sets the cursor for
        // them.
        return {};
    }
    if (const auto* press = dynamic_cast<const orvel::kiln::SelectPressEvent*>(&event)) {
        const orvel::math::Point2<int> at = press->position();
        if (!inside(at))
            return {};
        if (exit_callback && d.exit_bounds.contains(at.x, at.y)) {
            // The flag and the cursor are set before the callback, which comes last and may start
            // closing the screen.
            d.exiting = true;
            dispatch_cursor("normal");
            exit_callback();
        }
        // A press inside the panel counts as handled even where it hits nothing.
        return true;
    }
    return {};
}

void HOSPanelControl::on_update(float seconds)
{
    Impl& d = *impl_;
    // A task may start only after the panel took it up.
    if (const boost::shared_ptr<sun_vale::HOSTaskSceneObject> task = d.task.lock())
        d.follow_items(*task);
    d.arranger.update(seconds);
    d.layers.update(seconds);
    if (!d.hint_button)
        return;
    // Advanced before the enabled test, so the button's animation runs in both states.
    d.hint_button->advance(seconds);
    if (d.hint_button->enabled())
        return;
    d.hint_time_left -= seconds;
    // With a recharge of 30 and a sound time of 10, the sound plays once the time left drops below
    // 20, a little over 10 seconds after the press. The flag limits it to one play per recharge
    // and is cleared when the button is enabled.
    if (d.hint_time_left < d.hint_recharge_time - d.hint_recharged_sound_time && !d.recharged_sound_played) {
        if (d.scene)
            sun_vale::play_sound("hint_recharged", *d.scene, false);
        d.recharged_sound_played = true;
    }
    if (d.hint_time_left <= 0) {
        d.hint_button->set_enabled(true);
        d.recharged_sound_played = false;
    }
}

void HOSPanelControl::on_draw(Kiln::Graphics* graphics)
{
    // Drawn first, so that the texts lie on top of the background.
    impl_->background.draw(graphics);
    impl_->layers.draw(graphics);
}

orvel::kiln::Animation3dButtonProp* HOSPanelControl::hint_button() const
{
    return impl_->hint_button.get();
}
const boost::shared_ptr<HintControl>& HOSPanelControl::hint_control() const
{
    return impl_->hint_control;
}
boost::shared_ptr<TextRenderable> HOSPanelControl::item_text(const std::string& kind) const
{
    // Looked up with find, because operator[] would add an empty entry for an unknown kind.
    const auto found = impl_->item_texts.find(kind);
    return found == impl_->item_texts.end() ? nullptr : found->second;
}
std::vector<std::string> HOSPanelControl::shown_kinds() const
{
    return impl_->shown_kinds;
}
float HOSPanelControl::hint_time_left() const
{
    return impl_->hint_time_left;
}
float HOSPanelControl::hint_recharge_time() const
{
    return impl_->hint_recharge_time;
}
bool HOSPanelControl::exiting() const
{
    return impl_->exiting;
}
const orvel::math::Box2<int>& HOSPanelControl::exit_bounds() const
{
    return impl_->exit_bounds;
}
std::size_t HOSPanelControl::kept_holder_count() const
{
    return impl_->background_holder ? 1 : 0;
}

} // namespace orvel::kiln_game::ash_hollow
