/*
 * Keeps one sum per building in remaining_ and lets purchases wear it down until the map is empty,
 * which is the test for completion. The first activate() fills the list and the amount through
 * property updaters that both end in refill(), and every activation registers on_action() for
 * purchases. write() and read() carry the progress, including the flag that stops a later
 * activation from reading the parameters again. on_ready() creates the icon, which reads the task
 * through a plain pointer, and deactivate() kills it.
 */
#include "sun_vale/tasks/purchases/SpendMoneyTaskSceneObject.h"

#include "game/core/ActionDispatcher.h"
#include "game/core/PacketActionRegistrator.h"
#include "game/gui/renderables/BaseRenderable.h"
#include "game/gui/screens/GameActions.h"
#include "game/logic/GameClassFactories.h"
#include "orvel/IStream.h"
#include "orvel/OStream.h"
#include "orvel/StreamContainers.h"
#include "properties/KilnPropertyHolder.h"
#include "properties/ValueUpdaters.h"
#include "sun_vale/scene/LayerActions.h"
#include "sun_vale/scene/SceneDispatch.h"
#include "sun_vale/tasks/purchases/SpendMoneyIconRenderable.h"
#include "sun_vale/tasks/TaskTexts.h"

#include <boost/make_shared.hpp>

#include <algorithm>
#include <stdexcept>

