/*
 * Runs a passer-by as a small state machine driven by on_update: wait out an idle time, try once
 * to start a walk, follow the walker to the target, hide, and wait again. The state lives in
 * Impl::State, where a non-empty target means a walk is under way and a positive idle_timer means
 * a wait is running. Town actions change the dusk and visibility flags between updates, and the
 * next update takes them into account. The points are loaded in on_ready, so no walk can start
 * before that unless the object was copied from one that had them.
 */
#include "ash_hollow/characters/AHPopulationSceneObject.h"

#include "ash_hollow/app/LayerRegistrations.h"
#include "ash_hollow/map/TownActions.h"
#include "ash_hollow/characters/AHSubjectRenderable.h"
#include "ash_hollow/scene/LayerNumbers.h"
#include "game/core/ActionDispatcher.h"
#include "game/core/PacketActionRegistrator.h"
#include "game/gui/renderables/BaseRenderable.h"
#include "game/logic/CustomAction.h"
#include "game/logic/GameClassFactories.h"
#include "game/logic/GameScreenActions.h"
#include "orvel/IStream.h"
#include "orvel/ListText.h"
#include "orvel/OStream.h"
#include "orvel/Object.h"
#include "orvel_kiln_gui/common/GuiUtils.h"
#include "properties/KilnPropertyHolder.h"
#include "properties/PropertyLink.h"
#include "sun_vale/catalogues/VehiclesSceneObject.h"
#include "sun_vale/hero/HeroSceneObject.h"
#include "sun_vale/scene/SceneDispatch.h"
#include "sun_vale/scene/SceneObjectTable.h"
#include "sun_vale/scene/ScenePaths.h"

#include "win/debug.h"

#include <boost/make_shared.hpp>

#include <algorithm>
#include <utility>

namespace orvel::kiln_game::ash_hollow {

namespace {

const logic::GameClassRegistration<AHPopulationSceneObject, 3>
    ah_population_scene_object_registration("class orvel::kiln_game::ash_hollow::AHPopulationSceneObject");

} // namespace

struct AHPopulationSceneObject::Impl
{
    struct State
    {
        bool started = false;
        std::vector<std::string> points;
        bool dusk = false;
        // Empty while no walk is under way. on_update draws a new idle time only when this is
        // empty, so a stale name here would stop all further walks.
        std::string target;
        bool city_visible = true;
        // Seconds left to wait. Zero or less means no wait is running, and on_update then draws a
        // new one once the town is visible and no target is set.
        float idle_timer = 0;
    };

    explicit Impl(AHPopulationSceneObject& owner) : object(owner) {}

    // A fresh holder and link for each reading, so live edits count.
    std::string setting(const std::string& key) const
    {
        const logic::BaseScene* town = object.scene();
        if (!town)
            return std::string();
        orvel::kiln::KilnPropertyHolder holder(sun_vale::scene_object_path(town->name(), "population"), town->name());
        return orvel::properties::PropertyLink(&holder, key).string_value();
    }
    float number(const std::string& key) const
    {
        const logic::BaseScene* town = object.scene();
        if (!town)
            return 0;
        orvel::kiln::KilnPropertyHolder holder(sun_vale::scene_object_path(town->name(), "population"), town->name());
        return orvel::properties::PropertyLink(&holder, key).float_value();
    }

    // A new draw on each call, so call it once per attempt. With a probability of 0.3 a draw of
    // 0.25 allows the walk and one of 0.5 refuses it.
    bool walk_allowed() const { return number("probability") >= orvel::kiln::random_float(0, 1); }
    float random_idle_time() const
    {
        return orvel::kiln::random_float(number("min_idle_time"), number("max_idle_time"));
    }

    void load_points()
    {
        s.points.clear();
        orvel::split_list(s.points, setting("points"));
    }

    // Two different usable entries of the list, or nothing; empty names
    // are no points to walk to.
    bool choose_points(std::string& start, std::string& target) const
    {
        // Works on a filtered copy, so the shuffle leaves s.points in its configured order for
        // points() and for the next choice.
        std::vector<std::string> names;
        std::copy_if(s.points.begin(), s.points.end(), std::back_inserter(names),
                     [](const std::string& name) { return !name.empty(); });
        AHPopulationSceneObject::shuffle(names);
        if (names.size() < 2)
            return false;
        start = names[0];
        target = names[1];
        return true;
    }

