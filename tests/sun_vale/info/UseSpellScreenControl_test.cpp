// The global spell window in the hero's town with the real spells catalogue
// and hero, a recording spells book and hint: the judging thresholds (both
// inclusive), equal scores, a spell mask without clear pixels, the prices,
// the "cant_continue" box, input swallowed during the reveal, the applied
// spell and the window's closing, and the book's hint.
#include "sun_vale/hero/HeroTown.h"
#include "sun_vale/screens/ScreensTestSupport.h"

#include "game/gui/spots/MessageBoxControl.h"
#include "kiln/graphics/MemoryImage.h"
#include "orvel_kiln_gui/controls/InputEvents.h"
#include "orvel_kiln_gui/screens/Input.h"
#include "sun_vale/catalogues/SpellScreenServices.h"
#include "sun_vale/catalogues/SpellsSceneObject.h"
#include "sun_vale/hud/MoveControlsController.h"
#include "sun_vale/info/SpellHintView.h"
#include "sun_vale/info/SpellsBookView.h"
#include "sun_vale/info/UseSpellScreenControl.h"
#include "sun_vale/map/GatherGoldInputHandler.h"
#include "sun_vale/tasks/TaskActions.h"

#include <gtest/gtest.h>

namespace {

namespace sv = orvel::kiln_game::sun_vale;
using UseSpellImage = boost::shared_ptr<Kiln::MemoryImage>;

// Only the texts these tests need are given: the book and exit buttons, the window title and the
// message for too little magic.
const char* const use_spell_texts = R"(<root>
    <messages not_enough_mana="Too little magic"/>
    <buttons duel_open_spell_book="Book" exit="Exit" ok="Ok"/>
    <screens><titles global_spell="Cast"/></screens>
</root>)";

// The two limits are the ones the mask figures below are built to hit exactly. The area's corner
// at (100, 100) is the offset that stroke() adds, and its 200 x 200 size is what the hint's
// expected position is worked out from.
const char* const use_spell_design = R"(<root><gui>
    <game_screens><use_spell min_equal_prc="0.7" max_not_equal_prc="0.3">
        <spell_window position="100; 100" dimensions="200; 200"/>
    </use_spell></game_screens>
</gui></root>)";

// Each spell is learned at 10 units and costs 20 to cast. Several expectations are built on these
// numbers: a magic of exactly 20 for a plain cast, and 1.15 x 20 = 23 for a spell picked in the
// book.
const char* const use_spell_catalogue = R"(<spells groups="global">
    <global spells="obrazec; pir; home; mystery">
        <obrazec learn_units="10" use_units="20"/>
        <pir learn_units="10" use_units="20"/>
        <home learn_units="10" use_units="20"/>
        <mystery learn_units="10" use_units="20"/>
    </global>
</spells>)";

// A book driven by hand: a test fills the entries the window judges against, raises the close flag
// the window polls and clears, and calls the stored callback to act as the player's choice.
class UseSpellBook : public sv::SpellsBookView
{
public:
    std::vector<sv::SpellCandidate> spell_entries() const override { return entries; }
    bool close_requested() const override { return close; }
    void clear_close_request() override { close = false; }
    void set_selection_callback(const SelectionCallback& callback) override { select = callback; }

    std::vector<sv::SpellCandidate> entries;
    bool close = false;
    SelectionCallback select;
};

// A hint that never advances by itself. The reveal lasts until a test sets finished, so each test
// decides at which update the spell is applied.
class UseSpellHint : public sv::SpellHintView
{
public:
    // The starting opacity goes into a log owned by the fixture, so it can still be checked after
    // the window has dropped the hint. The log is held by reference and must outlive every hint.
    UseSpellHint(float start, std::vector<float>& log) : opacity(start), made(log) { made.push_back(start); }
    void set_position(const orvel::math::Point2<int>& at) override { position = at; }
    void activate() override { active = true; }
    bool is_active() const override { return active; }
    bool is_finished() const override { return finished; }
    void update(float) override {}
    void draw(Kiln::Graphics*) override {}

    float opacity;
    std::vector<float>& made;
    orvel::math::Point2<int> position{0, 0};
    bool active = false;
    bool finished = false;
};

