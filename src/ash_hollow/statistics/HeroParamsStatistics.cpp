/*
 * Measures how long the current quest has lasted from two stored marks, a day number and an amount
 * of hero time units, plus the quest's name that tells whether the marks still apply. on_update
 * takes all three anew when the scene's quest name differs; the action registered in activate
 * retakes only the time units. quest_days sets the marks against the live scene, and
 * quest_elapsed_days reaches it from a scene alone. write and read carry the marks and the name,
 * so a loaded quest goes on being measured.
 */
#include "ash_hollow/statistics/HeroParamsStatistics.h"

#include "ash_hollow/app/LayerRegistrations.h"
#include "ash_hollow/scene/LayerNumbers.h"
#include "ash_hollow/scene/SceneObjectLookup.h"
#include "game/core/ActionDispatcher.h"
#include "game/core/PacketActionRegistrator.h"
#include "game/logic/GameClassFactories.h"
#include "orvel/IStream.h"
#include "orvel/OStream.h"
#include "orvel/Object.h"
#include "sun_vale/hero/HeroSceneObject.h"
#include "sun_vale/scene/Scene.h"
#include "sun_vale/scene/SceneDispatch.h"
#include "sun_vale/tasks/QuestsSceneObject.h"

#include <boost/make_shared.hpp>

#include <limits>

namespace orvel::kiln_game::ash_hollow {

namespace {

const logic::GameClassRegistration<HeroParamsStatistics, 3>
    hero_params_statistics_registration("class orvel::kiln_game::ash_hollow::HeroParamsStatistics");

const sun_vale::Scene* town_of(const logic::BaseScene* scene)
{
    // A null scene or one of another kind gives null here, so callers test the result before using
    // it.
    return dynamic_cast<const sun_vale::Scene*>(scene);
}

float hero_time_units(const sun_vale::Scene* town)
{
    return town && town->hero ? town->hero->params.time_units : 0.0f;
}

} // namespace

struct HeroParamsStatistics::Impl
{
    boost::shared_ptr<logic::PacketActionRegistrator> registrations;
    // Below zero means no mark was taken. It must differ from 0, which hero_time_units returns
    // when there is no town or hero.
    float reference_time_units = -1.0f;
    std::int32_t quest_start_day = 0;
    std::string quest_name;
};

HeroParamsStatistics::HeroParamsStatistics() : impl_(std::make_unique<Impl>()) {}

HeroParamsStatistics::HeroParamsStatistics(const HeroParamsStatistics& other)
    : SceneObject(other), impl_(std::make_unique<Impl>(*other.impl_))
{
    // The copied Impl shares the original's registrator, whose handler captured the original;
    // letting go of it keeps the copy from holding that registration alive.
    impl_->registrations.reset();
}

HeroParamsStatistics::~HeroParamsStatistics() = default;

float HeroParamsStatistics::reference_time_units() const { return impl_->reference_time_units; }
std::int32_t HeroParamsStatistics::quest_start_day() const { return impl_->quest_start_day; }
const std::string& HeroParamsStatistics::quest_name() const { return impl_->quest_name; }

boost::shared_ptr<HeroParamsStatistics> HeroParamsStatistics::find(const logic::BaseScene* scene)
{
    return find_scene_object<HeroParamsStatistics>(scene);
}

void HeroParamsStatistics::write(orvel::io::OStream& stream) const
{
    stream.write_raw32(io_version);
    stream.write_raw32(std::int32_t{0});
    stream.write_float(impl_->reference_time_units);
    stream.write_raw32(impl_->quest_start_day);
    stream.write_string(impl_->quest_name);
}

void HeroParamsStatistics::read(orvel::io::IStream& stream)
{
    const std::int32_t version = orvel::io::read_version(stream, "IO", io_version);
    std::int32_t reserved = 0;
    stream.read_raw32(reserved);
    read_number(stream, impl_->reference_time_units, -std::numeric_limits<float>::max(), std::numeric_limits<float>::max(), 0.0f);
    // A version 0 block ends before these two fields, so they keep the values the object already
    // had.
    if (version >= 1) {
        stream.read_raw32(impl_->quest_start_day);
        stream.read_string(impl_->quest_name);
    }
}

void HeroParamsStatistics::on_update(float /*seconds*/)
{
    check_ready();
    const sun_vale::Scene* town = town_of(scene());
    const std::string current = town && town->quests ? town->quests->current_quest_name() : std::string();
    // An unchanged name keeps the marks, including those just loaded. On a new object without a
    // quest both names are empty, so the reference stays at -1.
    if (current == impl_->quest_name)
        return;
    impl_->quest_name = current;
    impl_->reference_time_units = hero_time_units(town);
    impl_->quest_start_day = town ? town->days : 0;
}

void HeroParamsStatistics::activate()
{
    SceneObject::activate();
    if (logic::ActionDispatcher* dispatcher = sun_vale::find_object_dispatcher(*this)) {
        impl_->registrations = boost::make_shared<logic::PacketActionRegistrator>(*dispatcher);
        impl_->registrations->register_action(action_id(LayerAction::new_day), [this](const logic::BaseAction&) {
            // The quest's first day is left alone, so whole days go on adding up while the share
            // of the day starts again.
            impl_->reference_time_units = hero_time_units(town_of(scene()));
        });
    }
}

void HeroParamsStatistics::deactivate()
{
    SceneObject::deactivate();
    impl_->registrations.reset();
}

float HeroParamsStatistics::quest_days() const
{
    const float reference = impl_->reference_time_units;
    if (reference < 0.0f)
        return 0.0f;
    const sun_vale::Scene* town = town_of(scene());
    // Widened before the subtraction so that two distant day numbers cannot overflow 32 bits.
    const std::int64_t days = town ? std::int64_t{town->days} - impl_->quest_start_day : 0;
    // Begun on day 3, now day 5, with 2 of 8 units left: 2 days + (1 - 2/8) = 2.75. Units above
    // the reference make the share negative: 10 against 8 gives -0.25.
    const double share = reference > 0.0f ? 1.0 - double(hero_time_units(town)) / reference : 0.0;
    return static_cast<float>(double(days) + share);
}

float quest_elapsed_days(const logic::BaseScene* scene)
{
    const boost::shared_ptr<HeroParamsStatistics> statistics = HeroParamsStatistics::find(scene);
    return statistics ? statistics->quest_days() : 0.0f;
}

} // namespace orvel::kiln_game::ash_hollow
