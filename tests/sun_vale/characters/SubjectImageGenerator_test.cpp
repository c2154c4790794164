// The character generator over a real body-part library: random characters
// that don't repeat part sets or names until every one was handed out,
// designed characters from properties, and the saved block.
#include "sun_vale/characters/SubjectImageGenerator.h"

#include "game/gui/resources/GameResources.h"
#include "orvel/IStream.h"
#include "orvel/OStream.h"
#include "properties/KilnPropertyHolder.h"
#include "sun_vale/SunValeTestSupport.h"
#include "sun_vale/characters/SubjectCreater.h"
#include "tests/sun_vale/characters/CharacterFixtures.h"
#include "tests/sun_vale/characters/GeneratedPeople.h"
#include "win/debug.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <sstream>

namespace {

using namespace orvel::kiln_game;
using sun_vale::SubjectColor;
using sun_vale::SubjectCreater;
using sun_vale::SubjectImage;
using sun_vale::SubjectImageGenerator;

const char* const generator_town_xml = R"(<root><scenes><main><characters>
    <king char_set="boy_set" head="2" shirt="1" pantaloons="0" name="king"/>
    <queen char_set="girl_set" head="1" skirt="1" name="queen"/>
    <jester char_set="boy_set" head="two" shirt="1"/>
    <ghost char_set="ghost_set" head="1"/>
</characters></main></scenes></root>)";

class GeneratorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        character_test::write_people();
        resources = boost::make_shared<GameResources>("data", "data_xx", "fonts", "gui", "sounds");
        resources->fill();
        platform::srand(11);
    }
    void TearDown() override
    {
        generator.deactivate();
        EXPECT_EQ(SubjectCreater::instance().loaded_count(), 0u);
    }

    std::string saved(const SubjectImageGenerator& from)
    {
        std::stringbuf buffer;
        orvel::io::OStream out(&buffer);
        from.write(out);
        return buffer.str();
    }

    sun_vale_test::LevelFolder level{"sun_vale_generator"};
    sun_vale_test::SceneProperties properties{"town", generator_town_xml};
    boost::shared_ptr<GameResources> resources;
    SubjectImageGenerator generator;
};

TEST_F(GeneratorTest, RandomCharactersAreMadeOnceAndKept)
{
    generator.activate(resources);
    SubjectImage& first = generator.load_part_lists("bob");
    EXPECT_EQ(&generator.load_part_lists("bob"), &first);
    const std::wstring name = generator.part_lists("bob");
    EXPECT_EQ(generator.part_lists("bob"), name);
    EXPECT_FALSE(name.empty());
    EXPECT_TRUE(first.created());
    EXPECT_EQ(first.part_set("body"), 0);
    EXPECT_GE(first.part_set("head"), 0);
    ASSERT_TRUE(first.create_image());
    EXPECT_EQ(first.create_image()->GetWidth(), 2);

    // A key not seen before is made by asking for its name.
    const std::wstring other = generator.part_lists("carl");
    EXPECT_EQ(generator.characters().count("carl"), 1u);
    EXPECT_EQ(generator.part_lists("carl"), other);
}

TEST_F(GeneratorTest, PartSetsAndNamesDoNotRepeatUntilExhausted)
{
    generator.activate(resources);
    std::set<int> heads;
    std::vector<std::wstring> names;
    for (const char* key : {"b1", "b2", "b3", "b4"}) {
        generator.character_sets[key] = "boy_set";
        SubjectImage& boy = generator.load_part_lists(key);
        EXPECT_EQ(boy.subject(), "boy_set") << key;
        if (std::string(key) != "b4")
            heads.insert(boy.part_set("head"));
        else
            EXPECT_GE(boy.part_set("head"), 0);
        names.push_back(generator.part_lists(key));
        // The last pillow set is never drawn.
        EXPECT_LE(boy.part_set("pillow"), 0) << key;
        // The body takes the colours of the head's first set in the head's preset.
        std::vector<SubjectColor> head_colors;
        std::vector<SubjectColor> body_colors;
        ASSERT_TRUE(boy.part_colors("head", head_colors));
        ASSERT_TRUE(boy.part_colors("body", body_colors));
        EXPECT_TRUE(body_colors == head_colors) << key;
    }
    EXPECT_EQ(heads, (std::set<int>{0, 1, 2})) << "three boys, three different heads";
    EXPECT_EQ(std::set<std::wstring>(names.begin(), names.begin() + 2),
              (std::set<std::wstring>{L"Tom", L"Zo\u00eb \u015c"}));
    EXPECT_EQ(names[2], L"subject_name");
    EXPECT_EQ(names[3], L"subject_name");

    // The girls draw their heads independently of the boys.
    generator.character_sets["g1"] = "girl_set";
    SubjectImage& girl = generator.load_part_lists("g1");
    EXPECT_EQ(girl.subject(), "girl_set");
    EXPECT_EQ(girl.part_set("pillow"), -1) << "a single pillow set is never drawn";
    EXPECT_EQ(generator.used_part_sets().at("girl_set").at("head").size(), 1u);
    EXPECT_EQ(generator.used_part_sets().at("boy_set").at("head").size(), 3u);
    EXPECT_EQ(generator.part_lists("g1"), L"Ann");
}

