/*
 * Lays the spots of one tutorial action over the game and decides what becomes of each cursor
 * event. open_action reads the list of spot names, and set_spots turns it into attached child
 * controls, both then and at later changes of the list. handle() looks up the spot under the
 * cursor, calls the close handler when that spot ends the action, and answers whether the event
 * stops here. The spot map owns the spots while the control is given bare pointers, so a spot is
 * detached before the map drops it.
 */
#include "ash_hollow/hud/TutorialScreenControl.h"

#include "ash_hollow/hud/TutorialAnimationSpot.h"
#include "ash_hollow/hud/TutorialBalloonSpot.h"
#include "ash_hollow/hud/TutorialRegionSpot.h"
#include "game/core/ActionDispatcher.h"
#include "game/core/LogicActions.h"
#include "game/core/SetCursorAction.h"
#include "game/gui/common/GameGuiNames.h"
#include "game/logic/ActionLanguage.h"
#include "orvel_kiln_gui/controls/ControlPropertyHolder.h"
#include "orvel_kiln_gui/controls/InputEvents.h"
#include "properties/KilnPropertyHolder.h"
#include "properties/ValueUpdaters.h"
#include "sun_vale/catalogues/CatalogueBinding.h"
#include "sun_vale/hud/GameLayerServices.h"
#include "sun_vale/scene/Scene.h"
#include "sun_vale/scene/SceneDispatch.h"

#include <boost/function.hpp>
#include <boost/make_shared.hpp>

namespace orvel::kiln_game::ash_hollow {

namespace {


std::vector<std::string> split_names(const std::string& list)
{
    std::vector<std::string> names;
    std::string name;
    // The added blank ends the last name too. "balloon1; region" gives balloon1 and region, and
    // the empty piece between the semicolon and the blank is skipped.
    for (const char c : list + ' ') {
        if (c == ';' || c == ' ' || c == '\t' || c == '\n' || c == '\r') {
            if (!name.empty())
                names.push_back(name);
            name.clear();
        } else {
            name += c;
        }
    }
    return names;
}

} // namespace

struct TutorialScreenControl::Impl
{
    Impl(TutorialScreenControl* owner, sun_vale::Scene& town, const boost::shared_ptr<GameResources>& game)
        : control(owner), scene(town), resources(game), path(sun_vale::wide_resource_name(base_path)),
          holder(owner, path, gui::common_property_manager_id)
    {
    }

    void set_draw_spots_bounds(bool flag)
    {
        // Remembered as well as passed on, since set_spots gives the flag to spots made later.
        draw_spots_bounds = flag;
        for (const auto& [name, spot] : spots)
            spot->draws_bounds = flag;
    }

    boost::shared_ptr<TutorialSpot> make_spot(const std::string& name) const
    {
        const std::string spot_path = action_path + "/" + name;
        // Trailing digits only tell names apart: balloon2 is of kind balloon.
        const std::string kind = sun_vale::action_kind(name);
        if (kind == "animation")
            return boost::make_shared<TutorialAnimationSpot>(spot_path, resources);
        if (kind == "region")
            return boost::make_shared<TutorialRegionSpot>(spot_path);
        if (kind == "balloon")
            return boost::make_shared<TutorialBalloonSpot>(spot_path, resources);
        // Null for an unknown kind; set_spots then skips the name.
        return {};
    }

    void set_spots(const std::string& list)
    {
        std::map<std::string, boost::shared_ptr<TutorialSpot>> aside;
        // What is still in aside at the end is no longer wanted. With animation and balloon shown,
        // the list "balloon; region" keeps the balloon object, makes a region and detaches the
        // animation.
        aside.swap(spots);
        for (const std::string& name : split_names(list)) {
            boost::shared_ptr<TutorialSpot> spot;
            if (const auto kept = aside.find(name); kept != aside.end()) {
                spot = kept->second;
                aside.erase(kept);
            } else {
                spot = make_spot(name);
                if (!spot)
                    continue;
                spot->draws_bounds = draw_spots_bounds;
                control->attach(spot.get());
            }
            // A name listed twice finds nothing in aside the second time and gets a new spot,
            // which replaces the first; that one is detached before the map lets go of it.
            if (const auto twice = spots.find(name); twice != spots.end() && twice->second != spot)
                twice->second->detach();
            spots[name] = spot;
        }
        for (const auto& [name, spot] : aside)
            spot->detach();
    }

    void release_spots()
    {
        for (const auto& [name, spot] : spots)
            spot->detach();
        spots.clear();
    }

    // The first spot (by name) at the point that passes the test.
    template <class Test> TutorialSpot* spot_at(const orvel::math::Point2<int>& at, Test test) const
    {
        // Names compare as strings, so region10 is tried before region2.
        for (const auto& [name, spot] : spots)
            if (spot->inside(at) && test(*spot))
                return spot.get();
        return nullptr;
    }

