// The drawing control with a mask, a dot and a spells book of its own: where
// strokes start, stars every 25 px of path, paint cut to the drawing area,
// and what a release recognises and plays.
#include "sun_vale/duel/DrawSpellControl.h"

#include "kiln/graphics/MemoryImage.h"
#include "orvel_kiln_gui/controls/InputEvents.h"
#include "orvel_kiln_gui/screens/Input.h"
#include "sun_vale/duel/DrawSpellViews.h"

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

namespace {

namespace sv = orvel::kiln_game::sun_vale;
using DrawImage = boost::shared_ptr<Kiln::MemoryImage>;

// Fills all pixels with one colour, the alpha in the top byte. The fill treats the rows as one run
// of width * height values, and the image is told of the change because the pixels are written
// through a raw pointer.
DrawImage draw_image(int width, int height, std::uint32_t argb)
{
    DrawImage image(new Kiln::MemoryImage());
    image->Create(width, height);
    std::uint32_t* bits = image->GetBits();
    std::fill(bits, bits + width * height, argb);
    image->MarkBitsChanged();
    return image;
}

// Hands out whatever list a test has assigned, as a copy, so a test can set its entries after the
// control already has the book.
class DrawBook : public sv::DuelSpellsBook
{
public:
    std::vector<sv::SpellCandidate> spell_entries() const override { return entries; }
    std::vector<sv::SpellCandidate> entries;
};

// Replaces sounds, cursors and stars with lists that the tests read. make_star returns an empty
// pointer, so no star animation exists and the control has to work without one.
class RecordingDrawControl : public sv::DrawSpellControl
{
public:
    RecordingDrawControl() : DrawSpellControl(nullptr) {}
    void play(const std::string& sound) override { sounds.push_back(sound); }
    void set_cursor(const std::string& cursor) override { cursors.push_back(cursor); }
    boost::shared_ptr<orvel::kiln::a3d::AnimationRender> make_star(const orvel::math::Point2<int>& at) override
    {
        star_places.push_back(at);
        return {};
    }
    std::vector<std::string> sounds, cursors;
    std::vector<orvel::math::Point2<int>> star_places;
};

class DrawSpellTest : public ::testing::Test
{
protected:
    DrawSpellTest()
    {
        // The control is larger than the mask, and the mask larger than its opaque part, so a
        // point can lie on the control and still be outside the drawing area.
        control.set_dimensions({300, 300});
        // The drawing area: the top-left 200 x 200 of a 250 x 250 mask.
        control.mask = draw_image(250, 250, 0);
        std::uint32_t* bits = control.mask->GetBits();
        // A row of the mask is 250 pixels long, so y * 250 finds its start and the first 200
        // become opaque. The other 50, and the rows from 200 down, stay transparent.
        for (int y = 0; y < 200; ++y)
            std::fill(bits + y * 250, bits + y * 250 + 200, 0xff000000u);
        control.mask->MarkBitsChanged();
        control.dot = draw_image(4, 4, 0xff102030u);
        control.alpha = 1.0f;
        control.set_spells_book(book);
        // These cases run without a hint, whatever the layer installed before.
        sv::duel_spell_hint_maker() = {};
    }
    ~DrawSpellTest() override { sv::duel_spell_hint_maker() = saved_hint_maker; }
    orvel::kiln::HandleResult send(const orvel::kiln::events::Event& event) { return control.handle(event); }
    // Returns whether the control handled the press, which is how the tests see that a stroke was
    // refused.
    bool press(int x, int y)
    {
        input.set_cursor_position(x, y);
        return bool(send(orvel::kiln::SelectPressEvent(input)));
    }
    void move(int x, int y)
    {
        input.set_cursor_position(x, y);
        send(orvel::kiln::PositionEvent(input, {0, 0}));
    }
    bool release()
    {
        return bool(send(orvel::kiln::SelectReleaseEvent(input)));
    }
    // The path needs at least one point, since front() is read first. One point gives a press and
    // a release with no move between.
    void stroke(const sv::FigurePath& path)
    {
        press(path.front().x, path.front().y);
        for (auto it = std::next(path.begin()); it != path.end(); ++it)
            move(it->x, it->y);
        release();
    }

