/*
 * Turns incoming actions into rows of a list panel and slides that panel between three places:
 * open, collapsed to a strip, and off the right edge. activate routes the dispatcher's actions to
 * Impl::on_action, where an announcement adds its row at once but only leaves a request to open.
 * The timed work happens in Impl::update: building the panel, running the hide timer, serving the
 * request and reacting when a slide ends. The mover carries out the slides, and the collapsing and
 * closing flags tell what follows the current one. activate must supply the scene and on_ready
 * start the countdown before a panel can be built.
 */
#include "ash_hollow/scene/ScrollItemsSceneObject.h"

#include "ash_hollow/app/LayerRegistrations.h"
#include "ash_hollow/app/LayerTexts.h"
#include "ash_hollow/scene/LayerNumbers.h"
#include "ash_hollow/screens/PopupKit.h"
#include "ash_hollow/screens/ScrollItemsEnabledControl.h"
#include "ash_hollow/tasks/AHTutorialSceneObject.h"
#include "game/core/ActionDispatcher.h"
#include "game/core/PacketActionRegistrator.h"
#include "game/gui/common/NamedProperties.h"
#include "game/gui/screens/GameActions.h"
#include "game/logic/ActionLanguage.h"
#include "game/logic/CustomAction.h"
#include "game/logic/GameClassFactories.h"
#include "kiln/app/KilnAppBase.h"
#include "kiln/widgets/WidgetManager.h"
#include "orvel/IStream.h"
#include "orvel/ListText.h"
#include "orvel/OStream.h"
#include "orvel/Object.h"
#include "orvel/StreamContainers.h"
#include "orvel_kiln_gui/common/GuiApp.h"
#include "orvel_kiln_gui/widgets/Tooltip.h"
#include "properties/KilnPropertyHolder.h"
#include "properties/ValueUpdaters.h"
#include "sun_vale/catalogues/CatalogueIo.h"
#include "sun_vale/hero/BuildingSceneObject.h"
#include "sun_vale/hud/GameLayerServices.h"
#include "sun_vale/hud/MoveControlsController.h"
#include "sun_vale/scene/Scene.h"
#include "sun_vale/scene/SceneDispatch.h"

#include <boost/make_shared.hpp>

#include <algorithm>
#include <set>

namespace orvel::kiln_game::ash_hollow {

namespace {

const logic::GameClassRegistration<ScrollItemsSceneObject, 3>
    scroll_items_registration("class orvel::kiln_game::ash_hollow::ScrollItemsSceneObject");

const std::string design_path = "root/gui/enable_scroll_items";
const std::string panel_name = "enable_scroll_items_tooltip";
// The panel is built this long after the object is ready.
constexpr float start_delay_seconds = 0.1f;
// A name takes at least its length word.
constexpr std::int32_t name_bytes = 4;

// The right edge in the game area's own coordinates: an effective width of 1280 with an area
// offset of 128 gives 1152. Without an application it is 0.
int right_edge()
{
    const Kiln::KilnAppBase* app = Kiln::KilnAppBase::Get();
    return app ? app->EffectiveWidth() - orvel::kiln::app_game_area_offset().x : 0;
}

} // namespace

// The button, action and design callbacks keep a bare pointer to this object, so it must stay at
// one address; the owner holds it by unique_ptr.
struct ScrollItemsSceneObject::Impl
{
    explicit Impl(ScrollItemsSceneObject& owner)
        : object(&owner), list(boost::make_shared<ScrollItemsEnabledControl>(design_path + "/content"))
    {
    }