// A plain 72-wide mask of `height` rows: `covered` of its set pixels where
// the drawn mask is set, `outside` more where it is not, the rest clear.
UseSpellImage use_spell_reference(const Kiln::MemoryImage& drawn, int height, int covered, int outside)
{
    UseSpellImage mask(new Kiln::MemoryImage());
    mask->Create(72, height);
    // Pixels that neither quota reaches must read as clear, because the clear pixels are the
    // divisor of the stray share.
    mask->ClearBits();
    std::uint32_t* bits = mask->GetBits();
    const std::uint32_t* drawn_bits = const_cast<Kiln::MemoryImage&>(drawn).GetBits();
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < 72; ++x) {
            // Rows past the drawn mask's height count as off the figure, and the bounds test keeps
            // the index inside its pixels. An 80-row reference over a 72-row drawing thus has 8
            // rows where only the outside quota can be used.
            const bool on_drawn = y < drawn.GetHeight() && x < drawn.GetWidth() &&
                                  (drawn_bits[y * drawn.GetWidth() + x] >> 24) != 0;
            // The two by-value parameters serve as countdowns, filled row by row from the top.
            // With 560 and 240 on the square's ring, the 560 fit in the top 8 rows (8 x 72 = 576
            // ring pixels) and the 240 go into the interior from row 8 on, 56 to a row. A quota
            // larger than the pixels available is simply not used up.
            int& left = on_drawn ? covered : outside;
            if (left > 0) {
                bits[y * 72 + x] = 0xff000000u;
                --left;
            }
        }
    mask->MarkBitsChanged();
    return mask;
}

UseSpellImage use_spell_filled(int width, int height)
{
    UseSpellImage image(new Kiln::MemoryImage());
    image->Create(width, height);
    // Every pixel is set, which leaves no clear pixel to divide the stray share by.
    std::fill(image->GetBits(), image->GetBits() + width * height, 0xff000000u);
    image->MarkBitsChanged();
    return image;
}

// A square traced in the drawing area: the figure is already 64 x 64, so
// its mask is the 8-pixel ring of a 72 x 72 image (2048 pixels).
const sv::FigurePath use_spell_square{{10, 10}, {74, 10}, {74, 74}, {10, 74}, {10, 10}};

// Holds the town, the fake book and the logs around one real window. Members are built in
// declaration order before the constructor body runs, so the town and the design exist by the time
// the window is made.
class UseSpellWindow : public ::testing::Test
{
protected:
    UseSpellWindow()
    {
        // The maker hands out the fixture's own book each time and keeps what the window asked
        // for. It captures this and sits in a global, so it has to be removed before the fixture
        // goes away.
        sv::spells_book_maker() = [this](sv::Scene*, bool usable_only, const std::string& manager,
                                         const std::string& layout, const std::string& group,
                                         const UseSpellImage& pen) -> boost::shared_ptr<sv::SpellsBookView> {
            book_args = {usable_only ? "usable" : "all", manager, layout, group};
            book_pen = pen;
            return book;
        };
        // Unlike the book, every request makes a new hint, which lets a test tell a replaced hint
        // from a reused one by its pointer.
        sv::spell_hint_maker() = [this](const boost::shared_ptr<Kiln::Image>& picture,
                                        float opacity) -> boost::shared_ptr<sv::SpellHintView> {
            hint_pictures.push_back(picture);
            return boost::make_shared<UseSpellHint>(opacity, hint_opacities);
        };
        book->set_dimensions({300, 200});
        town.scene->add_object(spells);
        town.update();
        // Progress equal to learn_units is just enough to count as learned; a later test lowers
        // one spell to 9 to fall short.
        spells->learn_progress["global"] = {{"obrazec", 10}, {"pir", 10}, {"home", 10}, {"mystery", 10}};
        town.hero->params.magic_units = 100;
        // Spending and applying are written to the same list, so comparing it checks their order
        // as well as their number.
        sun_vale_test::record_actions(town.running.session->dispatcher(), {"spend_stat_param_effect"}, actions);
        town.running.session->dispatcher().register_handler(
            orvel::kiln_game::logic::ActionId("spell_applied"), [this](const orvel::kiln_game::logic::BaseAction& a) {
                const auto& applied = static_cast<const sv::NamePairAction&>(a);
                actions.push_back("spell_applied:" + applied.group + "/" + applied.name);
            });
        // The makers must be in place by now, since the window asks for its book while it is being
        // constructed.
        window = boost::make_shared<sv::UseSpellScreenControl>(town.scene.get(), "global");
        // This has to follow the window's construction, because book_pen is filled by the book
        // maker. Tracing with the same pen gives the mask that the reference images are built
        // from.
        drawn = sv::make_figure_mask(use_spell_square, book_pen);
    }
    ~UseSpellWindow() override
    {
        // The window goes first, while everything it refers to is still alive; then the globals
        // that capture this fixture are emptied so that no later test calls into it.
        window.reset();
        sv::spells_book_maker() = {};
        sv::spell_hint_maker() = {};
    }

