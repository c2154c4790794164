/*
 * Recomputes the hero's walk speed on every update and handles the end of a day, relaxing and the
 * saved vehicle gains. The speed state lives in Impl: a captured base speed and two switches that
 * must both be on. activate registers the actions that change this state, and deactivate drops
 * them. relax may end the day through on_time_units_exhausted before it charges the remaining
 * cost.
 */
#include "ash_hollow/hero/AHHeroSceneObject.h"

#include "ash_hollow/app/LayerRegistrations.h"
#include "ash_hollow/characters/AHSubjectRenderable.h"
#include "ash_hollow/hero/AHHeroWalkListener.h"
#include "ash_hollow/hero/BonusesSceneObject.h"
#include "ash_hollow/scene/SceneObjectLookup.h"
#include "game/core/ActionDispatcher.h"
#include "game/core/PacketActionRegistrator.h"
#include "game/logic/BonusSkillNames.h"
#include "game/logic/GameClassFactories.h"
#include "orvel/IStream.h"
#include "orvel/MathUtils.h"
#include "orvel/OStream.h"
#include "orvel/Object.h"
#include "properties/KilnPropertyHolder.h"
#include "sun_vale/catalogues/CatalogueIo.h"
#include "sun_vale/catalogues/DiscountsSceneObject.h"
#include "sun_vale/catalogues/FurnituresSceneObject.h"
#include "sun_vale/catalogues/PetsSceneObject.h"
#include "sun_vale/scene/Scene.h"
#include "sun_vale/scene/SceneDispatch.h"
#include "sun_vale/tasks/TaskActions.h"

#include <boost/make_shared.hpp>

#include <limits>

#include <algorithm>

namespace orvel::kiln_game::ash_hollow {

namespace {

const logic::GameClassRegistration<AHHeroSceneObject, 2>
    ah_hero_scene_object_registration("class orvel::kiln_game::ash_hollow::AHHeroSceneObject");

const logic::ActionId hero_relaxed_action("relaxed");

} // namespace

struct AHHeroSceneObject::Impl
{
    explicit Impl(AHHeroSceneObject& owner)
        : hero(owner), walk_listener(boost::make_shared<AHHeroWalkListener>(&owner))
    {
    }

    // Works from the captured base and not from the walker's present speed, so repeated updates do
    // not compound: a base of 100, a factor of 1.2 and a bonus of 1.5 give 180 each time.
    void update_speed()
    {
        gui::WayWalkController& walker = hero.subject_walker();
        // Captured even while the formula is off. The walker must hold its plain speed at this
        // moment: a computed 180 taken as the base would be multiplied again.
        if (!base_speed_known) {
            base_speed = walker.speed();
            base_speed_known = true;
        }
        // With either switch at 0 the walker is left alone and keeps whatever speed it was last
        // given.
        if (action_switch == 0 || control_switch == 0)
            return;
        const float factor = hero.skill_bonus_factor("discipline", "hero_speed_max_percent");
        float bonus = 1.0f;
        if (const boost::shared_ptr<BonusesSceneObject> bonuses = bonuses_lookup.find(hero.scene()))
            bonus = bonuses->bonus_value(hero_speed_k, 1.0f);
        walker.set_speed(bonus * (base_speed * factor));
    }

    void on_action(const logic::BaseAction& action)
    {
        // Any registered action other than "vehicle_buyed" lands in the else branch and turns the
        // formula off, so a newly registered action needs a branch of its own.
        if (action.id == action_id(LayerAction::vehicle_buyed))
            base_speed_known = false;
        else
            action_switch = 0;
    }

