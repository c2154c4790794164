/*
 * Turns actions dispatched in the scene into text events for the shared WebStatistics instance and
 * keeps the web location stack in step. activate registers one handler for several action ids and
 * pushes the map location; the handler passes each action to Impl::on_action, which chooses the
 * event by id and reads the figures from the owner's scene at that moment. The quest's duration
 * comes from the scene's HeroParamsStatistics through quest_elapsed_days. deactivate drops the
 * registrations and pops the location, so the two calls must stay paired.
 */
#include "ash_hollow/statistics/WebStatisticsSceneObject.h"

#include "ash_hollow/app/LayerRegistrations.h"
#include "ash_hollow/statistics/HeroParamsStatistics.h"
#include "game/core/ActionDispatcher.h"
#include "game/core/PacketActionRegistrator.h"
#include "game/logic/CustomAction.h"
#include "game/logic/GameClassFactories.h"
#include "orvel/IStream.h"
#include "orvel/OStream.h"
#include "orvel/Object.h"
#include "sun_vale/hero/HeroSceneObject.h"
#include "sun_vale/scene/Scene.h"
#include "sun_vale/scene/SceneDispatch.h"
#include "sun_vale/tasks/QuestsSceneObject.h"
#include "sun_vale/tasks/TaskActions.h"
#include "webstats/LocationTracker.h"
#include "webstats/WebStatistics.h"

#include <boost/make_shared.hpp>

#include <cstdio>
#include <sstream>

namespace orvel::kiln_game::ash_hollow {

namespace {

const logic::GameClassRegistration<WebStatisticsSceneObject, 3>
    web_statistics_scene_object_registration("class orvel::kiln_game::ash_hollow::WebStatisticsSceneObject");

const logic::ActionId pet_buyed_action("pet_buyed");
const logic::ActionId relaxed_action("relaxed");
const logic::ActionId building_screen_opened_action("building_screen_opened");

std::string two_decimals(double value)
{
    char text[64];
    // Rounds to two places, so 2.756 becomes "2.76". A value that came from a float has at most 39
    // digits before the point and fits the buffer; a longer double would be cut short, not written
    // past the end.
    std::snprintf(text, sizeof text, "%.2f", value);
    return text;
}

// The stream's default formatting: six significant digits.
std::string default_float(float value)
{
    std::ostringstream text;
    // So 1250.5 stays "1250.5", while 1234567 becomes "1.23457e+06".
    text << value;
    return text.str();
}

} // namespace

struct WebStatisticsSceneObject::Impl
{
    // Tied to one object for life: the owner holds this Impl, so the reference stays valid as long
    // as the Impl does.
    explicit Impl(WebStatisticsSceneObject& object) : owner(object) {}

    const sun_vale::Scene* town() const { return dynamic_cast<const sun_vale::Scene*>(owner.scene()); }
    float money() const
    {
        const sun_vale::Scene* scene = town();
        // Without a town or a hero the amount is 0, so an event can still be built; day() falls
        // back in the same way.
        return scene && scene->hero ? scene->hero->money() : 0.0f;
    }
    std::string day() const
    {
        const sun_vale::Scene* scene = town();
        return std::to_string(scene ? scene->days : 0);
    }
    // The quest of a task set; "task0" is the first quest's whatever the
    // quests object says.
    std::string quest_of(const std::string& task_set) const
    {
        if (task_set == "task0")
            return "quest_0";
        const sun_vale::Scene* scene = town();
        return scene && scene->quests ? scene->quests->quest_of_task_set(task_set) : std::string();
    }
    void on_action(const logic::BaseAction& action);