    // Called by update when the start delay runs out, after it has checked list and scene. The
    // panel begins off the right edge, so saved rows alone do not bring it into view; only a
    // request to open does.
    void build_panel()
    {
        list->init_buttons(scene);
        list->set_on_close_pressed([this] { close(); });
        list->set_on_activate_pressed([this] { open(); });
        list->set_on_item_pressed([this](const std::string& building) { walk_to(building); });
        const std::string tooltip_path = "root/common/tooltips/tooltip";
        orvel::kiln::KilnPropertyHolder tooltip_design(tooltip_path, texts::common_property_manager_id);
        frame = boost::make_shared<orvel::kiln::Tooltip>(tooltip_path, texts::common_property_manager_id);
        frame->set_frame_image(scene_image(scene, tooltip_design.value("frame_image", std::string())));
        frame->set_content(list);
        // The size has to be set before a position is worked out, because the open place depends
        // on the width and the top on the height.
        fit_frame();
        design = boost::make_shared<orvel::kiln::KilnPropertyHolder>(
            sun_vale::wide_resource_name(design_path + "/tooltip"), texts::common_property_manager_id);
        bottom_y = design->int_value(
            "bottom_y", 700, orvel::properties::make_property_value_updater<int>([this](const int& y) {
                // Stored first, since top() reads the field when the new position is worked out.
                bottom_y = y;
                if (frame)
                    frame->set_position(open_position());
            }));
        auto_hide_time = design->float_value("auto_hide_time", 10.0f);
        pivot = design->int_value("tooltip_pivot_lx", 55);
        if (logic::ActionDispatcher* dispatcher = sun_vale::find_object_dispatcher(*object))
            dispatcher->dispatch(AttachControlEvent(frame.get(), 0, 1));
        // The saved names move into the list and leave loaded_names. If they stayed there,
        // buildings() would still report a building after its row was removed.
        for (const std::string& name : loaded_names)
            list->add_item(name);
        loaded_names.clear();
        frame->set_position(hidden_position());
        list->set_activate_enabled(false);
        // The reference that the next make_app_window is measured against.
        area_offset = orvel::kiln::app_game_area_offset();
    }

    void fit_frame()
    {
        if (frame)
            frame->set_dimensions(frame->needed_dimensions());
    }

    // The bottom edge stays at bottom_y however tall the frame is: at 700, a frame 200 high has
    // its top at 500 and one 300 high at 400.
    int top() const { return bottom_y - (frame ? frame->dimensions().height : 0); }
    orvel::math::Point2<int> open_position() const
    {
        return {right_edge() - (frame ? frame->dimensions().width : 0), top()};
    }
    // With the right edge at 1280 and a pivot of 55 the frame stands at x 1225, so only its
    // leftmost 55 pixels lie inside the area.
    orvel::math::Point2<int> collapsed_position() const { return {right_edge() - pivot, top()}; }
    orvel::math::Point2<int> hidden_position() const { return {right_edge(), top()}; }

    void slide_to(const orvel::math::Point2<int>& target)
    {
        if (!frame || !mover)
            return;
        // The slide's end is the record's hidden point, so is_hidden tells
        // that the panel has arrived, wherever the target lies.
        mover->add_control(panel_name, frame, frame->position(), target);
        mover->hide(panel_name);
    }

    void open()
    {
        if (!list || !frame)
            return;
        // During a tutorial step the panel goes to the strip instead, where collapse leaves the
        // activate button enabled so that the player can open it later.
        if (object->tutorial_busy()) {
            fit_frame();
            collapse();
            return;
        }
        // The order matters: unrolling the list decides the size the frame needs, and that size
        // decides the open position.
        list->set_collapsed(false);
        fit_frame();
        slide_to(open_position());
        // A press on the activate button thus gets a full period too, not only an announcement.
        hide_timer = auto_hide_time;
        list->set_activate_enabled(false);
    }

    void collapse()
    {
        slide_to(collapsed_position());
        if (list)
            list->set_activate_enabled(true);
    }

    void close()
    {
        slide_to(hidden_position());
        if (list)
            list->set_activate_enabled(false);
        // The rows stay until update sees that this slide has ended, so the list does not empty
        // while it is still in view.
        closing = true;
    }