    bool choose_vehicle(std::string& vehicle) const
    {
        const auto* table = dynamic_cast<const sun_vale::SceneObjectTable*>(object.scene());
        if (!table || !table->vehicles)
            return false;
        // Without a hero both names are empty, which matches no vehicle of the group, so the whole
        // group stays eligible.
        const std::string hero_group = table->hero ? table->hero->current_vehicle_group() : std::string();
        const std::string hero_vehicle = table->hero ? table->hero->current_vehicle() : std::string();
        std::vector<std::string> names = eligible_vehicles(*table->vehicles, hero_group, hero_vehicle);
        AHPopulationSceneObject::shuffle(names);
        if (names.empty())
            return false;
        vehicle = names.front();
        return true;
    }

    // Makes one attempt at a walk. When it returns early the target stays empty, and on_update
    // then draws another idle time instead of trying again at once.
    void start_walk()
    {
        std::string vehicle;
        // Both choices are made before either result is tested, so the vehicle draws are used up
        // even when the points turn out to be too few. Testing earlier would change how many
        // numbers are taken from the recorded generator.
        const bool has_vehicle = choose_vehicle(vehicle);
        std::string start;
        std::string target;
        if (!choose_points(start, target) || !has_vehicle)
            return;
        // The vehicle is set before the walk begins, and its catalogue speed is then given to the
        // walker. If the catalogue no longer finds the item, the walker keeps the speed it had.
        object.set_vehicle(vehicle_group_name, vehicle);
        gui::WayWalkController& walker = object.subject_walker();
        const auto* table = dynamic_cast<const sun_vale::SceneObjectTable*>(object.scene());
        if (table && table->vehicles)
            if (const auto found = table->vehicles->find_item(vehicle_group_name, vehicle))
                walker.set_speed(found->speed);
        // The first call places the character at the start, the second sends him on towards the
        // target. Storing the target in between is what lets on_update recognise the arrival.
        walker.go_to_point(start, true);
        s.target = target;
        walker.go_to_point(s.target, false);
        if (object.renderable)
            object.renderable->set_visible(true);
    }

    // Handles the actions registered in activate. Anything other than hide_city is cast to
    // CustomAction without a check, so registering a further kind of action needs a branch of its
    // own here.
    void on_action(const logic::BaseAction& action)
    {
        if (action.id == action_id(LayerAction::hide_city)) {
            s.city_visible = !static_cast<const sun_vale::HideCityAction&>(action).hide;
            return;
        }
        const NamedProperties& record = static_cast<const sun_vale::CustomAction&>(action).properties;
        // Both records write the same flag, so the latest one that carries "enable" decides,
        // whichever of the two names it has.
        if (record.name == "enable_dusk" || record.name == "enable_blood_dusk")
            record.get_value("enable", s.dusk);
    }

