// The make-character window: the head and hair arrows over the part sets of
// the chosen set, the name field, the veil's fade and the next button's
// statistics event, and the window keeping input from the screen beneath.
#include "ash_hollow/screens/building/AHMakeCharacterScreenControl.h"

#include "../shops/FoodShopTestSupport.h"
#include "ash_hollow/menu/HeroOutfitBuilder.h"
#include "ash_hollow/screens/building/MakeCharacterControl.h"
#include "game/gui/spots/ButtonWithSpots.h"
#include "kiln/graphics/Graphics.h"
#include "kiln/graphics/MemoryImage.h"
#include "kiln/widgets/WidgetManager.h"
#include "orvel_kiln_gui/controls/InputEvents.h"
#include "orvel_kiln_gui/screens/Input.h"
#include "orvel_kiln_gui/widgets/EditBox.h"
#include "sun_vale/characters/SubjectImage.h"
#include "tests/sun_vale/characters/CharacterFixtures.h"
#include "webstats/WebStatistics.h"

#include <gtest/gtest.h>

namespace {

namespace ah = orvel::kiln_game::ash_hollow;
namespace sv = orvel::kiln_game::sun_vale;

// The path is relative to the working directory. The Window constructor writes the positions file
// here and hands the same folder to the picture, so both must use this one constant.
constexpr const char* faces_folder = "make_character_faces";

std::string faces_positions()
{
    std::string heads;
    // Head names count from 1, while part sets count from 0, so head1 is set 0 and head15 is set
    // 14. Each head has two layers, the piece "p" below and "fill_white" above it.
    for (int i = 1; i <= 15; ++i)
        heads += "<head" + std::to_string(i) + "><p position=\"0; 0\" deep_level=\"0\"/>" +
                 "<fill_white position=\"0; 0\" deep_level=\"1\"/></head" + std::to_string(i) + ">";
    const std::string body = "<body><body1><fill_white position=\"0; 0\" deep_level=\"0\"/></body1></body>";
    // The boys get the girls' text cut just before "<head6>", which leaves head1 to head5. The
    // fifteen and five heads here are the counts that the girls' and boys' tests expect.
    return "<root><girl><head>" + heads + "</head>" + body + "</girl><boy><head>" +
           heads.substr(0, heads.find("<head6>")) + "</head>" + body + "</boy></root>";
}

// The two sets differ on purpose. Their characters stand at different positions, so a test can
// tell whose path was read, and the girls' name field has a limit of 12 characters. The field
// covers x 10 to 209 and y 400 to 419 inside the character, which the focus test measures.
const char* const window_design = R"(<root>
    <common><arrive_controllers><main_menu_profiles start_speed="100000"/></arrive_controllers></common>
    <gui><make_character>
      <next position="500; 600"><back/><text/></next>
      <girl_set><character position="100; 50" dimensions="400; 500"><enter_name><edit position="10; 400" dimensions="200; 20" max_chars="12"/></enter_name></character></girl_set>
      <boy_set><character position="120; 60" dimensions="400; 500"><enter_name><edit position="10; 400" dimensions="200; 20"/></enter_name></character></boy_set>
    </make_character></gui>
</root>)";
const char* const window_texts = R"(<root><common recomended_player_name="Wren"/><buttons character_next="Next"/></root>)";

// A ready window over made-up pictures and designs. Members are built in the order they are
// declared, so the world, the design and the loader exist before the constructor's body makes the
// window. They go in the reverse order, so the window's pointer is dropped before the loader that
// served its pictures.
struct Window
{
    explicit Window(const std::string& set)
    {
        std::filesystem::create_directories(faces_folder);
        test_files::write_file(std::string(faces_folder) + "/layer_positions.xml", faces_positions());
        for (const char* kind : {"girl", "boy"}) {
            const std::string doll = "character/doll/" + std::string(kind);
            // Both kinds get pictures for fifteen heads. The boys still count five sets, because
            // the number comes from the positions file and not from the pictures the loader holds.
            for (int i = 1; i <= 15; ++i)
                for (const char* piece : {"/p", "/fill_white"})
                    loader.images[doll + "/head/head" + std::to_string(i) + piece] =
                        character_test::solid_picture(4, 4, 0xFF808080u);
            loader.images[doll + "/body/body1/fill_white"] = character_test::solid_picture(4, 4, 0xFFFFFFFFu);
        }
        // The builder is one shared callback for the whole program, so the previous one is kept
        // here and put back by the destructor. Otherwise later tests would call a lambda whose
        // Window is gone.
        saved = ah::hero_outfit_builder();
        // Any set name other than "boy_set" gives a girl. Head and body both start at set 0, from
        // which the boys' test begins its steps.
        ah::hero_outfit_builder() = [this](const std::string& name, orvel::kiln::ImageLoader*, sv::SubjectImage& image) {
            image.create(faces_folder, "doll", name == "boy_set" ? "boy" : "girl", &loader);
            image.set_part_set("head", 0);
            image.set_part_set("body", 0);
        };
        window = boost::make_shared<ah::AHMakeCharacterScreenControl>(name, set, nullptr, nullptr);
        window->set_dimensions({1024, 768});
    }
    ~Window() { ah::hero_outfit_builder() = saved; }
    ah::MakeCharacterControl& character() { return *window->character(); }
    // The number is the part set, counted from 0: the design's set_14 is 13 here.
    int head() { return character().current_image()->part_set("head"); }
    // The default step matters to the fade checks: a tenth of a second takes half of the fade
    // away, so two updates finish it.
    void update(int times, float seconds = 0.1f)
    {
        for (int i = 0; i < times; ++i)
            window->on_update(seconds);
    }