    orvel::kiln::HandleResult send(const orvel::kiln::events::Event& event) { return window->handle(event); }
    orvel::kiln::HandleResult move(int x, int y)
    {
        // The event is built from the input, so the cursor must be moved before the event is made.
        input.set_cursor_position(x, y);
        return send(orvel::kiln::PositionEvent(input, {0, 0}));
    }
    void key(int code) { send(orvel::kiln::KeyPressEvent(input, code)); }
    // The path in the drawing area's coordinates (the area stands at 100, 100).
    void stroke(const sv::FigurePath& path)
    {
        // A press at the first point, a move to each further one, then the release on which the
        // figure is judged. The path must not be empty, since its front is read unconditionally.
        input.set_cursor_position(path.front().x + 100, path.front().y + 100);
        send(orvel::kiln::SelectPressEvent(input));
        for (auto it = std::next(path.begin()); it != path.end(); ++it)
            move(it->x + 100, it->y + 100);
        send(orvel::kiln::SelectReleaseEvent(input));
    }
    // The unchecked cast holds because the installed maker makes nothing but UseSpellHint. A
    // window without a hint gives null, so the result can be tested directly.
    UseSpellHint* hint() const { return static_cast<UseSpellHint*>(window->hint().get()); }
    // The window's "close_screen" runs at the scene's next frame.
    std::size_t closes()
    {
        // The count is a running total since the fixture was made, not the closes of this frame
        // alone.
        town.update();
        return town.count("custom:close_screen");
    }

    sun_vale_test::HeroTown town{"", "", use_spell_catalogue};
    sun_vale_test::ScreensDesign design{use_spell_design, use_spell_texts};
    boost::shared_ptr<sv::SpellsSceneObject> spells = boost::make_shared<sv::SpellsSceneObject>();
    boost::shared_ptr<UseSpellBook> book = boost::make_shared<UseSpellBook>();
    std::vector<std::string> book_args;
    UseSpellImage book_pen;
    std::vector<boost::shared_ptr<Kiln::Image>> hint_pictures;
    std::vector<float> hint_opacities;
    std::vector<std::string> actions;
    orvel::kiln::Input input;
    boost::shared_ptr<sv::UseSpellScreenControl> window;
    UseSpellImage drawn;
};

TEST_F(UseSpellWindow, TheBookIsMadeForTheGroupWithAnEightPixelBlackPenAndWaitsAboveTheWindow)
{
    EXPECT_EQ(book_args, (std::vector<std::string>{"usable", "common_property_manager_id", "root/gui/spells_book",
                                                   "global"}));
    ASSERT_TRUE(book_pen);
    EXPECT_EQ(book_pen->GetWidth(), 8);
    // In an 8-wide image index 27 is row 3, column 3, a pixel near the middle of the pen.
    EXPECT_EQ(book_pen->GetBits()[27], 0xff000000u);
    EXPECT_EQ(book->parent(), window.get());
    // The expected resting place is worked out from the fake book's 300 x 200 size set in the
    // fixture. Its starting y of -200 puts it exactly one book height above the window's top edge.
    const orvel::math::Point2<int> centred{(window->dimensions().width - 300) / 2,
                                           (window->dimensions().height - 200) / 2};
    EXPECT_EQ(book->position(), (orvel::math::Point2<int>{centred.x, -200}));
    window->on_open_book_pressed();
    // Ten seconds in small steps, so that the slide has reached its end before the position is
    // compared.
    for (int i = 0; i < 200; ++i)
        window->on_update(0.05f);
    EXPECT_EQ(book->position(), centred);
    book->close = true;
    // One update must do both things: take back the request, so it is not acted on twice, and
    // start the book's way out.
    window->on_update(0.05f);
    EXPECT_FALSE(book->close);
    EXPECT_TRUE(window->slider().is_hiding(sv::UseSpellScreenControl::book_name));
}