    AHHeroSceneObject& hero;
    boost::shared_ptr<AHHeroWalkListener> walk_listener;
    // The speed is set every update; the town's bonuses object rarely moves.
    CachedSceneObjectLookup<BonusesSceneObject> bonuses_lookup;
    bool base_speed_known = false;
    float base_speed = 0;
    // Nothing here sets this one back to 1, while control_switch goes both ways through
    // enable_speed_control. Neither is saved, so a newly made hero starts with both on.
    float action_switch = 1;
    float control_switch = 1;
    boost::shared_ptr<logic::PacketActionRegistrator> registrator;
};

AHHeroSceneObject::AHHeroSceneObject() : impl_(std::make_unique<Impl>(*this))
{
    set_walk_listener(impl_->walk_listener);
}

AHHeroSceneObject::~AHHeroSceneObject() = default;

void AHHeroSceneObject::write(orvel::io::OStream& stream) const
{
    stream.write_raw32(io_version);
    HeroSceneObject::write(stream);
    sun_vale::FloatTable gains;
    // Gains without an owner are not saved; the table is then written empty, so that read still
    // finds one.
    if (!vehicle_gains_owner.empty())
        gains[vehicle_gains_owner] = vehicle_gains;
    sun_vale::write_float_table(stream, gains);
}

void AHHeroSceneObject::read(orvel::io::IStream& stream)
{
    const std::int32_t version = orvel::io::read_version(stream, "IO", io_version);
    HeroSceneObject::read(stream);
    // Cleared before the version test, so that an older block leaves no gains from earlier use of
    // the object.
    vehicle_gains_owner.clear();
    vehicle_gains.clear();
    if (version < 1)
        return;
    sun_vale::FloatTable gains;
    sun_vale::read_float_table(stream, gains);
    // Only the first row is used, as write stores one at most.
    if (!gains.empty()) {
        vehicle_gains_owner = gains.begin()->first;
        vehicle_gains = gains.begin()->second;
    }
    // The gains are taken back from the hero's skills with the next
    // vehicle: a NaN or infinite one would spoil the skill for good.
    for (auto& [skill, gain] : vehicle_gains)
        gain = orvel::math::clamp_number(gain, -std::numeric_limits<float>::max(), std::numeric_limits<float>::max(), 0.0f);
}

void AHHeroSceneObject::on_update(float seconds)
{
    // The first layer's update runs first, so a speed it sets is replaced by the formula while
    // that is on.
    HeroSceneObject::on_update(seconds);
    impl_->update_speed();
}

void AHHeroSceneObject::activate()
{
    HeroSceneObject::activate();
    if (logic::ActionDispatcher* dispatcher = sun_vale::find_object_dispatcher(*this)) {
        impl_->registrator = boost::make_shared<logic::PacketActionRegistrator>(dispatcher);
        // The handlers hold a bare pointer to Impl, so the registrations must not outlive it; the
        // registrator is therefore kept inside Impl.
        Impl* d = impl_.get();
        for (LayerAction action :
             {LayerAction::increase_hero_speed, LayerAction::decrease_hero_speed, LayerAction::vehicle_buyed})
            impl_->registrator->register_action(action_id(action),
                                                [d](const logic::BaseAction& a) { d->on_action(a); });
    }
}

void AHHeroSceneObject::deactivate()
{
    HeroSceneObject::deactivate();
    impl_->registrator.reset();
}

boost::shared_ptr<BaseRenderable> AHHeroSceneObject::create_renderable()
{
    return boost::make_shared<AHSubjectRenderable>(this);
}

void AHHeroSceneObject::on_time_units_exhausted()
{
    // The units are refilled before "new_day" goes out, so its handlers see a full day; relax also
    // counts on the refill when it subtracts its deficit.
    params.time_units = params.max_time_units;
    clear_day_flags();
    if (logic::ActionDispatcher* dispatcher = sun_vale::find_object_dispatcher(*this))
        dispatcher->dispatch(logic::BaseAction(action_id(LayerAction::new_day)));
}

void AHHeroSceneObject::enable_speed_control(bool on)
{
    impl_->control_switch = on ? 1.0f : 0.0f;
}

void AHHeroSceneObject::relax()
{
    const logic::BaseScene* town = scene();
    float cost = -20.0f;
    if (town) {
        orvel::kiln::KilnPropertyHolder node("root/scenes/main/hero/relax", town->name());
        cost = node.float_value("time_units", -20.0f);
    }
    // The cost is a negative number and is added. With 15 of 100 units left and a cost of -20,
    // left is -5: the day ends, the units are refilled to 100 and 95 remain.
    float left = params.time_units + cost;
    if (left < 0) {
        // Worked out before the call below, which overwrites params.time_units.
        const float deficit = -left;
        on_time_units_exhausted();
        left = params.time_units - deficit;
    }
    // At most one day ends per call: a deficit larger than a full day stops at 0. The inner max
    // keeps the upper bound from falling below the lower one, which std::clamp does not allow.
    params.time_units = std::clamp(left, 0.0f, std::max(params.max_time_units, 0.0f));
    // Comes after the units are stored, so that the assignment cannot overwrite what the effects
    // change; "relaxed" follows last and its handlers see the final values.
    reapply_home_effects();
    if (logic::ActionDispatcher* dispatcher = sun_vale::find_object_dispatcher(*this))
        dispatcher->dispatch(sun_vale::NameAction(hero_relaxed_action, "cityhall"));
}

void AHHeroSceneObject::reapply_home_effects()
{
    // Does nothing when the hero has no scene or one of another type; furniture and pets are each
    // optional.
    const auto* town = dynamic_cast<const sun_vale::Scene*>(scene());
    if (!town)
        return;
    if (town->furnitures)
        for (const sun_vale::FurnituresSceneObject::FurniturePtr& piece : town->furnitures->owned_records())
            apply_param_changes(piece->skills, false);
    if (town->pets) {
        std::vector<sun_vale::PetsSceneObject::PetPtr> pets;
        town->pets->owned_records(pets);
        for (const sun_vale::PetsSceneObject::PetPtr& pet : pets)
            apply_param_changes(pet->skills, false);
    }
}

const boost::shared_ptr<AHHeroWalkListener>& AHHeroSceneObject::hero_walk_listener() const
{
    return impl_->walk_listener;
}

bool AHHeroSceneObject::base_speed_known() const
{
    return impl_->base_speed_known;
}

// Is 0 until the first update, and after "vehicle_buyed" still gives the old base until the next
// one.
float AHHeroSceneObject::base_speed() const
{
    return impl_->base_speed;
}

bool AHHeroSceneObject::speed_formula_on() const
{
    return impl_->action_switch != 0 && impl_->control_switch != 0;
}

} // namespace orvel::kiln_game::ash_hollow
