#pragma once
// The task "spend_money": spend "need_spend" in each building of the
// "buildings" list. Each "money_spent" the scene hears while the task is
// active takes its amount off the named building's remaining sum (never
// carrying over to another building); a building whose sum reaches 0 is
// done, and the task completes once no building is left, so an empty list
// completes at the first purchase anywhere. The parameters are read from
// the task node at the first activation only; from then on they and the
// sums are the task's own and are saved. While ready on the map the task
// shows the spend-money icon over its buildings.
//
// Stored block: int32 version 1, the base block, the remaining sums (int32
// count, then per building in key order its id and float32 sum), the
// initialised byte, then (from 1) the building ids (int32 count, strings)
// and uint32 need_spend. A version 0 block rebuilds the ids from the sums'
// keys and need_spend from the largest sum, rounded half up.
#include "sun_vale/tasks/BaseTaskSceneObject.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace orvel::kiln_game {
class BaseRenderable;
}

namespace orvel::kiln_game::sun_vale {

class SpendMoneyTaskSceneObject : public BaseTaskSceneObject
{
public:
    static constexpr std::int32_t io_version = 1;

    using BaseTaskSceneObject::BaseTaskSceneObject;
    ~SpendMoneyTaskSceneObject() override;

    void write(orvel::io::OStream& stream) const override;
    void read(orvel::io::IStream& stream) override;
    void activate() override;
    void deactivate() override;
    // Shows the task's icon over its buildings.
    void on_ready() override;

    std::wstring text() const override;
    std::string target_building() const override { return "spend_money"; }

    void on_action(const logic::BaseAction& action);

    const std::vector<std::string>& buildings() const { return buildings_; }
    // Throws std::out_of_range ("invalid vector<T> subscript") past the end.
    const std::string& building_at(std::size_t index) const;
    // 0 for a building not (or no longer) to spend in.
    float remaining_money(const std::string& building) const;
    const std::map<std::string, float>& remaining() const { return remaining_; }
    std::uint32_t need_spend() const { return need_spend_; }
    bool initialised() const { return initialised_; }
    const boost::shared_ptr<BaseRenderable>& icon() const { return icon_; }

    // The property updaters: each rebuilds the remaining sums in full.
    void set_buildings(const std::string& text);
    void set_need_spend(std::uint32_t amount);

private:
    void refill();

    std::vector<std::string> buildings_;
    std::uint32_t need_spend_ = 50;
    std::map<std::string, float> remaining_;
    bool initialised_ = false;
    boost::shared_ptr<BaseRenderable> icon_;
    boost::shared_ptr<logic::PacketActionRegistrator> kind_registrator_;
};

} // namespace orvel::kiln_game::sun_vale