TEST_F(UseSpellWindow, BothLimitsAreInclusive)
{
    ASSERT_TRUE(drawn);
    // The ring is 72 x 72 minus the 56 x 56 hole, 5184 - 3136 = 2048. All the shares below are
    // computed from this number, so the test stops here if the drawing differs.
    ASSERT_EQ(std::count_if(drawn->GetBits(), drawn->GetBits() + 72 * 72, [](std::uint32_t p) { return p >> 24; }),
              2048);
    struct Case
    {
        const char* what;
        int height, covered, outside;
        bool qualifies;
    };
    // Covered share = covered / (covered + outside); stray share = the ring's
    // other pixels over the mask's clear pixels (72 x height - set).
    const Case cases[] = {
        {"70% covered, 30% stray (1488 / 4960)", 80, 560, 240, true},
        {"69.9% covered, 29.7% stray", 77, 699, 301, false},
        {"70% covered, 30.14% stray", 76, 700, 300, false},
        {"100% covered, 30% stray", 80, 800, 0, true},
    };
    // The second case, traced: 699 / 1000 covered is just under 0.7, while its stray share (2048 -
    // 699) / (72 x 77 - 1000) = 1349 / 4544 passes. The third is the reverse: 700 / 1000 covered
    // passes, but 1348 / 4472 is just over 0.3. Each therefore fails on one limit alone.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        book->entries = {{"obrazec", true, use_spell_reference(*drawn, c.height, c.covered, c.outside)}};
        // Magic is refilled for every case, so that only the shapes decide the outcome.
        town.hero->params.magic_units = 100;
        stroke(use_spell_square);
        EXPECT_EQ(window->applied_spell(), c.qualifies ? "obrazec" : "");
        // The stroke is dropped after the release whether or not a spell was recognised.
        EXPECT_TRUE(window->points().empty());
        EXPECT_FALSE(window->stroke_image());
        // A recognised spell starts a reveal, which would swallow the next case's stroke. Ending
        // it here also applies the spell, which is where the entries checked after the loop come
        // from.
        if (hint())
            hint()->finished = true;
        window->on_update(0.1f);
    }
    EXPECT_EQ(actions, (std::vector<std::string>{"spend_stat_param_effect", "spell_applied:global/obrazec",
                                                 "spend_stat_param_effect", "spell_applied:global/obrazec"}));
}

TEST_F(UseSpellWindow, EqualScoresGoToTheFirstAndAMaskWithoutClearPixelsCountsNoStray)
{
    const UseSpellImage exact = use_spell_reference(*drawn, 80, 560, 240);
    // All three share one mask and so score the same. The first is marked false and is passed
    // over, which leaves pir as the earliest usable one.
    book->entries = {{"mystery", false, exact}, {"pir", true, exact}, {"obrazec", true, exact}};
    stroke(use_spell_square);
    EXPECT_EQ(window->applied_spell(), "pir");
    EXPECT_EQ(window->hinted_spell(), "pir");
    // The first cast has to be finished, or the second stroke would be ignored.
    hint()->finished = true;
    window->on_update(0.1f);
    // A spell straying too far first, then one whose mask is all set (on the
    // ring's corner): the second's stray share is 0, not the first's.
    book->entries = {{"pir", true, use_spell_reference(*drawn, 72, 2048, 3000)},
                     {"obrazec", true, use_spell_filled(8, 8)}};
    stroke(use_spell_square);
    EXPECT_EQ(window->applied_spell(), "obrazec");
}

