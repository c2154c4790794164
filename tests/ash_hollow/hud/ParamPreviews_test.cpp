// The shops' interface previews: the hero's morale and magic units after an
// action, clamped to 0 and their maxima, on the scene's previewing
// interface; nothing without one.
#include "ash_hollow/hud/ParamPreviews.h"

#include "../screens/shops/FoodShopTestSupport.h"

#include <gtest/gtest.h>

namespace {

namespace ah = orvel::kiln_game::ash_hollow;
namespace sv = orvel::kiln_game::sun_vale;
using Log = std::vector<std::string>;

std::string preview(const char* param, float value)
{
    std::ostringstream text;
    text << "preview:" << param << "=" << value;
    return text.str();
}

TEST(ParamPreviews, ClampTheValuesToZeroAndTheirMaxima)
{
    struct Case
    {
        float morale_change, magic_change;
        float morale, magic;
    };
    ash_hollow_test::FoodShop shop;
    auto& hero = shop.hero();
    hero.params.morale = 10;
    hero.params.magic_units = 5;
    const float morale_top = hero.effective_max_morale();
    const float magic_top = hero.effective_max_magic_units();
    const Case cases[] = {{3, 2, 13, 7}, {-20, -9, 0, 0}, {1000, 1000, morale_top, magic_top}};
    for (const Case& c : cases) {
        shop.take_log();
        ah::show_work_preview(*shop.town.scene, c.morale_change, c.magic_change);
        EXPECT_EQ(shop.take_log(), (Log{preview("morale", c.morale), preview("magic_units", c.magic)}))
            << c.morale_change;
    }
    sv::FoodsSceneObject::FoodDataProp food;
    food.morale = 1000;
    ah::show_morale_preview(*shop.town.scene, food);
    EXPECT_EQ(shop.take_log(), Log{preview("morale", morale_top)});
    sv::JobsSceneObject::JobDataProp job;
    job.morale = -4;
    job.mana = 1;
    ah::show_job_preview(*shop.town.scene, job);
    EXPECT_EQ(shop.take_log(), (Log{preview("morale", 6), preview("magic_units", 6)}));
}

TEST(ParamPreviews, DoNothingWithoutAPreviewingInterface)
{
    ash_hollow_test::FoodShop shop;
    shop.town.scene->remove_object(shop.interface.get());
    EXPECT_EQ(ah::param_preview_view(*shop.town.scene), nullptr);
    shop.take_log();
    ah::show_work_preview(*shop.town.scene, 1, 1);
    EXPECT_TRUE(shop.take_log().empty());
}

} // namespace