// The hero's name is the hero's alone: a rival made after the hero was
// named never draws it, one made before that bears it is named anew, and a
// name no one bears changes no one. The boys' table holds "Tom" and
// "Zo\u00eb \u015c", the girls' "Ann".
TEST_F(GeneratorTest, NoCharacterBearsTheHerosName)
{
    const std::wstring zoe = L"Zo\u00eb \u015c";
    struct Case
    {
        const char* what;
        bool named_first;    // the hero is named before the rivals are made
        std::wstring hero;   // empty: the name the first boy drew
        std::vector<std::wstring> boys;
    };
    const Case cases[] = {
        {"named first", true, L"Tom", {zoe, L"subject_name"}},
        {"named after a boy has the name", false, L"", {}},
        {"a name no one bears", false, L"Ann-Marie", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SubjectImageGenerator people;
        people.activate(resources);
        people.character_sets["b1"] = people.character_sets["b2"] = "boy_set";
        people.character_sets["g1"] = "girl_set";
        if (c.named_first)
            people.keep_name_for_hero(c.hero);
        const std::vector<std::wstring> before = {people.part_lists("b1"), people.part_lists("b2")};
        const std::wstring hero = c.named_first || !c.hero.empty() ? c.hero : before[0];
        if (!c.named_first)
            people.keep_name_for_hero(hero);
        const std::vector<std::wstring> after = {people.part_lists("b1"), people.part_lists("b2"),
                                                 people.part_lists("g1")};
        for (const std::wstring& name : after)
            EXPECT_NE(name, hero);
        if (!c.boys.empty())
            EXPECT_EQ(std::vector<std::wstring>(after.begin(), after.begin() + 2), c.boys);
        else if (c.hero.empty())
            EXPECT_EQ(after[0], L"subject_name") << "the table's only other name went to b2";
        else
            EXPECT_EQ(std::vector<std::wstring>(after.begin(), after.begin() + 2), before) << "no one renamed";
        EXPECT_EQ(after[2], L"Ann");
        for (const auto& [set, pool] : people.name_pools())
            EXPECT_EQ(std::count(pool.begin(), pool.end(), hero), 0) << set;
        people.deactivate();
    }
}

TEST_F(GeneratorTest, DesignedCharactersFollowTheirProperties)
{
    generator.activate(resources);
    SubjectImage& king = generator.constuct_subject_image("king", "town");
    EXPECT_EQ(king.subject(), "boy_set");
    EXPECT_EQ(king.part_set("head"), 2);
    EXPECT_EQ(king.part_set("shirt"), 1);
    EXPECT_EQ(king.part_set("body"), 0);
    EXPECT_EQ(generator.part_lists("king"), L"Old King");
    SubjectImage& queen = generator.constuct_subject_image("queen", "town");
    EXPECT_EQ(queen.part_set("skirt"), 1);
    EXPECT_EQ(generator.part_lists("queen"), L"Queen \u00c9va");

    // A part that is no number is ignored; the others are set.
    SubjectImage& jester = generator.constuct_subject_image("jester", "town");
    EXPECT_EQ(jester.part_set("head"), -1) << "\"two\" selects no head";
    EXPECT_EQ(jester.part_set("shirt"), 1);
    EXPECT_EQ(jester.part_set("body"), 0);

    // An unknown set makes no character.
    SubjectImage& ghost = generator.constuct_subject_image("ghost", "town");
    EXPECT_FALSE(ghost.created());
    EXPECT_TRUE(ghost.selections().empty());
    EXPECT_EQ(generator.characters().count("ghost"), 0u);

    // A later edit of the set is taken at the next activation; an unknown
    // one is ignored.
    orvel::kiln::KilnPropertyHolder king_properties("root/scenes/main/characters/king", "town");
    king_properties.write("char_set", "ghost_set");
    EXPECT_EQ(generator.characters().at("king").set, "boy_set");
    king_properties.write("char_set", "girl_set");
    EXPECT_EQ(generator.characters().at("king").set, "girl_set");
    // So are later edits of the parts: numbers select, other texts are ignored.
    king_properties.write("head", "1");
    EXPECT_EQ(king.part_set("head"), 1);
    king_properties.write("head", "1.5x");
    EXPECT_EQ(king.part_set("head"), 1);
    king_properties.write("head", "99999999999");
    EXPECT_EQ(king.part_set("head"), 1);

    // A key generated at random before stays as it was.
    generator.character_sets["bob"] = "girl_set";
    SubjectImage& bob = generator.load_part_lists("bob");
    EXPECT_EQ(&generator.constuct_subject_image("bob", "town"), &bob);
}

TEST_F(GeneratorTest, TheBlockRoundTripsWithWideNames)
{
    generator.activate(resources);
    generator.character_sets["b1"] = "boy_set";
    generator.character_sets["b2"] = "boy_set";
    generator.load_part_lists("b1");
    generator.load_part_lists("b2");
    const std::string bytes = saved(generator);
    ASSERT_EQ(bytes.substr(0, 4), std::string("\x01\0\0\0", 4));

    SubjectImageGenerator back;
    {
        std::stringbuf buffer(bytes);
        orvel::io::IStream in(&buffer);
        back.read(in);
        EXPECT_TRUE(in.good());
    }
    EXPECT_EQ(saved(back), bytes);
    ASSERT_EQ(back.characters().size(), 2u);
    EXPECT_EQ(back.characters().at("b1").display_name, generator.characters().at("b1").display_name);
    EXPECT_EQ(back.characters().at("b2").image.selections().size(),
              generator.characters().at("b2").image.selections().size());
    EXPECT_EQ(back.used_part_sets(), generator.used_part_sets());
    EXPECT_EQ(back.name_pools(), generator.name_pools());
    // The restored images are bound by the next activation.
    EXPECT_FALSE(back.characters().at("b1").image.created());
    back.activate(resources);
    EXPECT_TRUE(back.characters().at("b1").image.created());
    EXPECT_EQ(back.characters().at("b1").image.part_set("head"),
              generator.characters().at("b1").image.part_set("head"));
    back.deactivate();

    // Version 0 ends after the characters, whose blocks end before the
    // name: the pools stay as they were.
    std::string old;
    auto put32 = [&old](std::int32_t value) { old.append(reinterpret_cast<const char*>(&value), 4); };
    auto put_text = [&](const std::string& text) {
        put32(static_cast<std::int32_t>(text.size()));
        old += text;
    };
    put32(0);
    put32(1);
    put_text("boy_set");
    put32(1);
    put_text("head");
    put32(1);
    put32(2);
    put32(1);
    put_text("old");
    put32(0);
    put_text("boy_set");
    put32(0); // image block version
    put32(0); // no selections
    SubjectImageGenerator from_old;
    from_old.activate(resources);
    const auto pools = from_old.name_pools();
    {
        std::stringbuf buffer(old);
        orvel::io::IStream in(&buffer);
        from_old.read(in);
        EXPECT_TRUE(in.good());
    }
    EXPECT_EQ(from_old.used_part_sets().at("boy_set").at("head"), (std::set<int>{2}));
    ASSERT_EQ(from_old.characters().count("old"), 1u);
    EXPECT_TRUE(from_old.characters().at("old").display_name.empty());
    EXPECT_EQ(from_old.name_pools(), pools);
    from_old.deactivate();

    // A count beyond the bytes left fails the stream at its end.
    std::string damaged = bytes;
    damaged.replace(4, 4, std::string("\xff\xff\xff\x0f", 4));
    SubjectImageGenerator broken;
    std::stringbuf buffer(damaged);
    orvel::io::IStream in(&buffer);
    broken.read(in);
    EXPECT_FALSE(in.good());
}

} // namespace