    void walk_to(const std::string& building)
    {
        auto walk = boost::make_shared<NamedProperties>("move_hero_to_building");
        walk->set_value("action_delay", -1.0f);
        walk->set_value("building_name", building);
        walk->set_value("instantly", "false");
        walk->set_value("call_on_arrive", "true");
        // Without a scene of this type the cast gives null and the press does nothing.
        if (auto* town = dynamic_cast<sun_vale::Scene*>(scene))
            sun_vale::dispatch_custom_actions(sun_vale::ActionVector{walk}, town);
    }

    // Opening is left to update, so several announcements between two updates open the panel once,
    // and one made before the panel exists waits for it.
    void announce(const std::string& building)
    {
        if (!list)
            return;
        list->add_item(building);
        show_request = 1.0f;
        hide_timer = auto_hide_time;
    }

    void on_action(const logic::BaseAction& action)
    {
        if (action.id == action_id(LayerAction::make_app_window)) {
            if (!frame)
                return;
            const orvel::math::Point2<int> now = orvel::kiln::app_game_area_offset();
            const orvel::math::Point2<int> at = frame->position();
            // Cancels the change of the area's offset so the frame keeps its place in the window:
            // when the offset goes from 0 to 128, an x of 1200 becomes 1072.
            frame->set_position({at.x + area_offset.x - now.x, at.y + area_offset.y - now.y});
            area_offset = now;
        } else if (action.id == action_id(LayerAction::custom_action)) {
            // The cast is unchecked and relies on the id compared just above.
            on_custom(static_cast<const sun_vale::CustomAction&>(action).properties);
        }
    }

    void on_custom(const NamedProperties& properties)
    {
        const std::string& name = properties.name;
        std::string enable;
        if (name == "enable_scroll_item") {
            std::string group, item;
            // All three values must be present, but only the group is used to find the building.
            if (!properties.get_value("group_name", group) || !properties.get_value("item_name", item) ||
                !properties.get_value("enable", enable) || enable != "true")
                return;
            const auto* town = dynamic_cast<const sun_vale::Scene*>(scene);
            const auto building = town ? town->find_building_by_screen(group).lock() : nullptr;
            if (building && list)
                announce(building->name());
        } else if (name == "enable_dusk") {
            properties.get_value("enable", dusk);
        } else if (name == "enable_blood_dusk") {
            properties.get_value("enable", blood_dusk);
        } else if (name == "enable_building") {
            std::string names;
            if (!properties.get_value("building_name", names) || !properties.get_value("enable", enable) ||
                enable != "true" || dusk || blood_dusk)
                return;
            std::vector<std::string> pieces;
            orvel::split_list(names, pieces);
            // The set drops repeats, so a name listed twice is announced once; the names come out
            // in sorted order.
            for (const std::string& building : std::set<std::string>(pieces.begin(), pieces.end()))
                if (!building.empty())
                    announce(building);
        } else if (name == "visit_building") {
            std::string building;
            if (!properties.get_value("building_name", building) || !list || !frame)
                return;
            list->remove_item(building);
            // A visit while the panel is off the edge also closes it, and the end of that close
            // clears the rows that are left.
            if (list->items().empty() || frame->position().x >= right_edge())
                close();
        }
    }

    bool cursor_on_frame() const
    {
        const Kiln::WidgetManager* widgets = orvel::kiln::app_widget_manager();
        if (!widgets || !frame)
            return false;
        const orvel::math::Point2<int> at = frame->absolute_position();
        const orvel::math::Dimensions2<int> size = frame->dimensions();
        const int x = widgets->mLastMouseX;
        const int y = widgets->mLastMouseY;
        // The right and bottom edges are outside: at x 100 with a width of 50, the columns 100 to
        // 149 count.
        return x >= at.x && y >= at.y && x < at.x + size.width && y < at.y + size.height;
    }