    TutorialScreenControl* control;
    sun_vale::Scene& scene;
    boost::shared_ptr<GameResources> resources;
    CloseHandler close_handler;
    std::string current_action;
    // Has to stay above holder: members are initialised in declaration order, and holder is built
    // from path.
    std::string path;
    orvel::kiln::PropertyControlHolder holder;
    std::unique_ptr<orvel::kiln::KilnPropertyHolder> action_holder;
    std::string action_path;
    std::map<std::string, boost::shared_ptr<TutorialSpot>> spots;
    bool draw_spots_bounds = false;
    // Whether the press of the click in progress closed an action.
    bool press_closed = false;
};

TutorialScreenControl::TutorialScreenControl(sun_vale::Scene& scene, const boost::shared_ptr<GameResources>& resources)
    : impl_(std::make_unique<Impl>(this, scene, resources))
{
    Impl* impl = impl_.get();
    const boost::function<void(const bool&)> bounds = [impl](const bool& flag) { impl->set_draw_spots_bounds(flag); };
    impl->set_draw_spots_bounds(
        impl->holder.bool_value("draw_spots_bounds", false, properties::make_property_value_updater(bounds)));
}

TutorialScreenControl::~TutorialScreenControl()
{
    // Runs before Impl and the base class are destroyed, so the spots leave a control that is
    // still whole.
    impl_->release_spots();
}

void TutorialScreenControl::set_close_handler(const CloseHandler& handler)
{
    impl_->close_handler = handler;
}

void TutorialScreenControl::open_action(const std::string& action)
{
    Impl* impl = impl_.get();
    // Set before set_spots, since make_spot builds the property path of a spot from it. Close the
    // previous action first: a spot of the same name left over from it would be kept with its old
    // path.
    impl->action_path = impl->path + "/actions/" + action;
    impl->action_holder = std::make_unique<orvel::kiln::KilnPropertyHolder>(impl->action_path, gui::common_property_manager_id);
    const boost::function<void(const std::string&)> spots = [impl](const std::string& list) { impl->set_spots(list); };
    impl->set_spots(impl->action_holder->value(std::string("spots"), std::string(),
                                               properties::make_property_value_updater(spots)));
    // These are the kinds make_spot knows; a new kind belongs in both places.
    sun_vale::offer_strings_picker(*impl->action_holder, "spots", "animation; region; balloon", false, true, true);
    impl->current_action = action;
}

void TutorialScreenControl::close()
{
    impl_->current_action.clear();
    impl_->release_spots();
    hide();
}

bool TutorialScreenControl::has_spots() const
{
    return !impl_->spots.empty();
}

const std::string& TutorialScreenControl::current_action() const
{
    return impl_->current_action;
}

const std::map<std::string, boost::shared_ptr<TutorialSpot>>& TutorialScreenControl::spots() const
{
    return impl_->spots;
}

bool TutorialScreenControl::draw_spots_bounds() const
{
    return impl_->draw_spots_bounds;
}

const std::string& TutorialScreenControl::path() const
{
    return impl_->path;
}

orvel::kiln::AcceptResult TutorialScreenControl::accepts(const orvel::kiln::events::Event& event)
{
    return orvel::kiln::AcceptResult().set(dynamic_cast<const orvel::kiln::CursorEvent*>(&event) != nullptr);
}

orvel::kiln::HandleResult TutorialScreenControl::handle(const orvel::kiln::events::Event& event)
{
    Impl& d = *impl_;
    if (const auto* move = dynamic_cast<const orvel::kiln::PositionEvent*>(&event)) {
        if (event.handled())
            return false;
        // Returned as unhandled, so the move can go on to the game.
        if (d.spot_at(move->position(), [](const TutorialSpot& spot) { return spot.click_through(); }))
            return false;
        // The game gets nothing of this move, so the overlay asks for the cursor shape itself.
        if (logic::ActionDispatcher* dispatcher = sun_vale::find_scene_dispatcher(d.scene))
            dispatcher->dispatch(SetCursorEvent(logic::set_cursor_action, "normal"));
        return true;
    }
    const bool press = dynamic_cast<const orvel::kiln::SelectPressEvent*>(&event) != nullptr;
    const bool release = dynamic_cast<const orvel::kiln::SelectReleaseEvent*>(&event) != nullptr;
    if (!press && !release)
        return false;
    // Taken and cleared at every press or release, even one already handled, so the flag lasts no
    // longer than the next of them. A press that closes action A sets it, the release reads it and
    // spares action B, and the next press can close B.
    const bool press_closed = d.press_closed;
    d.press_closed = false;
    if (event.handled())
        return false;
    // Relies on both event types deriving from CursorEvent.
    const auto* cursor = static_cast<const orvel::kiln::CursorEvent*>(&event);
    TutorialSpot* spot = d.spot_at(cursor->position(), [](const TutorialSpot& s) { return s.catches_clicks(); });
    // A click beside the catching spots is swallowed.
    if (!spot)
        return true;
    // Read before the close handler runs, because closing the action can release the spot.
    const bool through = spot->click_through();
    // One click closes one action: the release of a click whose press
    // closed the action would close the one opened meanwhile.
    if (spot->close_on_click() && !(release && press_closed)) {
        d.press_closed = press;
        if (d.close_handler)
            d.close_handler(d.current_action);
    }
    return !through;
}

boost::shared_ptr<TutorialView> make_tutorial_screen_control(sun_vale::Scene& scene,
                                                              const boost::shared_ptr<GameResources>& resources)
{
    return boost::make_shared<TutorialScreenControl>(scene, resources);
}

} // namespace orvel::kiln_game::ash_hollow