    WebStatisticsSceneObject& owner;
    boost::shared_ptr<logic::PacketActionRegistrator> registrations;
};

void WebStatisticsSceneObject::Impl::on_action(const logic::BaseAction& action)
{
    WebStatistics& statistics = WebStatistics::instance();
    const sun_vale::Scene* scene = town();
    if (action.id == action_id(LayerAction::building_screen_closed)) {
        orvel::web_location_pop();
    } else if (action.id == action_id(LayerAction::task_set_complete)) {
        // The cast is unchecked: the action id alone vouches for the type, so whoever dispatches
        // this id must send a NameAction. The same holds for the other casts in this method.
        const std::string& set = static_cast<const sun_vale::NameAction&>(action).name;
        // An unnamed set posts nothing. For "task0" after 2.75 days, with 150 money on day 5, the
        // text is "quest_quest_0&ndays=2.75&money=150&day=5".
        if (!set.empty())
            statistics.post_event("quest_" + quest_of(set) + "&ndays=" + two_decimals(quest_elapsed_days(scene)) +
                                  "&money=" + default_float(money()) + "&day=" + day());
    } else if (action.id == pet_buyed_action) {
        const auto& pet = static_cast<const sun_vale::NamePairAction&>(action);
        const std::string quest = scene && scene->quests ? scene->quests->current_quest_name() : std::string();
        // A pet bought while no quest is current is not reported.
        if (!quest.empty())
            statistics.post_event("quest_" + quest + "&pet_buyed_name=" + pet.name + "&pet_buyed_group=" + pet.group);
    }
    if (action.id == relaxed_action) {
        // The event is posted even without a hero; both figures are then "0.00".
        const sun_vale::HeroSceneObject* hero = scene ? scene->hero.get() : nullptr;
        statistics.post_event("relax&mana=" + two_decimals(hero ? hero->params.magic_units : 0.0f) +
                              "&morale=" + two_decimals(hero ? hero->params.morale : 0.0f));
    } else if (action.id == action_id(LayerAction::custom_action)) {
        const NamedProperties& record = static_cast<const sun_vale::CustomAction&>(action).properties;
        std::string set;
        // Custom actions share one id, so the record's name picks out the wanted one; a record
        // without a "name" value is passed over too.
        if (record.name == "task_set_activated" && record.get_value("name", set))
            statistics.post_event("quest_started_" + quest_of(set) + "&money=" + default_float(money()) +
                                  "&day=" + day());
    }
}

WebStatisticsSceneObject::WebStatisticsSceneObject() : impl_(std::make_unique<Impl>(*this)) {}

// The Impl is built around the copy, not copied from other, because a copied Impl would still
// refer to the original as its owner.
WebStatisticsSceneObject::WebStatisticsSceneObject(const WebStatisticsSceneObject& other)
    : SceneObject(other), impl_(std::make_unique<Impl>(*this))
{
}

WebStatisticsSceneObject::~WebStatisticsSceneObject() = default;

void WebStatisticsSceneObject::write(orvel::io::OStream& stream) const
{
    stream.write_raw32(io_version);
    stream.write_raw32(std::int32_t{0});
}

void WebStatisticsSceneObject::read(orvel::io::IStream& stream)
{
    orvel::io::read_version(stream, "WebStatisticsSceneObject_IO", io_version);
    std::int32_t reserved = 0;
    // The value is not used, but it has to be consumed to leave the stream just past this block.
    stream.read_raw32(reserved);
}

void WebStatisticsSceneObject::activate()
{
    SceneObject::activate();
    // Without a dispatcher no events are posted, yet the object still activates and pushes its
    // location.
    if (logic::ActionDispatcher* dispatcher = sun_vale::find_object_dispatcher(*this)) {
        impl_->registrations = boost::make_shared<logic::PacketActionRegistrator>(*dispatcher);
        // The handler captures this object, so the registrations must not outlive it; the
        // registrator is held in the Impl and released by deactivate.
        const auto handler = [this](const logic::BaseAction& action) { impl_->on_action(action); };
        for (const logic::ActionId& id :
             {action_id(LayerAction::task_set_complete), pet_buyed_action, action_id(LayerAction::hide_city),
              action_id(LayerAction::custom_action), relaxed_action, building_screen_opened_action,
              action_id(LayerAction::building_screen_closed)})
            impl_->registrations->register_action(id, handler);
    }
    // Pushed outside the dispatcher test because deactivate pops without any test; making only one
    // of them conditional would unbalance the stack.
    orvel::web_location_push("map");
}

void WebStatisticsSceneObject::deactivate()
{
    SceneObject::deactivate();
    impl_->registrations.reset();
    // The pop names no location, so it removes "map" only if whatever was pushed above it has been
    // popped before.
    orvel::web_location_pop();
}

} // namespace orvel::kiln_game::ash_hollow