    void update(float seconds)
    {
        // Zero or less means that no countdown is running, so the panel is built once per
        // on_ready. In steps of 0.04 s the delay goes from 0.1 to 0.06, to 0.02 and then below
        // zero, and the third call builds the panel.
        if (start_delay > 0.0f) {
            start_delay -= seconds;
            if (start_delay <= 0.0f && list && scene)
                build_panel();
        }
        if (hide_timer > 0.0f) {
            hide_timer -= seconds;
            if (hide_timer <= 0.0f) {
                // A cursor on the frame buys a whole new period. Otherwise the panel collapses,
                // unless it already stands at or beyond the right edge.
                if (cursor_on_frame()) {
                    hide_timer = auto_hide_time;
                } else if (frame && frame->position().x < right_edge()) {
                    collapse();
                    collapsing = true;
                }
            }
        }
        // The request stays set until both parts exist, and is cleared once it has been served.
        if (list && frame && show_request != 0.0f) {
            open();
            show_request = 0.0f;
        }
        // Collapsing takes two slides. The first moves the unrolled list to the strip's place;
        // then the list is folded and the frame measured again, and the second slide goes to the
        // place that fits the new height. The flag is cleared first, so the end of the second
        // slide does not start a third.
        if (collapsing && mover && mover->is_hidden(panel_name)) {
            collapsing = false;
            if (list)
                list->set_collapsed(true);
            fit_frame();
            collapse();
        }
        if (closing && mover && mover->is_hidden(panel_name)) {
            if (list)
                list->clear_items();
            closing = false;
        }
        // Runs last, so a slide begun above already moves in this call, while an arrival reached
        // here is acted on in the next one.
        if (mover)
            mover->on_update(seconds);
    }

