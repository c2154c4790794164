#pragma once
// The first layer's hero town (tests/sun_vale/hero/HeroTown.h) with the
// second layer's bonuses object and a bonus icon maker that records the
// icons it makes; the maker in place before is put back.
#include "sun_vale/hero/HeroTown.h"

#include "ash_hollow/hero/ActiveBonusControlMaker.h"
#include "ash_hollow/hero/BonusesSceneObject.h"
#include "orvel_kiln_gui/controls/Control.h"

#include <boost/make_shared.hpp>

#include <string>
#include <vector>

namespace ash_hollow_test {

// "fast" (two days, the hero's speed x 1.5, "work_mana_k" listed without a
// value), "wise" (one day, "cources_speed_k" 3) and a trailing separator.
inline const char* bonuses_xml()
{
    return R"(<bonuses names="fast; wise; ">
        <fast lifetime="2" skills="hero_speed_k; work_mana_k"><skills><hero_speed_k value="1.5"/></skills></fast>
        <wise skills="cources_speed_k"><skills><cources_speed_k value="3"/></skills></wise>
    </bonuses>)";
}

class FakeBonusControl : public orvel::kiln::Control
{
public:
    FakeBonusControl(const std::string& bonus_name, float end, const boost::function<void()>& expired)
        : bonus(bonus_name), end_time(end), on_expired(expired)
    {
    }
    std::string bonus;
    float end_time = 0;
    boost::function<void()> on_expired;
};

class BonusMakerSwap
{
public:
    BonusMakerSwap() : before_(orvel::kiln_game::ash_hollow::active_bonus_control_maker())
    {
        orvel::kiln_game::ash_hollow::active_bonus_control_maker() =
            [this](orvel::kiln_game::logic::BaseScene&, const std::string& bonus, float end,
                   const boost::function<void()>& expired) {
                auto control = boost::make_shared<FakeBonusControl>(bonus, end, expired);
                control->set_position(orvel::math::Point2<int>(10, 20));
                made.push_back(control);
                return boost::shared_ptr<orvel::kiln::Control>(control);
            };
    }
    ~BonusMakerSwap() { orvel::kiln_game::ash_hollow::active_bonus_control_maker() = before_; }
    BonusMakerSwap(const BonusMakerSwap&) = delete;
    BonusMakerSwap& operator=(const BonusMakerSwap&) = delete;

    std::vector<boost::weak_ptr<FakeBonusControl>> made;

private:
    orvel::kiln_game::ash_hollow::ActiveBonusControlMaker before_;
};

// The hero town with the bonuses object added (and activated with it).
class BonusTown
{
public:
    explicit BonusTown(const std::string& more = bonuses_xml()) : town("", "", more)
    {
        town.hero->params.max_time_units = 100;
        town.hero->params.time_units = 100;
        town.scene->add_object(bonuses);
    }
    BonusMakerSwap maker;
    sun_vale_test::HeroTown town;
    boost::shared_ptr<orvel::kiln_game::ash_hollow::BonusesSceneObject> bonuses =
        boost::make_shared<orvel::kiln_game::ash_hollow::BonusesSceneObject>();
};

} // namespace ash_hollow_test
