// Spell figures: walking a figure's way points, stretching a drawing to
// 64 x 64, stamping it with the pen and comparing masks; and recognising a
// drawn figure among the castable spells.
#include "sun_vale/duel/DuelTestSupport.h"

#include "game/gui/ways/SubjectPointsHolder.h"
#include "kiln/graphics/Graphics.h"
#include "kiln/graphics/MemoryImage.h"
#include "sun_vale/duel/CanvasMasking.h"
#include "sun_vale/duel/FigureMasks.h"
#include "sun_vale/duel/SpellRecognition.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>

namespace {

namespace sv = orvel::kiln_game::sun_vale;
using Point = orvel::math::Point2<int>;
using Image = boost::shared_ptr<Kiln::MemoryImage>;

// The default size of 8 decides the size of the masks below: a figure stretched to 64 with a pen
// of 8 needs 72 pixels each way.
Image figure_pen(int width = 8, int height = 8)
{
    Image pen(new Kiln::MemoryImage());
    pen->Create(width, height);
    std::uint32_t* bits = pen->GetBits();
    std::fill(bits, bits + width * height, 0xff000000u);
    pen->MarkBitsChanged();
    return pen;
}

// A mask of the size whose pixel (x, y) is set where `set` says so.
template <class Set> Image figure_image(int width, int height, Set set)
{
    Image image(new Kiln::MemoryImage());
    image->Create(width, height);
    std::uint32_t* bits = image->GetBits();
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            bits[y * width + x] = set(x, y) ? 0xff000000u : 0x00ffffffu;
    image->MarkBitsChanged();
    return image;
}

TEST(FigureMasks, ADrawingBecomesA72SquareMaskWithThe8Pen)
{
    // The drawing is 40 wide and 20 high, so x is stretched by about 1.6 and y by about 3.2. The
    // two scales are independent, and the proportions of a drawing are not kept.
    const sv::FigurePath wide{{10, 10}, {50, 10}, {50, 30}};
    const Image mask = sv::make_figure_mask(wide, figure_pen());
    ASSERT_TRUE(mask);
    EXPECT_EQ(mask->GetWidth(), 72);
    EXPECT_EQ(mask->GetHeight(), 72);
    // Stretched in both directions: the stroke reaches every edge band.
    const std::uint32_t* bits = mask->GetBits();
    EXPECT_TRUE(bits[4 * 72 + 4] >> 24);    // the first point, at the pen's half
    EXPECT_TRUE(bits[67 * 72 + 67] >> 24);  // the last point
    // The stroke runs along the top and then down the right side, so a set pixel at the lower left
    // would mean the figure was closed or its axes were swapped.
    EXPECT_FALSE(bits[67 * 72 + 4] >> 24);  // the corner the stroke never visits
}

TEST(FigureMasks, NoFigureWithoutWidthHeightPointsOrPen)
{
    // In order: one point, a flat line, an upright line and no points at all. The upright line has
    // three points, so it is the missing width that rules it out, not their number.
    const sv::FigurePath cases[] = {
        {{5, 5}}, {{0, 0}, {40, 0}}, {{3, 0}, {3, 40}, {3, 2}}, {},
    };
    for (const sv::FigurePath& path : cases)
        EXPECT_FALSE(sv::make_figure_mask(path, figure_pen()));
    // The path is valid here and only the pen is null; the result is a null image, not a crash.
    EXPECT_FALSE(sv::make_figure_mask({{0, 0}, {9, 9}}, {}));
    EXPECT_FALSE(sv::create_mask_image({}, figure_pen()));
}

TEST(FigureMasks, BoundsAndScalingRoundHalfAwayFromZero)
{
    int min_x = 0, min_y = 0, max_x = 0, max_y = 0;
    // The limits start at the extremes and not at the zeros passed in, so an empty path leaves the
    // minimum above the maximum.
    sv::figure_bounds({}, min_x, min_y, max_x, max_y);
    EXPECT_EQ(min_x, INT_MAX);
    EXPECT_EQ(max_y, INT_MIN);
    sv::FigurePath path{{1, 1}, {2, -3}};
    // The origin is 0, so each coordinate is just multiplied: 2 x 1.25 = 2.5 becomes 3, -3 x 0.5 =
    // -1.5 becomes -2, and 1 x 0.5 becomes 1.
    sv::scale_figure(path, 0.0f, 0.0f, 1.25f, 0.5f);
    EXPECT_EQ(path, (sv::FigurePath{{1, 1}, {3, -2}}));
}

TEST(FigureMasks, StampsStopBeforeTheSegmentsEnd)
{
    const Image canvas = figure_image(6, 1, [](int, int) { return false; });
    Kiln::Graphics graphics(canvas.get());
    // The segment runs from the last argument to the first, here from 0 to 3, and stamps 0, 1 and
    // 2. The end is left out, so in a longer stroke the next segment can stamp it as its own
    // start.
    sv::draw_stroke_segment({3, 0}, figure_pen(1, 1), graphics, {0, 0});
    const std::uint32_t* bits = canvas->GetBits();
    for (int x = 0; x < 6; ++x)
        EXPECT_EQ((bits[x] >> 24) != 0, x < 3) << x;
    // With equal ends there is nothing before the end to stamp, so a segment of no length leaves
    // no mark.
    sv::draw_stroke_segment({5, 0}, figure_pen(1, 1), graphics, {5, 0});
    EXPECT_FALSE(bits[5] >> 24);
}

TEST(FigureMasks, SharesOfCoverAndStray)
{
    // The left half of a 10 x 10 reference is set.
    const Image reference = figure_image(10, 10, [](int x, int) { return x < 5; });
    struct Case
    {
        int cover_rows, stray_rows;
        float covered, stray;
    };
    // The reference has 50 set and 50 clear pixels, and one row adds 5 to either half, a share of
    // 0.1. So 7 rows cover 35 of 50, and 3 stray rows are 15 of the 50 clear ones.
    const Case cases[] = {{10, 0, 1.0f, 0.0f}, {7, 0, 0.7f, 0.0f}, {10, 3, 1.0f, 0.3f}, {0, 10, 0.0f, 1.0f}};
    for (const Case& c : cases) {
        const Image drawn = figure_image(10, 10, [&](int x, int y) {
            return x < 5 ? y < c.cover_rows : y < c.stray_rows;
        });
        // No share can be negative, so -1 surviving the call would show that the stray share was
        // never written.
        float stray = -1.0f;
        EXPECT_FLOAT_EQ(sv::compare_figure_masks(*reference, *drawn, &stray), c.covered);
        EXPECT_FLOAT_EQ(stray, c.stray);
    }
    // A smaller drawing counts the rest as clear.
    const Image small = figure_image(2, 2, [](int, int) { return true; });
    // All 4 pixels of the small drawing lie on the set half, and the divisor is still the
    // reference's 50. The stray argument can be left out.
    EXPECT_FLOAT_EQ(sv::compare_figure_masks(*reference, *small), 4.0f / 50.0f);
}

TEST(FigureMasks, MasksOfOneKindOfPixelDivideByNothing)
{
    const Image empty = figure_image(4, 4, [](int, int) { return false; });
    const Image full = figure_image(4, 4, [](int, int) { return true; });
    float stray = -1.0f;
    // With no set pixel in the reference the share is 0 / 0, a NaN that callers must expect. The
    // stray share is still valid: 16 of 16.
    EXPECT_TRUE(std::isnan(sv::compare_figure_masks(*empty, *full, &stray))) << "nothing to cover";
    EXPECT_EQ(stray, 1.0f);
    stray = -1.0f;
    EXPECT_EQ(sv::compare_figure_masks(*full, *full, &stray), 1.0f);
    // A full reference has no clear pixel to stray onto, and then the output is left untouched
    // instead of becoming a NaN. A caller has to set it beforehand.
    EXPECT_EQ(stray, -1.0f);
}

TEST(FigureRecognition, ThresholdsTiesAndCastability)
{
    const Image reference = figure_image(10, 10, [](int x, int) { return x < 5; });
    const auto drawn_with = [](int cover_rows, int stray_rows) {
        return figure_image(10, 10, [=](int x, int y) { return x < 5 ? y < cover_rows : y < stray_rows; });
    };
    const std::vector<sv::SpellCandidate> one{{"bolt", true, reference}};
    // Both limits are inclusive: a cover of exactly 0.7 is accepted here, and a stray share of
    // exactly 0.3 two lines below.
    EXPECT_EQ(sv::best_matching_spell(one, *drawn_with(7, 0), 0.7f, 0.3f), 0);
    EXPECT_EQ(sv::best_matching_spell(one, *drawn_with(6, 0), 0.7f, 0.3f), -1); // 60 %
    EXPECT_EQ(sv::best_matching_spell(one, *drawn_with(10, 3), 0.7f, 0.3f), 0);
    EXPECT_EQ(sv::best_matching_spell(one, *drawn_with(10, 4), 0.7f, 0.3f), -1); // 40 % stray
    // 69 % of a 100-pixel mask, and 31 % of the area outside a mask.
    const Image hundred = figure_image(10, 20, [](int, int y) { return y < 10; });
    // Six full rows and 9 pixels of the seventh make 69 of the 100 to cover, just under the limit.
    const Image cover69 = figure_image(10, 20, [](int x, int y) { return y < 6 || (y == 6 && x < 9); });
    // This one covers the mask completely, then strays over three more rows and one pixel, 31 of
    // the 100 outside. It can only fail on the stray share.
    const Image stray31 = figure_image(10, 20, [](int x, int y) { return y < 13 || (y == 13 && x < 1); });
    const std::vector<sv::SpellCandidate> big{{"big", true, hundred}};
    EXPECT_EQ(sv::best_matching_spell(big, *cover69, 0.7f, 0.3f), -1);
    EXPECT_EQ(sv::best_matching_spell(big, *stray31, 0.7f, 0.3f), -1);

    const std::vector<sv::SpellCandidate> tie{
        {"locked", false, reference}, {"maskless", true, {}}, {"first", true, reference}, {"second", true, reference}};
    // The result is a position in the whole list, with the skipped entries counted. The spell that
    // cannot be cast and the one without a mask are passed over, and of two equal matches the
    // earlier one stays.
    EXPECT_EQ(sv::best_matching_spell(tie, *drawn_with(10, 0), 0.7f, 0.3f), 2);
    // A mask with no clear pixel has no stray share to fail on.
    const Image full = figure_image(10, 10, [](int, int) { return true; });
    EXPECT_EQ(sv::best_matching_spell({{"full", true, full}}, *full, 0.7f, 0.3f), 0);
}

TEST(FigureRecognition, ABlankMaskNeverQualifiesWhateverTheThresholds)
{
    const Image blank = figure_image(10, 10, [](int, int) { return false; });
    const Image reference = figure_image(10, 10, [](int x, int) { return x < 5; });
    const Image drawn = figure_image(10, 10, [](int x, int) { return x < 5; });
    // A blank mask has a cover share of NaN, and every ordered comparison with NaN is false. A
    // check that only rejects shares below the limit would let it through, even at these loose
    // limits.
    for (const float min_equal : {0.7f, 0.0f, -1.0f})
        for (const float max_not_equal : {0.3f, 1.0f, 2.0f}) {
            EXPECT_EQ(sv::best_matching_spell({{"blank", true, blank}}, *drawn, min_equal, max_not_equal), -1)
                << min_equal << " " << max_not_equal;
            // The blank mask comes first to show that it does not become the best so far. If its
            // NaN were kept, no later share would compare as greater and the bolt would never be
            // chosen.
            EXPECT_EQ(sv::best_matching_spell({{"blank", true, blank}, {"bolt", true, reference}}, *drawn,
                                              min_equal, max_not_equal),
                      1);
        }
}

TEST(FigureRecognition, SyntheticStrokesFindTheirSpell)
{
    const Image pen = figure_pen();
    const Image triangle = sv::make_figure_mask({{0, 60}, {30, 0}, {60, 60}, {0, 60}}, pen);
    const Image zigzag = sv::make_figure_mask({{0, 0}, {60, 0}, {0, 60}, {60, 60}}, pen);
    const Image circle_like = sv::make_figure_mask({{30, 0}, {60, 30}, {30, 60}, {0, 30}, {30, 0}}, pen);
    // The order matters, as the expected numbers below are positions in this list.
    const std::vector<sv::SpellCandidate> book{
        {"triangle", true, triangle}, {"zigzag", true, zigzag}, {"diamond", true, circle_like}};
    // The player draws each one smaller, elsewhere and a little shaky.
    struct Drawn
    {
        sv::FigurePath path;
        int expected;
    };
    // These are about two thirds of the size or less and lie elsewhere. Each is stretched to the
    // same square as the masks in the book, so only the shape is left to compare.
    const Drawn drawings[] = {
        {{{200, 141}, {215, 110}, {231, 140}, {201, 140}}, 0},
        {{{100, 100}, {141, 101}, {101, 139}, {140, 140}}, 1},
        {{{320, 300}, {341, 321}, {319, 340}, {300, 319}, {321, 301}}, 2},
    };
    for (const Drawn& drawing : drawings) {
        const Image figure = sv::make_figure_mask(drawing.path, pen);
        ASSERT_TRUE(figure);
        EXPECT_EQ(sv::best_matching_spell(book, *figure, 0.7f, 0.3f), drawing.expected);
    }
}

TEST(FigureWays, WalkingAFiguresPointsClosesALinkedLoop)
{
    // In the first figure p1 is linked to p3 as well as p2, which joins the last point back to the
    // first. The second lacks that link and stays open.
    duel_test::DuelWorld world(R"xml(<root><scenes><town><spells><duel><bolt><points names="p1; p2; p3">
        <p1 position="0; 0" dimensions="2; 2" linked_points="p2; p3"/>
        <p2 position="10; 0" dimensions="2; 2" linked_points="p3"/>
        <p3 position="10; 10" dimensions="2; 2"/>
      </points></bolt><open><points names="p1; p2; p3">
        <p1 position="0; 0" dimensions="2; 2" linked_points="p2"/>
        <p2 position="10; 0" dimensions="2; 2" linked_points="p3"/>
        <p3 position="10; 10" dimensions="2; 2"/>
      </points></open><lonely><points names="a"><a position="4; 6" dimensions="2; 2"/></points></lonely>
    </duel></spells></town></scenes></root>)xml");
    const std::string base = "root/scenes/town/spells/duel/";
    orvel::kiln_game::gui::SubjectPointsHolder closed(base + "bolt/points", "town");
    sv::FigurePath path;
    sv::make_position_list(path, closed);
    // Points are taken at their centres: position 0 with a size of 2 gives 1. The first point is
    // repeated at the end, which draws the closing side.
    EXPECT_EQ(path, (sv::FigurePath{{1, 1}, {11, 1}, {11, 11}, {1, 1}}));
    orvel::kiln_game::gui::SubjectPointsHolder open(base + "open/points", "town");
    // The path still holds the four points of the closed figure, so the call has to clear it
    // before filling it.
    sv::make_position_list(path, open);
    EXPECT_EQ(path, (sv::FigurePath{{1, 1}, {11, 1}, {11, 11}}));
    EXPECT_EQ(sv::figure_origin(open), (Point{1, 1}));
    orvel::kiln_game::gui::SubjectPointsHolder lonely(base + "lonely/points", "town");
    sv::make_position_list(path, lonely);
    EXPECT_EQ(path, (sv::FigurePath{{5, 7}}));
    // A single way point has neither width nor height, so the figure has no mask and cannot be
    // recognised.
    EXPECT_FALSE(sv::make_figure_mask(path, figure_pen()));
}

TEST(FigureCanvas, PaintBeyondTheDrawingAreaIsCutByTheMasksAlpha)
{
    // The canvas is larger than the mask in both directions, so it has pixels to the right of the
    // mask and below it.
    const Image canvas = figure_image(3, 2, [](int, int) { return true; });
    const Image mask = figure_image(2, 1, [](int, int) { return true; });
    mask->GetBits()[1] = 0x80000000u; // half covered
    canvas->GetBits()[1] = 0x7f123456u;
    sv::multiply_canvas_alpha(*canvas, *mask);
    const std::uint32_t* bits = canvas->GetBits();
    EXPECT_EQ(bits[0], 0xff000000u);
    // Only the alpha byte changes: 63.75 rounds to 64, which is 0x40, and the colour 123456 is
    // kept.
    EXPECT_EQ(bits[1], 0x40123456u); // 127 x 128 / 255 = 63.75, rounded
    EXPECT_EQ(bits[2] >> 24, 0u);    // beyond the mask
    // Index 3 is the first pixel of the second row. Its column lies within the mask but its row
    // does not, so both directions must be checked.
    EXPECT_EQ(bits[3] >> 24, 0u);
}

} // namespace