    ScrollItemsSceneObject* object;
    // Borrowed: set by activate and null again after deactivate.
    logic::BaseScene* scene = nullptr;
    boost::shared_ptr<ScrollItemsEnabledControl> list;
    boost::shared_ptr<logic::PacketActionRegistrator> registrator;
    boost::shared_ptr<orvel::kiln::Tooltip> frame;
    boost::shared_ptr<orvel::kiln::KilnPropertyHolder> design;
    int bottom_y = 700;
    int pivot = 55;
    boost::shared_ptr<sun_vale::MoveControlsController> mover =
        boost::make_shared<sun_vale::MoveControlsController>(
            "root/common/arrive_controllers/enable_scroll_items", texts::common_property_manager_id);
    float start_delay = 0.0f;
    // Names from read that wait for build_panel to turn them into rows.
    std::vector<std::string> loaded_names;
    // Nonzero while an opening waits for update.
    float show_request = 0.0f;
    // Seconds until the panel collapses by itself; zero or less when stopped.
    float hide_timer = 0.0f;
    float auto_hide_time = 10.0f;
    // Set during the first slide of a timed collapse, while the list is still unrolled.
    bool collapsing = false;
    bool closing = false;
    bool dusk = false;
    bool blood_dusk = false;
    orvel::math::Point2<int> area_offset{0, 0};
};

ScrollItemsSceneObject::ScrollItemsSceneObject() : impl_(std::make_unique<Impl>(*this)) {}

// The copy shares the panel's parts as the record's fields are shared;
// its own activation registers its handlers.
ScrollItemsSceneObject::ScrollItemsSceneObject(const ScrollItemsSceneObject& other)
    : SceneObject(other), impl_(std::make_unique<Impl>(*other.impl_))
{
    // The copied Impl still points at the other object, whose tutorial_busy it would ask.
    impl_->object = this;
    // Only this copy's pointer is dropped; the original keeps its registrator.
    impl_->registrator.reset();
}

ScrollItemsSceneObject::~ScrollItemsSceneObject() = default;

void ScrollItemsSceneObject::write(orvel::io::OStream& stream) const
{
    // read takes the values in this same order, so a new field belongs at the end, together with a
    // higher version.
    stream.write_raw32(io_version);
    orvel::io::write_strings(stream, buildings());
    stream.write_bool(impl_->dusk);
    stream.write_bool(impl_->blood_dusk);
}

void ScrollItemsSceneObject::read(orvel::io::IStream& stream)
{
    const std::int32_t stored = orvel::io::read_version(stream, "IO", io_version);
    std::vector<std::string> names;
    const std::int32_t count = sun_vale::read_bounded_list_count(stream, name_bytes);
    names.reserve(std::size_t(count > 0 ? count : 0));
    // A negative count reads nothing, and if the stream fails midway the names read so far are
    // kept.
    for (std::int32_t i = 0; i < count && stream.good(); ++i) {
        std::string name;
        stream.read_string(name);
        if (stream.good())
            names.push_back(std::move(name));
    }
    impl_->loaded_names = std::move(names);
    // Older blocks end sooner: version 0 has neither flag and version 1 only dusk. A flag that is
    // not stored keeps its present value.
    if (stored >= 1)
        read_flag(stream, impl_->dusk, "ScrollItemsSceneObject", "dusk");
    if (stored >= 2)
        read_flag(stream, impl_->blood_dusk, "ScrollItemsSceneObject", "blood_dusk");
}

void ScrollItemsSceneObject::on_update(float seconds)
{
    check_ready();
    impl_->update(seconds);
}

void ScrollItemsSceneObject::activate()
{
    SceneObject::activate();
    // Stored before the dispatcher is looked up, so the panel can still be built when there is
    // none.
    impl_->scene = scene();
    logic::ActionDispatcher* dispatcher = sun_vale::find_object_dispatcher(*this);
    if (!dispatcher)
        return;
    // The handler holds a bare pointer, so it must not be called after impl_ is gone. The
    // registrator is kept inside Impl and goes with it.
    Impl* d = impl_.get();
    const logic::ActionDispatcher::Handler handler = [d](const logic::BaseAction& a) { d->on_action(a); };
    impl_->registrator = boost::make_shared<logic::PacketActionRegistrator>(dispatcher);
    for (const LayerAction id :
         {LayerAction::make_app_window, LayerAction::custom_action, LayerAction::debug_print_user_profile,
          LayerAction::debug_enable_scroll_items})
        impl_->registrator->register_action(action_id(id), handler);
}

void ScrollItemsSceneObject::deactivate()
{
    SceneObject::deactivate();
    // The list can outlive the reset below through a pointer taken from list_control, so it is
    // given a null scene first.
    if (impl_->list)
        impl_->list->init_buttons(nullptr);
    impl_->list.reset();
    impl_->frame.reset();
    impl_->registrator.reset();
    impl_->scene = nullptr;
}

void ScrollItemsSceneObject::on_ready()
{
    impl_->start_delay = start_delay_seconds;
}

void ScrollItemsSceneObject::add_building(const std::string& name)
{
    impl_->announce(name);
}

const boost::shared_ptr<ScrollItemsEnabledControl>& ScrollItemsSceneObject::list_control() const
{
    return impl_->list;
}

const boost::shared_ptr<orvel::kiln::Tooltip>& ScrollItemsSceneObject::frame() const
{
    return impl_->frame;
}

const boost::shared_ptr<sun_vale::MoveControlsController>& ScrollItemsSceneObject::mover() const
{
    return impl_->mover;
}

// Names read from a save stay listed until the panel takes them, so a save
// made before then keeps them.
std::vector<std::string> ScrollItemsSceneObject::buildings() const
{
    std::vector<std::string> names = impl_->list ? impl_->list->items() : std::vector<std::string>();
    // Rows come first, then waiting names that are not among them: rows a, b with waiting b, c
    // give a, b, c.
    for (const std::string& name : impl_->loaded_names)
        if (std::find(names.begin(), names.end(), name) == names.end())
            names.push_back(name);
    return names;
}

bool ScrollItemsSceneObject::dusk() const
{
    return impl_->dusk;
}

bool ScrollItemsSceneObject::blood_dusk() const
{
    return impl_->blood_dusk;
}

bool ScrollItemsSceneObject::tutorial_busy() const
{
    const boost::shared_ptr<AHTutorialSceneObject> tutorial = AHTutorialSceneObject::find(scene());
    // A scene without a tutorial object counts as not busy.
    return tutorial && tutorial->has_active_action();
}

} // namespace orvel::kiln_game::ash_hollow