    AHPopulationSceneObject& object;
    State s;
    boost::shared_ptr<logic::PacketActionRegistrator> registrator;
};

AHPopulationSceneObject::AHPopulationSceneObject() : SubjectSceneObject("hero"), impl_(std::make_unique<Impl>(*this))
{
}

// A new character: the record's values are taken, not the original's
// renderable, walk or registrations.
AHPopulationSceneObject::AHPopulationSceneObject(const AHPopulationSceneObject& other)
    : SubjectSceneObject("hero"), impl_(std::make_unique<Impl>(*this))
{
    // Points, flags and timer are taken over whole, but the target has to go: the copy's own
    // walker was never sent there, so the arrival would not be seen and no new idle time would be
    // drawn.
    impl_->s = other.impl_->s;
    impl_->s.target.clear();
}

AHPopulationSceneObject::~AHPopulationSceneObject() = default;

std::vector<std::string> AHPopulationSceneObject::eligible_vehicles(const sun_vale::VehiclesSceneObject& catalogue,
                                                                    const std::string& hero_group,
                                                                    const std::string& hero_vehicle)
{
    // Example: with a, b and c in the group, a hero riding b of this group leaves a and c, while a
    // hero riding a vehicle named b from another group leaves all three.
    std::vector<std::string> names;
    const unsigned count = catalogue.group_item_count(vehicle_group_name);
    for (unsigned i = 0; i < count; ++i) {
        const sun_vale::VehiclesSceneObject::VehiclePtr vehicle = catalogue.item_at(vehicle_group_name, i);
        if (!vehicle || (hero_group == vehicle_group_name && vehicle->name == hero_vehicle))
            continue;
        names.push_back(vehicle->name);
    }
    return names;
}

void AHPopulationSceneObject::shuffle(std::vector<std::string>& names)
{
    for (std::size_t i = 1; i < names.size(); ++i) {
        // The range includes i itself, so a name may keep its place. For i = 2 a draw of 7 gives 7
        // % 3 = 1 and swaps positions 2 and 1. A list of n names takes n - 1 draws, and an empty
        // or single-name list takes none.
        const std::size_t j = static_cast<std::size_t>(platform::rand()) % (i + 1);
        std::swap(names[i], names[j]);
    }
}

void AHPopulationSceneObject::write(orvel::io::OStream& stream) const
{
    stream.write_raw32(io_version);
    SubjectSceneObject::write(stream);
    // Points, target, idle timer and visibility are left out: the points come back from the
    // properties in on_ready, and a new object's timer of zero makes the first update draw a wait.
    stream.write_bool(impl_->s.started);
    stream.write_bool(impl_->s.dusk);
}

void AHPopulationSceneObject::read(orvel::io::IStream& stream)
{
    orvel::io::read_version(stream, "IO", io_version);
    SubjectSceneObject::read(stream);
    read_flag(stream, impl_->s.started, "AHPopulationSceneObject", "started");
    read_flag(stream, impl_->s.dusk, "AHPopulationSceneObject", "dusk");
}

void AHPopulationSceneObject::activate()
{
    SubjectSceneObject::activate();
    Impl* d = impl_.get();
    // The handler carries a raw Impl pointer, valid only as long as this object. The registrator
    // is kept so that deactivate can release it.
    impl_->registrator = register_town_actions(*this, [d](const logic::BaseAction& a) { d->on_action(a); });
}

void AHPopulationSceneObject::deactivate()
{
    SubjectSceneObject::deactivate();
    impl_->registrator.reset();
}

void AHPopulationSceneObject::on_ready()
{
    SubjectSceneObject::on_ready();
    // The list is read once here, unlike the times and the probability, which are looked up at
    // each use. An edit to the points therefore counts only from the next on_ready.
    impl_->load_points();
    if (renderable)
        renderable->set_visible(false);
}

boost::shared_ptr<BaseRenderable> AHPopulationSceneObject::create_renderable()
{
    return boost::make_shared<AHSubjectRenderable>(this);
}

void AHPopulationSceneObject::on_update(float seconds)
{
    check_ready();
    // The walker moves first, so that an arrival is noticed below in the same update.
    walker.update(seconds);
    Impl& d = *impl_;
    Impl::State& s = d.s;
    s.started = true;
    // Each expiry gives one attempt: with 0.5 s left, a step of 0.6 s gives -0.1 and the chance is
    // drawn. The draw comes before the dusk test, so dusk does not change the number of draws. A
    // wait already running goes on while a screen covers the town.
    if (s.idle_timer > 0) {
        s.idle_timer -= seconds;
        if (s.idle_timer <= 0 && d.walk_allowed() && !s.dusk)
            d.start_walk();
    }
    if (!s.target.empty() && walker.current_point() == s.target) {
        if (renderable)
            renderable->set_visible(false);
        s.target.clear();
        if (s.city_visible)
            s.idle_timer = d.random_idle_time();
    }
    // Catches every case that leaves no wait and no walk: the first update, a refused or failed
    // start, and the town coming back into view after an arrival behind a screen.
    if (s.city_visible && s.target.empty() && s.idle_timer <= 0)
        s.idle_timer = d.random_idle_time();
}

const std::vector<std::string>& AHPopulationSceneObject::points() const
{
    return impl_->s.points;
}

const std::string& AHPopulationSceneObject::target() const
{
    return impl_->s.target;
}

float AHPopulationSceneObject::idle_timer() const
{
    return impl_->s.idle_timer;
}

bool AHPopulationSceneObject::started() const
{
    return impl_->s.started;
}

bool AHPopulationSceneObject::dusk() const
{
    return impl_->s.dusk;
}

bool AHPopulationSceneObject::city_visible() const
{
    return impl_->s.city_visible;
}

} // namespace orvel::kiln_game::ash_hollow