    // The member initialiser takes the installed hint maker before the constructor's body clears
    // it, and the destructor puts it back, so other tests in the same program find it unchanged.
    sv::DuelSpellHintMaker saved_hint_maker = sv::duel_spell_hint_maker();
    orvel::kiln::Input input;
    RecordingDrawControl control;
    boost::shared_ptr<DrawBook> book = boost::make_shared<DrawBook>();
};

TEST_F(DrawSpellTest, StrokesStartOnlyInsideTheAreaWhileEnabledAndShown)
{
    EXPECT_FALSE(press(220, 10)); // outside the drawing area
    EXPECT_TRUE(control.points.empty());
    control.enabled = false;
    EXPECT_FALSE(press(10, 10));
    control.enabled = true;
    // A half faded background refuses a stroke just as a disabled control does; the same press is
    // accepted once alpha is back at 1.
    control.alpha = 0.5f;
    EXPECT_FALSE(press(10, 10));
    control.alpha = 1.0f;
    EXPECT_TRUE(press(10, 10));
    ASSERT_TRUE(control.canvas);
    EXPECT_EQ(control.canvas->GetWidth(), 250);
    EXPECT_EQ(control.star_places.size(), 1u);
    move(12, 10);
    EXPECT_EQ(control.cursors.back(), "magic_wand");
    move(230, 10);
    EXPECT_EQ(control.cursors.back(), "normal");
    EXPECT_TRUE(control.outside);
    // Paint beyond the area is gone, inside it stays.
    const std::uint32_t* bits = control.canvas->GetBits();
    // The index is y * width + x for the pixel (100, 10), and the shift leaves its alpha. The
    // stroke runs along y 10 from x 10 to x 230, so x 210 was crossed too but lies past the area's
    // edge at 200.
    EXPECT_NE(bits[10 * 250 + 100] >> 24, 0u);
    EXPECT_EQ(bits[10 * 250 + 210] >> 24, 0u);
    EXPECT_TRUE(release());
    EXPECT_FALSE(control.canvas);
    EXPECT_FALSE(release()); // nothing drawn: not handled
}

// Distance counts from the place of the last star, not from the exact 25 px mark: after the star
// at 40 the next is due at 65 and falls on the move to 70. After 100 it would be due at 125, which
// the stroke never reaches.
TEST_F(DrawSpellTest, AStarEvery25PixelsOfPath)
{
    press(10, 10);
    for (int x = 20; x <= 110; x += 10)
        move(x, 10);
    // The press, then at 35+ (x 40), 65+ (x 70), 95+ (x 100).
    ASSERT_EQ(control.star_places.size(), 4u);
    EXPECT_EQ(control.star_places[1].x, 40);
    EXPECT_EQ(control.star_places[3].x, 100);
}

TEST_F(DrawSpellTest, AStraightLineHasNoFigureAndPlaysNothing)
{
    // The book does offer an available spell, so the silence comes from the stroke itself. Not
    // even the failure sound is played, unlike for the scribble in the next test.
    book->entries = {{"line", true, draw_image(72, 72, 0xff000000u)}};
    stroke({{10, 50}, {100, 50}, {150, 50}});
    EXPECT_TRUE(control.sounds.empty());
    EXPECT_FALSE(control.applied);
}

TEST_F(DrawSpellTest, ADrawnFigureCastsItsSpellOrFails)
{
    const DrawImage pen = draw_image(8, 8, 0xff000000u);
    const DrawImage triangle = sv::make_figure_mask({{0, 60}, {30, 0}, {60, 60}, {0, 60}}, pen);
    const DrawImage zigzag = sv::make_figure_mask({{0, 0}, {60, 0}, {0, 60}, {60, 60}}, pen);
    // The unavailable spell has the same mask as the triangle and stands before it, so the result
    // shows that it is passed over and that the first entry does not win by its place.
    book->entries = {{"zigzag", true, zigzag}, {"locked", false, triangle}, {"triangle", true, triangle}};
    // A rough triangle, 90 wide and 100 high against the 60 by 60 of the mask's figure, with a
    // bend on its right side: neither size nor shape has to be exact.
    stroke({{20, 120}, {50, 20}, {80, 40}, {110, 120}, {20, 120}});
    EXPECT_EQ(control.sounds, std::vector<std::string>{"duel_spell_applied"});
    EXPECT_TRUE(control.applied);
    EXPECT_EQ(control.applied_spell, "triangle");
    control.reset();
    EXPECT_FALSE(control.applied);
    EXPECT_TRUE(control.applied_spell.empty());
    // A circle-ish scribble matches neither.
    stroke({{100, 20}, {140, 60}, {100, 100}, {60, 60}, {100, 30}, {130, 60}});
    EXPECT_EQ(control.sounds.back(), "duel_spell_failed");
    EXPECT_FALSE(control.applied);
}

TEST_F(DrawSpellTest, TheBackgroundFadesOverASecond)
{
    control.alpha = 0.0f;
    control.on_update(0.25f);
    EXPECT_FLOAT_EQ(control.alpha, 0.25f);
    // 0.25 plus 2.0 is past the end, yet half a second of fading out gives 0.5 below, so alpha
    // stopped at 1.
    control.on_update(2.0f);
    EXPECT_TRUE(control.is_shown());
    control.visible = false;
    control.on_update(0.5f);
    EXPECT_FLOAT_EQ(control.alpha, 0.5f);
    EXPECT_FALSE(control.is_shown());
    EXPECT_TRUE(control.is_hint_idle());
}

} // namespace