namespace orvel::kiln_game::sun_vale {

namespace {

const logic::GameClassRegistration<SpendMoneyTaskSceneObject, 2>
    spend_money_task_registration("class orvel::kiln_game::sun_vale::SpendMoneyTaskSceneObject");

const logic::ActionId spend_money_task_spent_action("money_spent");

} // namespace

SpendMoneyTaskSceneObject::~SpendMoneyTaskSceneObject() = default;

void SpendMoneyTaskSceneObject::write(orvel::io::OStream& stream) const
{
    // The version goes ahead of the base block because read() needs it to decide what follows the
    // flag. The order of the fields here and in read() must stay the same.
    stream.write_raw32(io_version);
    BaseTaskSceneObject::write(stream);
    stream.write_raw32(static_cast<std::int32_t>(remaining_.size()));
    for (const auto& [building, sum] : remaining_) {
        stream.write_string(building);
        stream.write_float(sum);
    }
    stream.write_bool(initialised_);
    orvel::io::write_strings(stream, buildings_);
    stream.write_raw32(need_spend_);
}

void SpendMoneyTaskSceneObject::read(orvel::io::IStream& stream)
{
    std::int32_t version = 0;
    stream.read_raw32(version);
    BaseTaskSceneObject::read(stream);
    remaining_.clear();
    // The map grows as entries arrive: a damaged count fails the stream at
    // its end instead of asking for room up front.
    const std::int32_t count = stream.read_count(false);
    for (std::int32_t i = 0; i < count && stream.good(); ++i) {
        std::string building;
        float sum = 0;
        stream.read_string(building);
        stream.read_float(sum);
        // An entry cut off by the end of the stream is not stored, so no building appears with a
        // made-up sum of 0.
        if (stream.good())
            remaining_[building] = sum;
    }
    stream.read_bool(initialised_);
    if (version >= 1) {
        orvel::io::read_strings(stream, buildings_);
        stream.read_raw32(need_spend_);
        return;
    }
    // Sums of 20 and 35.5 give two buildings and a need_spend_ of 36. A building absent from the
    // sums cannot be recovered.
    buildings_.clear();
    float largest = 0;
    for (const auto& [building, sum] : remaining_) {
        buildings_.push_back(building);
        largest = std::max(largest, sum);
    }
    // largest starts at 0, so an empty map or one with only negative sums gives 0, and no negative
    // value is converted to unsigned.
    need_spend_ = largest > 0 ? static_cast<std::uint32_t>(largest + 0.5f) : 0;
}

void SpendMoneyTaskSceneObject::activate()
{
    BaseTaskSceneObject::activate();
    // Both updaters lead to refill(), which puts every sum back to the full amount. Reading the
    // parameters again after a reload would therefore undo the spending restored by read().
    if (!initialised_) {
        using orvel::properties::make_property_value_updater;
        holder()->value("buildings", std::string(),
                        make_property_value_updater<const std::string&>(
                            [this](const std::string& text) { set_buildings(text); }));
        holder()->int_value("need_spend", 50, make_property_value_updater<int>([this](const int& amount) {
                                set_need_spend(static_cast<std::uint32_t>(amount));
                            }));
        initialised_ = true;
    }
    offer_picker("buildings", CataloguePicker::buildings);
    // The handler captures this, so the registrator is a member that deactivate() releases;
    // purchases are then no longer heard. It can be null, in which case the task hears none.
    kind_registrator_ = make_registrator();
    if (kind_registrator_)
        kind_registrator_->register_action(spend_money_task_spent_action,
                                           [this](const logic::BaseAction& action) { on_action(action); });
}

void SpendMoneyTaskSceneObject::deactivate()
{
    BaseTaskSceneObject::deactivate();
    // The icon may still be held elsewhere after it was handed out, so dropping the pointer is not
    // enough: it has to be told to die.
    if (icon_) {
        icon_->die();
        icon_.reset();
    }
    kind_registrator_.reset();
}

void SpendMoneyTaskSceneObject::on_ready()
{
    // A second call without a deactivate() between would otherwise leave two sets of marks on the
    // map.
    if (icon_)
        icon_->die();
    icon_ = boost::make_shared<SpendMoneyIconRenderable>(*this);
    // Without a dispatcher the icon exists but is handed to nobody, so it does not show.
    if (logic::ActionDispatcher* dispatcher = find_object_dispatcher(*this))
        dispatcher->dispatch(AddRenderableEvent(icon_, 0, 1));
}

const std::string& SpendMoneyTaskSceneObject::building_at(std::size_t index) const
{
    if (index >= buildings_.size())
        throw std::out_of_range("invalid vector<T> subscript");
    return buildings_[index];
}

float SpendMoneyTaskSceneObject::remaining_money(const std::string& building) const
{
    const auto found = remaining_.find(building);
    // The icon reads 0 as a building that needs no mark.
    return found == remaining_.end() ? 0.0f : found->second;
}

void SpendMoneyTaskSceneObject::set_buildings(const std::string& text)
{
    buildings_ = split_names(text);
    refill();
}

void SpendMoneyTaskSceneObject::set_need_spend(std::uint32_t amount)
{
    need_spend_ = amount;
    refill();
}

void SpendMoneyTaskSceneObject::refill()
{
    // Both setters come here, so their order does not matter: the list first gets the default 50,
    // and a need_spend of 200 then raises every sum to 200. A name listed twice has one sum, while
    // buildings_ keeps both entries.
    remaining_.clear();
    for (const std::string& building : buildings_)
        remaining_[building] = static_cast<float>(need_spend_);
}

void SpendMoneyTaskSceneObject::on_action(const logic::BaseAction& action)
{
    // The cast below relies on this id test. Purchases after completion leave the sums alone.
    if (!(action.id == spend_money_task_spent_action) || is_complete())
        return;
    const auto& spent = static_cast<const NameValueAction&>(action);
    const auto found = remaining_.find(spent.name);
    if (found != remaining_.end()) {
        // From 50, a purchase of 20 leaves 30; a further 40 gives -10 and removes the entry.
        found->second -= spent.value;
        if (found->second <= 0)
            remaining_.erase(found);
    }
    // Also reached for purchases in other buildings, which leave the task open while any sum
    // remains.
    set_complete(remaining_.empty());
}

std::wstring SpendMoneyTaskSceneObject::text() const
{
    orvel::TextParams params;
    // The full amount per building, not what is left; the icon shows the remainder.
    params.set_uint(L"%money%", need_spend_);
    // An empty list also takes the one-building text, with no value set for the name.
    if (buildings_.size() < 2) {
        if (buildings_.size() == 1)
            params.set_text(L"%building_name%", task_text("root/building_names/@" + buildings_.front()));
        return task_formatted_text("root/tasks/@spend_money_one_building", params);
    }
    params.set_text(L"%building_name%", joined_texts("root/building_names/@", buildings_));
    return task_formatted_text("root/tasks/@spend_money", params);
}

} // namespace orvel::kiln_game::sun_vale