TEST_F(UseSpellWindow, ACastCostsItsUseUnitsAndEqualMagicSuffices)
{
    book->entries = {{"obrazec", true, use_spell_reference(*drawn, 80, 560, 240)}};
    // Exactly the price: 20 - 20 leaves 0, and the cast still goes through without the message
    // box.
    town.hero->params.magic_units = 20;
    stroke(use_spell_square);
    EXPECT_EQ(window->applied_spell(), "obrazec");
    EXPECT_FLOAT_EQ(town.hero->params.magic_units, 0.0f);
    EXPECT_FALSE(window->message_box());
    ASSERT_TRUE(hint());
    EXPECT_TRUE(hint()->active);
    EXPECT_EQ(hint_opacities, std::vector<float>{0.0f});
    // The red square stands in for a missing picture, centred in the area.
    EXPECT_EQ(hint_pictures.back()->GetWidth(), 200);
    // The picture is as large as the area, 200 x 200, so centring adds nothing and the hint lands
    // on the area's own corner.
    EXPECT_EQ(hint()->position, (orvel::math::Point2<int>{100, 100}));
}

TEST_F(UseSpellWindow, TooLittleMagicShowsTheBoxAndPaysNothing)
{
    book->entries = {{"obrazec", true, use_spell_reference(*drawn, 80, 560, 240)}};
    town.hero->params.magic_units = 19.5f;
    // Whatever was attached while the town was set up is forgotten, so the count below is of the
    // message box alone.
    town.attached.clear();
    stroke(use_spell_square);
    EXPECT_TRUE(window->applied_spell().empty());
    EXPECT_FLOAT_EQ(town.hero->params.magic_units, 19.5f);
    ASSERT_TRUE(window->message_box());
    ASSERT_EQ(town.attached.size(), 1u);
    EXPECT_EQ(town.attached[0], window->message_box().get());
    EXPECT_TRUE(actions.empty());
    // The reveal still plays; nothing is applied when it ends.
    ASSERT_TRUE(hint());
    EXPECT_TRUE(hint()->active);
    hint()->finished = true;
    window->on_update(0.1f);
    EXPECT_TRUE(actions.empty());
    EXPECT_EQ(closes(), 0u);
}

TEST_F(UseSpellWindow, ASpellChosenInTheBookCostsMoreAndIsTracedOverItsHint)
{
    book->entries = {{"obrazec", true, use_spell_reference(*drawn, 80, 560, 240)}};
    town.hero->params.magic_units = 22.0f;
    // Calling the stored callback stands for the player's click in the book. A refused choice
    // shows the box and makes no hint.
    book->select("global", "obrazec");
    EXPECT_TRUE(window->message_box()) << "22 is less than 1.15 x 20";
    EXPECT_FALSE(hint());
    town.hero->params.magic_units = 23.0f;
    // Now the magic equals the raised price, and the hint appears half opaque and inactive, as a
    // guide to trace over.
    book->select("global", "obrazec");
    ASSERT_TRUE(hint());
    EXPECT_FALSE(hint()->active);
    EXPECT_EQ(hint_opacities.back(), 0.5f);
    EXPECT_TRUE(window->slider().is_hiding(sv::UseSpellScreenControl::book_name) ||
                window->slider().is_hidden(sv::UseSpellScreenControl::book_name));
    UseSpellHint* traced = hint();
    stroke(use_spell_square);
    EXPECT_EQ(hint(), traced) << "the same spell's hint is activated, not replaced";
    EXPECT_TRUE(traced->active);
    // The raised price of 23 is what has been paid, not the plain 20, which would have left 3. The
    // tolerance is there because 1.15 has no exact binary value.
    EXPECT_NEAR(town.hero->params.magic_units, 0.0f, 1e-4f);
    // A spell not learned far enough is not offered.
    spells->learn_progress["global"]["pir"] = 9;
    // The old hint must be gone first, otherwise the check for no hint after choosing pir would
    // see it.
    hint()->finished = true;
    window->on_update(0.1f);
    book->select("global", "pir");
    EXPECT_FALSE(hint());
}

