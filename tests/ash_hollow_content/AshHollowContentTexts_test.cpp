// The second layer's texts as a player reads them, composed by the real
// controls from the packed archives: a text that fills in the hero's name
// reads well before the hero has one too (the character is named only at
// the home's first visit), and the game's words are its own everywhere;
// the note a building's first counter shows tells how every counter sells.

#include "ash_hollow_content/AshHollowContentLayer.h"

#include "ash_hollow/app/AshHollowHooks.h"
#include "ash_hollow/scene/AHGame.h"
#include "ash_hollow/scene/AHScene.h"
#include "orvel/ListText.h"
#include "sun_vale/catalogues/SuperMarketSceneObject.h"
#include "sun_vale/hero/BuildingSceneObject.h"
#include "sun_vale/hero/HeroSceneObject.h"
#include "sun_vale/info/StatsInfoControl.h"
#include "sun_vale/screens/PanelKit.h"

#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <algorithm>
#include <cwctype>
#include <functional>
#include <regex>
#include <vector>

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

// Every text of the packed language document, by the path the skin answers
// it by: "root/a/b/@name" for an attribute, "root/a/b" for an element's text.
std::vector<std::string> text_paths(paklib::PakInterface& pak, const std::string& file)
{
    std::vector<std::string> paths;
    paklib::PakOpenFile* opened = pak.Open(file.c_str(), "rb");
    if (!opened)
        return paths;
    pak.Seek(opened, 0, SEEK_END);
    std::string bytes(static_cast<std::size_t>(pak.Tell(opened)), '\0');
    pak.Seek(opened, 0, SEEK_SET);
    pak.Read(bytes.data(), 1, static_cast<int>(bytes.size()), opened);
    pak.Close(opened);
    pugi::xml_document document;
    if (!document.load_buffer(bytes.data(), bytes.size()))
        return paths;
    const std::function<void(const pugi::xml_node&, const std::string&)> walk =
        [&](const pugi::xml_node& node, const std::string& path) {
            for (const pugi::xml_attribute& attribute : node.attributes())
                paths.push_back(path + "/@" + attribute.name());
            if (node.text() && !std::string(node.child_value()).empty())
                paths.push_back(path);
            for (const pugi::xml_node& child : node.children())
                if (child.type() == pugi::node_element)
                    walk(child, path + "/" + child.name());
        };
    walk(document.document_element(), document.document_element().name());
    return paths;
}

// The game calls the hero's power magic: the bars, the spells, the shops
// and the home's window say so, so no text a player reads says "mana" (a
// "%mana%" placeholder is filled in, not read).
TEST_F(AshHollowContentTextsTest, NoTextAPlayerReadsSaysMana)
{
    ASSERT_NE(pak_, nullptr);
    const std::vector<std::string> paths = text_paths(*pak_, orvel::kiln::Skin::text_file());
    ASSERT_GT(paths.size(), 500u) << "the language document " << orvel::kiln::Skin::text_file();
    static const std::wregex placeholder(L"%[A-Za-z_]+%");
    static const std::wregex mana(L"\\bmana\\b", std::regex::icase);
    for (const std::string& path : paths) {
        const std::wstring read =
            std::regex_replace(orvel::kiln::Skin::instance()->text(path), placeholder, L"");
        EXPECT_FALSE(std::regex_search(read, mana)) << path << ": " << testing::PrintToString(read);
    }
}

// The note the first counter a player opens shows (whichever building it is
// in) tells how the counters sell: most show a chosen ware's card and sell
// it with their Buy button, but the potion counters (the super market pages,
// the Market's and the Wonder shop's) sell a ware at the first click on its
// row, with no card. The note names their wares and the click, so that a
// player met by it at a potion counter is not surprised by a purchase.
TEST_F(AshHollowContentTextsTest, TheFirstCountersNoteTellsThatPotionCountersSellAtOneClick)
{
    ASSERT_TRUE(town_ && town_->scene);
    auto& town = dynamic_cast<ah::AHScene&>(*town_->scene);
    ASSERT_TRUE(town.super_market);
    const auto lower = [](std::wstring text) {
        for (wchar_t& c : text)
            c = static_cast<wchar_t>(std::towlower(c));
        return text;
    };
    const std::wstring note = lower(orvel::kiln_game::sun_vale::screen_text("root/tutorial/first-job/@text"));
    ASSERT_FALSE(note.empty());
    std::size_t wares = 0;
    for (const auto& [name, weak] : town.buildings) {
        const auto building = weak.lock();
        std::vector<std::string> tabs, groups;
        orvel::split_list(tabs, building ? building->screen_name : std::string());
        orvel::split_list(groups, building ? building->screen_group : std::string());
        for (std::size_t tab = 0; tab < tabs.size() && !groups.empty(); ++tab) {
            if (tabs[tab].rfind("super_market", 0) != 0)
                continue;
            const std::string& group = groups[std::min(tab, groups.size() - 1)];
            for (unsigned i = 0; i < town.super_market->group_item_count(group); ++i) {
                const auto record = town.super_market->item_at(group, i);
                if (!record)
                    continue;
                ++wares;
                // A ware's kind: the last word of its name ("Blue potion").
                const std::wstring ware =
                    lower(orvel::kiln_game::sun_vale::screen_text("root/super_market_item_names/@" + record->name));
                const std::wstring kind = ware.substr(ware.rfind(L' ') + 1);
                EXPECT_NE(note.find(kind), std::wstring::npos)
                    << name << " sells " << testing::PrintToString(ware) << " at one click, which the note "
                    << testing::PrintToString(note) << " does not name";
            }
        }
    }
    EXPECT_GE(wares, 4u) << "the Market's and the Wonder shop's potions";
    EXPECT_NE(note.find(L"click"), std::wstring::npos) << testing::PrintToString(note);
}

} // namespace
