// The second layer's texts as a player reads them, composed by the real
// controls from the packed archives: a text that fills in the hero's name
// reads well before the hero has one too (the character is named only at
// the home's first visit).

#include "ash_hollow_content/AshHollowContentLayer.h"

#include "ash_hollow/app/AshHollowHooks.h"
#include "ash_hollow/scene/AHGame.h"
#include "ash_hollow/scene/AHScene.h"
#include "sun_vale/hero/HeroSceneObject.h"
#include "sun_vale/info/StatsInfoControl.h"

#include <gtest/gtest.h>

#include <cwctype>

namespace {

namespace fs = std::filesystem;
namespace ah = orvel::kiln_game::ash_hollow;

class AshHollowContentTextsTest : public sun_vale_test::ContentScreensFixture<::testing::Test>
{
protected:
    static void SetUpTestSuite() { ASSERT_EQ(sun_vale_test::pack_content(packages(), "ash_hollow"), ""); }
    static void TearDownTestSuite() { fs::remove_all(packages()); }
    static fs::path packages() { return content_packages("ash_hollow_content_texts"); }

    void SetUp() override
    {
        const sun_vale_test::ContentScreensLayer layer = ah_content_test::second_layer_screens();
        set_up_screens(packages(), layer, 1280);
    }
    void TearDown() override { tear_down_screens(); }
};

// The journal's statistics line: it starts with a word, never with the
// comma or gap an empty name leaves, and holds no doubled gap or stray
// comma.
TEST_F(AshHollowContentTextsTest, TheJournalsStatisticsLineReadsWellWithAndWithoutTheHerosName)
{
    ASSERT_TRUE(town_ && town_->scene && town_->scene->hero);
    auto& town = dynamic_cast<ah::AHScene&>(*town_->scene);
    for (const std::wstring name : {L"", L"Mira"}) {
        SCOPED_TRACE(testing::PrintToString(name));
        town.hero->name = name;
        const orvel::kiln_game::sun_vale::StatsInfoControl info(town);
        const std::wstring& text = info.text();
        ASSERT_FALSE(text.empty());
        EXPECT_TRUE(std::iswalnum(text.front())) << testing::PrintToString(text);
        for (const wchar_t* gap : {L"  ", L" ,", L",,", L" .", L", ."})
            EXPECT_EQ(text.find(gap), std::wstring::npos) << testing::PrintToString(text);
    }
}

} // namespace
