/*
 * Picks one discount record for each game day and keeps it together with the subscription state.
 * Activation binds the scene's "discounts" list, whose handler rebuilds the records, and
 * subscribes to the custom action that switches discounts on or off. The first todays_discounts
 * call of a day draws by weight and copies the winner into today_, which later calls return until
 * the day changes or the switch action resets it. Because today_ is a copy, rebuilding or clearing
 * the records does not disturb the day's result. The result is saved with its day, so a loaded
 * game does not draw that day again.
 */
#include "sun_vale/catalogues/DiscountsSceneObject.h"

#include "game/core/BaseScene.h"
#include "game/core/LogicActions.h"
#include "game/core/PacketActionRegistrator.h"
#include "game/logic/CustomAction.h"
#include "game/logic/GameClassFactories.h"
#include "orvel/IStream.h"
#include "orvel/ListText.h"
#include "orvel/OStream.h"
#include "orvel_kiln/StartupConfigValues.h"
#include "orvel_kiln_gui/common/GuiUtils.h"
#include "properties/PropertyValueSelecter.h"
#include "sun_vale/catalogues/CatalogueBinding.h"
#include "sun_vale/catalogues/CatalogueIo.h"
#include "sun_vale/catalogues/CatalogueValueSelecters.h"
#include "sun_vale/catalogues/SelectBuildingPropertyValueSelecter.h"
#include "sun_vale/hero/BuildingSceneObject.h"
#include "sun_vale/scene/Scene.h"
#include "sun_vale/scene/SceneDispatch.h"
#include "sun_vale/scene/ScenePaths.h"

#include <boost/make_shared.hpp>

#include <windows.h>