    // The girls' head set 14 has a skin colour of its own.
    character_test::SubjectsWorld world{
        "make_character_world",
        "<root><subjects><doll><girl><head><set_14><default_color_1 default_color_1=\"0.50; 0.00; 0.50\"/>"
        "</set_14></head></girl><boy/></doll></subjects></root>"};
    sun_vale_test::ScreensDesign design{window_design, window_texts};
    character_test::TableImageLoader loader;
    sv::ClothingSetCallback saved;
    std::wstring name = L"Wren";
    boost::shared_ptr<ah::AHMakeCharacterScreenControl> window;
};

TEST(MakeCharacter, GirlsStepThroughHeadGroupsSkippingTheFourthAndKeepTheHairStyle)
{
    // The girls' fifteen sets are five groups of three hair styles, and a set is group * 3 +
    // style. The head arrows change the group and keep the style, while the hair arrows change the
    // style and keep the group.
    Window w("girl_set");
    ah::MakeCharacterControl& c = w.character();
    EXPECT_EQ(c.step(), 3);
    EXPECT_TRUE(c.has_hair_buttons());
    ASSERT_EQ(c.current_image()->part_set_count("head"), 15);
    // Set 7 is group 2, style 1. The next head skips group 3 and lands on 4 * 3 + 1 = 13; one more
    // wraps to group 0 and gives 0 * 3 + 1 = 1.
    c.current_image()->set_part_set("head", 7);
    c.next_head();
    EXPECT_EQ(w.head(), 13) << "group 2 to group 4, hair style 1 kept";
    c.prev_head();
    EXPECT_EQ(w.head(), 7);
    c.next_head();
    c.next_head();
    EXPECT_EQ(w.head(), 1) << "past the last group to the first";
    c.prev_head();
    EXPECT_EQ(w.head(), 13);

    std::vector<sv::SubjectColor> head;
    std::vector<sv::SubjectColor> body;
    // From 7 the arrow leads to set 13, the one set with a colour in the world's subjects. It is
    // reached with next_head because the step is what gives the body the head's colours.
    c.current_image()->set_part_set("head", 7);
    c.next_head();
    ASSERT_TRUE(c.current_image()->part_colors("head", head));
    ASSERT_TRUE(c.current_image()->part_colors("body", body));
    // An assertion, because the next line reads the first element and must not run on an empty
    // list.
    ASSERT_EQ(head.size(), 1u);
    EXPECT_TRUE(head[0] == sv::SubjectColor(0.5f, 0.0f, 0.5f));
    EXPECT_TRUE(body == head) << "the body takes the head's skin colours";

    // Set 8 is group 2, style 2, the last of its three. The hair arrow wraps inside the group to 2
    // * 3 + 0 = 6, not on to set 9 of the next group.
    c.current_image()->set_part_set("head", 8);
    c.next_hair();
    EXPECT_EQ(w.head(), 6) << "the third style returns to the first";
    c.prev_hair();
    EXPECT_EQ(w.head(), 8) << "the first style goes to the third";
}

TEST(MakeCharacter, BoysHaveOneHeadPerSetAndNoHairButtons)
{
    Window w("boy_set");
    ah::MakeCharacterControl& c = w.character();
    EXPECT_EQ(c.step(), 1);
    EXPECT_FALSE(c.has_hair_buttons());
    ASSERT_EQ(c.current_image()->part_set_count("head"), 5);
    // With a step of 1 the arrows walk single sets: back from 0 wraps to 4, and forward from 4
    // wraps to 0.
    c.prev_head();
    EXPECT_EQ(w.head(), 4);
    c.next_head();
    EXPECT_EQ(w.head(), 0);
    // The boy's design path places the character.
    w.update(5);
    EXPECT_EQ(c.position(), (orvel::math::Point2<int>{120, 60}));
}

TEST(MakeCharacter, TheNameIsCutToTheFieldsLengthAndNextNeedsOne)
{
    Window w("girl_set");
    ah::MakeCharacterControl& c = w.character();
    EXPECT_EQ(c.name_text(), L"Wren");
    c.set_name_text(L"Maximilianus the Long");
    EXPECT_EQ(c.name_text(), L"Maximilianus");
    // The button's state is brought up to date by the window's update, so one update must pass
    // before it is checked, here and after the name returns.
    c.set_name_text(L"");
    w.update(1);
    EXPECT_FALSE(w.window->next_button()->enabled());

    // A press outside the field puts the recommended name back.
    orvel::kiln::Input input;
    input.set_cursor_position(5, 5);
    c.handle(orvel::kiln::SelectPressEvent(input));
    EXPECT_EQ(c.name_text(), L"Wren");
    w.update(1);
    EXPECT_TRUE(w.window->next_button()->enabled());
}