TEST_F(UseSpellWindow, InputWaitsForTheRevealThenTheSpellAppliesAndTheWindowCloses)
{
    book->entries = {{"obrazec", true, use_spell_reference(*drawn, 80, 560, 240)}};
    stroke(use_spell_square);
    ASSERT_TRUE(window->revealing());
    // Two keys and both buttons are tried during the reveal. None may close the window or bring in
    // the book.
    key(27);
    key(32);
    window->on_exit_pressed();
    window->on_open_book_pressed();
    EXPECT_EQ(closes(), 0u);
    EXPECT_FALSE(window->slider().is_showing(sv::UseSpellScreenControl::book_name));
    // A press in the area starts no stroke meanwhile.
    input.set_cursor_position(150, 150);
    // The press is still reported as handled, so it does not fall through to whatever lies
    // beneath, yet it records no point.
    EXPECT_TRUE(send(orvel::kiln::SelectPressEvent(input)));
    EXPECT_TRUE(window->points().empty());
    // An update with the hint unfinished leaves the spell pending; only the finished flag set next
    // lets it apply.
    window->on_update(0.1f);
    EXPECT_EQ(window->applied_spell(), "obrazec");
    hint()->finished = true;
    window->on_update(0.1f);
    EXPECT_FALSE(window->hint());
    EXPECT_TRUE(window->applied_spell().empty());
    EXPECT_EQ(actions.back(), "spell_applied:global/obrazec");
    EXPECT_EQ(closes(), 1u);
    // The same key was ignored during the reveal and works again now, raising the running total
    // from 1 to 2.
    key(32);
    EXPECT_EQ(closes(), 2u);
}

TEST_F(UseSpellWindow, StrokesStartInTheAreaAndFollowTheCursorOverTheInterfaceUnhandled)
{
    input.set_cursor_position(50, 50);
    send(orvel::kiln::SelectPressEvent(input));
    EXPECT_TRUE(window->points().empty()) << "outside the area";
    input.set_cursor_position(110, 110);
    EXPECT_TRUE(send(orvel::kiln::SelectPressEvent(input)));
    ASSERT_TRUE(window->stroke_image());
    EXPECT_EQ(window->stroke_image()->GetWidth(), 200);
    // The test HUD reports x below 10 as its buttons.
    EXPECT_FALSE(move(5, 110));
    // The move is left for the interface to handle, but the stroke still records it: (5, 110) less
    // the area's corner (100, 100) is (-95, 10). Points may therefore lie outside the area once a
    // stroke has begun.
    EXPECT_EQ(window->points().back(), (orvel::math::Point2<int>{-95, 10}));
    EXPECT_TRUE(move(120, 110));
    // The press and two moves; the detour over the interface did not break the stroke.
    EXPECT_EQ(window->points().size(), 3u);
}

TEST_F(UseSpellWindow, AppliedSpellsAndWhetherTheWindowReportsThem)
{
    struct Case
    {
        const char* spell;
        bool reported, known;
    };
    for (const Case& c : {Case{"obrazec", true, true}, Case{"home", true, true}, Case{"fanatizm", true, true},
                          Case{"pir", false, true}, Case{"unknown", false, false}}) {
        // It starts as the opposite of the expected value, so a call that leaves it unwritten
        // fails the check.
        bool known = !c.known;
        // The result says whether the window itself reports the spell. For pir it does not, though
        // the spell is known, since it starts a game in the scene instead.
        EXPECT_EQ(window->apply_spell(c.spell, known), c.reported) << c.spell;
        EXPECT_EQ(known, c.known) << c.spell;
    }
    // The gold-gathering spells start their game in the scene.
    const auto& objects = town.scene->objects();
    const auto game = std::find_if(objects.begin(), objects.end(), [](const auto& object) {
        return dynamic_cast<sv::GatherGoldInputHandler*>(object.get()) != nullptr;
    });
    ASSERT_NE(game, objects.end());
    EXPECT_EQ(static_cast<sv::GatherGoldInputHandler&>(**game).spell_name, "pir");
}

TEST_F(UseSpellWindow, TheSpellsCatalogueOpensTheWindowOnceInstalled)
{
    // The services are global, so they are copied before the installation and put back at the end.
    // The check between uses EXPECT, not ASSERT, so a failure does not skip the restoring.
    sv::SpellScreenServices saved = sv::spell_screen_services();
    sv::install_use_spell_screen();
    town.custom("open_screen", {{"name", "use_spell"}});
    EXPECT_TRUE(boost::dynamic_pointer_cast<sv::UseSpellScreenControl>(spells->screen_control()));
    sv::spell_screen_services() = saved;
}

} // namespace