namespace orvel::kiln_game::sun_vale {

namespace {

const logic::GameClassRegistration<DiscountsSceneObject, 2>
    discounts_scene_object_registration("class orvel::kiln_game::sun_vale::DiscountsSceneObject");

// A record setting more than one effect is kept; the developer is told.
void warn_several_effects(const std::string& id)
{
    // MessageBoxA takes text in the ANSI code page, so the UTF-8 literals are converted first. The
    // id is joined on as it is. The box holds up the caller until it is closed.
    const std::string text = platform::utf8_to_ansi("Скидка: ") + id +
                             platform::utf8_to_ansi(", использование одновременно более одного параметра.");
    MessageBoxA(nullptr, text.c_str(), "Warning", MB_OK | MB_ICONINFORMATION);
}

// The version word goes first because read_record decides by it how far to read. The four fields
// after it make up the whole of a version 0 record, so new fields belong at the end, behind a
// higher version.
void write_record(orvel::io::OStream& stream, const DiscountsSceneObject::DiscountData& record)
{
    stream.write_raw32(DiscountsSceneObject::record_version);
    stream.write_string(record.name);
    stream.write_string(record.place);
    stream.write_float(record.discount);
    stream.write_float(record.probability);
    stream.write_string(record.free_food);
    stream.write_float(record.visit_morale_bonus);
    stream.write_float(record.time_units_bonus);
    stream.write_float(record.magic_units_bonus);
    stream.write_float(record.dayly_speed_k);
}

// Fields a failed read leaves keep their values; record version 0 has no
// food and no bonuses.
void read_record(orvel::io::IStream& stream, DiscountsSceneObject::DiscountData& record)
{
    std::int32_t version = 0;
    stream.read_raw32(version);
    stream.read_string(record.name);
    stream.read_string(record.place);
    stream.read_float(record.discount);
    stream.read_float(record.probability);
    if (version < 1)
        return;
    stream.read_string(record.free_food);
    stream.read_float(record.visit_morale_bonus);
    stream.read_float(record.time_units_bonus);
    stream.read_float(record.magic_units_bonus);
    stream.read_float(record.dayly_speed_k);
}

} // namespace

// The probability does not count, so a record with only a place and a probability has no effect
// and stays in the draw while discounts are switched off.
bool DiscountsSceneObject::DiscountData::has_effect() const
{
    return discount > 0.0f || !free_food.empty() || visit_morale_bonus > 0.0f || time_units_bonus > 0.0f ||
           magic_units_bonus > 0.0f || dayly_speed_k > 0.0f;
}

// Each comparison adds 0 or 1: a record with discount 0.2 and a free food gives 2, which sets off
// the design-mode warning.
int DiscountsSceneObject::DiscountData::effect_count() const
{
    return int(discount != 0.0f) + int(!free_food.empty()) + int(visit_morale_bonus != 0.0f) +
           int(time_units_bonus != 0.0f) + int(magic_units_bonus != 0.0f) + int(dayly_speed_k != 0.0f);
}

DiscountsSceneObject::~DiscountsSceneObject() = default;

void DiscountsSceneObject::activate()
{
    SceneObject::activate();
    const std::string scene_name = scene() ? scene()->name() : std::string();
    // Set before listen_list, since the list handler makes the records' child holders from holder_
    // and leaves the list empty without one.
    holder_ = HolderPtr(new orvel::kiln::KilnPropertyHolder(discounts_path(scene_name), scene_name));
    listen_list(*holder_, "discounts", [this](const std::string& text) { on_discounts_changed(text); });
    bind_float(*holder_, "subscribe_price", subscribe_price);
    bind_unsigned(*holder_, "first_subscribe_bonus", first_subscribe_bonus);
    // Without a dispatcher the object still works, but enabled then changes only through read or a
    // direct write.
    if (logic::ActionDispatcher* dispatcher = find_object_dispatcher(*this)) {
        registrator_ = boost::make_shared<logic::PacketActionRegistrator>(*dispatcher);
        registrator_->register_action(logic::custom_action_action,
                                      [this](const logic::BaseAction& action) { on_custom_action(action); });
    }
}

// Stops listening for actions first, then drops the records with their child holders before the
// holder those were made from. The day's record, its day and the flags are kept.
void DiscountsSceneObject::deactivate()
{
    SceneObject::deactivate();
    registrator_.reset();
    records_.clear();
    holder_.reset();
}

// Rebuilds the whole list at each change of the text; records are not matched with their earlier
// selves.
void DiscountsSceneObject::on_discounts_changed(const std::string& text)
{
    std::vector<std::string> ids;
    orvel::split_list(ids, text);
    records_.clear();
    if (!holder_)
        return;
    for (const std::string& id : ids) {
        // The bindings below are given this record's own fields, so it lives on the heap, where
        // its address stays the same while the list holds it.
        auto record = boost::shared_ptr<DiscountDataProp>(new DiscountDataProp);
        record->name = id;
        record->holder = make_child_holder(*holder_, id);
        orvel::kiln::KilnPropertyHolder& holder = *record->holder;
        bind_string(holder, "place", record->place);
        bind_float(holder, "discount", record->discount);
        bind_string(holder, "free_food", record->free_food);
        bind_float(holder, "visit_morale_bonus", record->visit_morale_bonus);
        bind_float(holder, "time_units_bonus", record->time_units_bonus);
        bind_float(holder, "magic_units_bonus", record->magic_units_bonus);
        bind_float(holder, "dayly_speed_k", record->dayly_speed_k);
        bind_float(holder, "probability", record->probability);
        // Counts the fields bound above, so it has to come after the last of them.
        if (orvel::kiln::startup_config::design_mode.get() && record->effect_count() > 1)
            warn_several_effects(id);
        if (orvel::properties::ValueSelecters* registry = orvel::properties::value_selecters()) {
            const std::string path = holder_path(holder);
            orvel::properties::value_selecters_register(*registry, path, "place",
                                                        make_select_building_selecter());
            orvel::properties::value_selecters_register(*registry, path, "free_food",
                                                        make_food_pvs(path, "place", holder.manager_id()));
        }
        records_.push_back(record);
    }
}

void DiscountsSceneObject::on_custom_action(const logic::BaseAction& action)
{
    // The cast below relies on this check of the id.
    if (action.id != logic::custom_action_action)
        return;
    const NamedProperties& record = static_cast<const CustomAction&>(action).properties;
    std::string enable;
    if (record.name != "enable_discounts" || !record.get_value("enable", enable))
        return;
    // Any text other than "true" switches discounts off; an action without an "enable" value was
    // already ignored above.
    enabled = enable == "true";
    today_ = DiscountData();
    // No scene day is expected to be -1, so the next todays_discounts call draws again under the
    // new setting, even on a day already drawn. That draw also clears bonus_used.
    last_day_ = -1;
}

std::int32_t DiscountsSceneObject::scene_day() const
{
    const auto* town = dynamic_cast<const Scene*>(scene());
    return town ? town->days : 0;
}

// A place is refused only when its building exists and is disabled. A name that matches no
// building, or a scene that is not a Scene, counts as available.
bool DiscountsSceneObject::place_available(const std::string& place) const
{
    const auto* town = dynamic_cast<const Scene*>(scene());
    const boost::shared_ptr<BuildingSceneObject> building =
        town ? town->find_building(place).lock() : boost::shared_ptr<BuildingSceneObject>();
    return !building || building->is_enabled();
}

const DiscountsSceneObject::DiscountData* DiscountsSceneObject::todays_discounts()
{
    const std::int32_t day = scene_day();
    if (last_day_ == day)
        return &today_;
    bonus_used = false;
    // Stored before the draw, so a day without candidates keeps its empty record instead of
    // drawing again at each call.
    last_day_ = day;
    today_ = DiscountData();

    std::list<DiscountPtr> candidates;
    float total = 0.0f;
    for (const DiscountPtr& record : records_) {
        if (!place_available(record->place))
            continue;
        if (!enabled && record->has_effect())
            continue;
        candidates.push_back(record);
        total += record->probability;
    }
    // Drawn even when there are no candidates, so each new day's draw asks for exactly one number.
    const float drawn = orvel::kiln::random_float(0.0f, total);
    DiscountPtr chosen;
    float sum = 0.0f;
    for (const DiscountPtr& candidate : candidates) {
        // Walks the running sum. With probabilities 1, 3 and 2 and a drawn 3.5, the first reaches
        // 1 and is passed, the second reaches 4 and is chosen. The comparison is strict, so a
        // record of probability 0 is not chosen here.
        if (candidate->probability + sum > drawn) {
            chosen = candidate;
            break;
        }
        sum += candidate->probability;
    }
    // Reached when the drawn number equals the total, or when all probabilities are 0: 0 + 0 > 0
    // fails for each, and the last candidate is taken.
    if (!chosen && !candidates.empty())
        chosen = candidates.back();
    // Copies only the plain data and leaves the holder behind, so later property changes do not
    // reach the day's record.
    if (chosen)
        today_ = static_cast<const DiscountData&>(*chosen);
    return &today_;
}

bool DiscountsSceneObject::is_subscribed() const
{
    // The last day is included: with subscribed_until at 7 the hero is subscribed on day 7 and no
    // longer on day 8.
    return enabled && subscribed_until >= scene_day();
}

void DiscountsSceneObject::write(orvel::io::OStream& stream) const
{
    write_catalogue_header(stream, io_version);
    write_record(stream, today_);
    stream.write_raw32(last_day_);
    stream.write_raw32(subscribed_until);
    stream.write_bool(bonus_used);
    stream.write_bool(enabled);
}

void DiscountsSceneObject::read(orvel::io::IStream& stream)
{
    const std::int32_t version = read_catalogue_header(stream, io_version);
    if (!stream.good())
        return;
    read_record(stream, today_);
    stream.read_raw32(last_day_);
    // A version 0 block ends here; the subscription and both flags keep the values the object
    // already had.
    if (version < 1)
        return;
    stream.read_raw32(subscribed_until);
    stream.read_bool(bonus_used);
    stream.read_bool(enabled);
}

} // namespace orvel::kiln_game::sun_vale