// The game's layers are full-screen widgets over the window's own, so the
// widget manager's hit test never reaches the name field: the window gives
// it the focus on a press inside it.
TEST(MakeCharacter, APressOnTheNameFieldGivesItTheKeyboardFocus)
{
    Window w("girl_set");
    ah::MakeCharacterControl& c = w.character();
    Kiln::WidgetManager manager(nullptr);
    manager.AddChild(c.widget());
    // The field's place is given relative to the character, so the presses below are shifted by
    // wherever the character stands at this moment.
    const orvel::math::Point2<int> origin = c.absolute_position();
    struct Case
    {
        int x, y;
        bool focused;
    };
    // The right and bottom edges are exclusive: 10 + 200 = 210 is the first x outside, and 209,
    // 419 is the last point inside.
    for (const Case press : {Case{15, 405, true}, Case{5, 5, false}, Case{209, 419, true}, Case{210, 405, false}}) {
        // Clearing the focus first keeps an earlier hit from making a later case look focused.
        manager.SetFocus(nullptr);
        orvel::kiln::Input input;
        input.set_cursor_position(origin.x + press.x, origin.y + press.y);
        c.handle(orvel::kiln::SelectPressEvent(input));
        EXPECT_EQ(manager.mFocusWidget == c.name_field(), press.focused) << press.x << ", " << press.y;
    }
    // The manager is destroyed before the window, so the widget is taken out while both still
    // exist.
    manager.RemoveChild(c.widget());
}

TEST(MakeCharacter, NextRecordsTheNameReportsTheHeadAndFadesOut)
{
    Window w("girl_set");
    // Ten updates bring the fade to its full 1 and the character to its place, which gives the
    // fade-out below a known start.
    w.update(10);
    EXPECT_FLOAT_EQ(w.window->fade(), 1.0f);
    EXPECT_EQ(w.character().position(), (orvel::math::Point2<int>{100, 50}));
    w.character().current_image()->set_part_set("head", 7);
    w.character().set_name_text(L"Ada");
    // The statistics queue is shared by the whole program and may already hold events, so the test
    // counts from its present size.
    const std::size_t before = WebStatistics::instance().queued_events().size();
    w.window->on_next();
    EXPECT_TRUE(w.window->closing());
    EXPECT_EQ(w.window->name(), L"Ada");
    const auto events = WebStatistics::instance().queued_events();
    ASSERT_EQ(events.size(), before + 1);
    EXPECT_EQ(ash_hollow_test::statistics_value(events.back()), "player&character_set=girl_set&head=7");
    w.update(1);
    EXPECT_FLOAT_EQ(w.window->fade(), 0.5f);
    w.update(1);
    EXPECT_FLOAT_EQ(w.window->fade(), 0.0f);
    EXPECT_EQ(w.window->game_counter(), 0);
    EXPECT_TRUE(w.window->game_flag());
}

// The veil's grey over a white picture after the window's drawing.
std::uint32_t veiled_white(ah::AHMakeCharacterScreenControl& window)
{
    Kiln::MemoryImage target;
    target.Create(8, 8);
    Kiln::Graphics graphics(&target);
    graphics.SetColor(Kiln::Color(255, 255, 255, 255));
    graphics.FillRect(0, 0, 8, 8);
    // An odd colour that the veil would not use, so that a colour left behind by the drawing shows
    // up in the check after it.
    graphics.SetColor(Kiln::Color(10, 20, 30));
    window.on_draw(&graphics);
    EXPECT_EQ(graphics.GetColor(), Kiln::Color(10, 20, 30)) << "the colour is restored";
    // One pixel, row 3 and column 3 of the eight wide picture, stands for the even veil. The mask
    // drops the alpha byte and leaves red, green and blue.
    return target.GetBits()[3 * 8 + 3] & 0x00FFFFFFu;
}

TEST(MakeCharacter, TheVeilDarkensToAlpha150)
{
    Window w("girl_set");
    EXPECT_EQ(veiled_white(*w.window), 0xFFFFFFu) << "no veil before the first update";
    w.update(10);
    // 150 of black over white leaves 105.
    const std::uint32_t grey = veiled_white(*w.window);
    // 255 * (255 - 150) / 255 = 105, with one step allowed either way for the blending's rounding.
    EXPECT_NEAR(int(grey & 0xFF), 105, 1);
}

TEST(MakeCharacter, EscapeAndCursorEventsStayInTheWindow)
{
    Window w("girl_set");
    orvel::kiln::Input input;
    // A true result means the window has used the event up. Key 27 is Escape and stays here; key
    // 13 is Enter and is passed on.
    EXPECT_TRUE(w.window->handle(orvel::kiln::KeyPressEvent(input, 27)));
    EXPECT_FALSE(w.window->handle(orvel::kiln::KeyPressEvent(input, 13)));
    input.set_cursor_position(700, 700);
    EXPECT_TRUE(w.window->handle(orvel::kiln::SelectPressEvent(input)));
}

} // namespace
