// The layered character image: links, colours, trying on with undo, the
// composed picture and the saved selections.
#include "sun_vale/characters/SubjectImage.h"

#include "orvel/IStream.h"
#include "orvel/OStream.h"
#include "properties/KilnPropertyHolder.h"
#include "sun_vale/characters/SubjectCreater.h"
#include "tests/sun_vale/characters/SubjectFixture.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

using orvel::kiln_game::sun_vale::SubjectColor;
using orvel::kiln_game::sun_vale::SubjectCreater;
using orvel::kiln_game::sun_vale::SubjectImage;
using namespace character_test;
using Colors = std::vector<SubjectColor>;
using Names = std::vector<std::string>;

const std::uint32_t teal = 0xFF008080u; // (0.5, 0, 0.5): cyan darkened by half

class SubjectImageTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(image.create(kid_folder, "doll", "kid", &kid.loader)); }
    void TearDown() override
    {
        image.release();
        EXPECT_EQ(SubjectCreater::instance().loaded_count(), 0u);
    }

    KidSubject kid;
    SubjectImage image;
};

TEST_F(SubjectImageTest, SetsAreSelectedCountedAndTakenOff)
{
    EXPECT_FALSE(image.create_image()) << "a bound image without selections draws no piece";
    EXPECT_EQ(image.part_set_count("hat"), 3);
    EXPECT_EQ(image.part_set_count("shirt"), 2);
    EXPECT_EQ(image.part_set_count("tail"), 0);
    EXPECT_TRUE(image.has_part_set("hat", 2));
    EXPECT_FALSE(image.has_part_set("hat", 3));
    EXPECT_FALSE(image.has_part_set("hat", -1));

    image.set_part_set("shirt", 0);
    EXPECT_EQ(image.part_set("shirt"), 0);
    Colors colors;
    ASSERT_TRUE(image.part_colors("shirt", colors));
    ASSERT_EQ(colors.size(), 2u) << "one colour per fill-white piece";
    EXPECT_TRUE(colors[0] == SubjectColor(0.5f, 0.0f, 0.5f));
    EXPECT_TRUE(colors[1] == SubjectColor(0.0f, 0.0f, 0.0f));

    image.set_part_set("shirt", -1);
    EXPECT_EQ(image.part_set("shirt"), -1);
    EXPECT_FALSE(image.part_colors("shirt", colors));
    image.set_part_set("shirt", 5);
    EXPECT_EQ(image.part_set("shirt"), -1);
    image.set_part_set("tail", 0); // a part the subject doesn't have
    EXPECT_EQ(image.part_set("tail"), -1);
    EXPECT_EQ(image.selections().count("tail"), 1u);
}

TEST_F(SubjectImageTest, LinksPassChangesOnAndResolveQueries)
{
    image.set_part_set("clothes", 0);
    // Both linked parts took the index; the linking part reports the set of
    // its first link.
    EXPECT_EQ(image.selections().at("shirt").set, 0);
    EXPECT_EQ(image.selections().at("hat").set, 0);
    EXPECT_EQ(image.part_set("clothes"), 0);
    EXPECT_EQ(image.part_set_count("clothes"), 2);
    EXPECT_TRUE(image.default_part_colors("clothes", 0, 0) == image.default_part_colors("shirt", 0, 0));

    // Colours given to the linking part reach only the linked parts.
    const Colors red_pair{SubjectColor(0, 0, 0), SubjectColor(0, 0, 0)};
    image.set_part_colors("clothes", red_pair);
    Colors shirt;
    ASSERT_TRUE(image.part_colors("shirt", shirt));
    EXPECT_TRUE(shirt == red_pair);
    EXPECT_TRUE(image.selections().at("clothes").colors.empty());
    // The hat's empty slot has no pieces: its list stays empty.
    EXPECT_TRUE(image.selections().at("hat").colors.empty());
    Colors through_link;
    ASSERT_TRUE(image.part_colors("clothes", through_link));
    EXPECT_TRUE(through_link == red_pair);
}

TEST_F(SubjectImageTest, ColourListsNeverGrow)
{
    struct Case
    {
        std::size_t given;
        std::size_t kept;
    };
    for (const Case c : {Case{3, 2}, Case{1, 1}, Case{0, 0}}) {
        image.set_part_set("shirt", 0);
        image.set_part_colors("shirt", Colors(c.given, SubjectColor(0.25f, 0.0f, 0.0f)));
        Colors colors;
        ASSERT_TRUE(image.part_colors("shirt", colors));
        EXPECT_EQ(colors.size(), c.kept) << c.given;
    }
    // A part without a selection takes no colours.
    image.set_part_colors("body", Colors(1));
    EXPECT_EQ(image.selections().count("body"), 0u);
}

TEST_F(SubjectImageTest, TryingOnIsUndone)
{
    image.set_part_set("shirt", 0);
    image.set_part_set("body", 0);
    struct Case
    {
        const char* name;
        void (*finish)(SubjectImage&);
        std::int32_t shirt_after;
        std::size_t remembered_after;
    };
    const Case cases[] = {
        {"reapply all", [](SubjectImage& i) { i.reapply_part_settings(); }, 0, 0},
        {"forget", [](SubjectImage& i) { i.forget_part_settings(); }, 1, 0},
        {"reapply one", [](SubjectImage& i) { i.reapply_part_setting("shirt"); }, 0, 1},
        {"reapply through the link", [](SubjectImage& i) { i.reapply_part_setting("clothes"); }, 0, 1},
        // Keeping one part's look leaves the other to be put back.
        {"forget one", [](SubjectImage& i) { i.forget_part_setting("shirt"); }, 1, 1},
        {"forget one through the link", [](SubjectImage& i) { i.forget_part_setting("clothes"); }, 1, 1},
    };
    for (const Case& c : cases) {
        image.forget_part_settings();
        image.set_part_set("shirt", 0);
        image.set_part_set("body", 0);
        image.record_part_settings();
        image.set_part_set("shirt", 1);
        image.set_part_set("shirt", 1);
        image.set_part_set("body", -1);
        Names recorded;
        image.recorded_parts(recorded);
        EXPECT_EQ(recorded, (Names{"body", "shirt"})) << c.name;
        EXPECT_EQ(image.recorded_part_set("shirt"), 0) << c.name;
        EXPECT_EQ(image.recorded_part_set("clothes"), 0) << c.name;
        EXPECT_EQ(image.recorded_part_set("hat"), -1) << c.name;
        c.finish(image);
        EXPECT_EQ(image.part_set("shirt"), c.shirt_after) << c.name;
        recorded.clear();
        image.recorded_parts(recorded);
        EXPECT_EQ(recorded.size(), c.remembered_after) << c.name;
    }
    image.forget_part_settings();
    image.set_part_set("body", 0);

    // Unconfirmed changes are saved as they were before.
    image.set_part_set("shirt", 0);
    image.record_part_settings();
    image.set_part_set("shirt", 1);
    std::stringbuf buffer;
    {
        orvel::io::OStream out(&buffer);
        image.write(out);
    }
    image.reapply_part_settings();
    EXPECT_FALSE(image.recording());
    SubjectImage back;
    std::stringbuf in_buffer(buffer.str());
    orvel::io::IStream in(&in_buffer);
    back.read(in);
    EXPECT_EQ(back.selections().at("shirt").set, 0);
    EXPECT_EQ(back.selections().at("shirt").colors.size(), 2u);
}

TEST_F(SubjectImageTest, TheLastOfSeveralRecordersPutsTheLookBack)
{
    // Two screens try on at once; whichever goes first, the look comes back
    // when the second goes, and a screen recording twice counts once.
    const int shop = 0, view = 0;
    struct Case
    {
        const char* name;
        const void* first;
        const void* second;
    };
    const Case cases[] = {{"shop first", &shop, &view}, {"view first", &view, &shop}};
    for (const Case& c : cases) {
        image.set_part_set("shirt", 0);
        image.set_part_set("body", 0);
        image.record_part_settings(&shop);
        image.record_part_settings(&shop);
        image.record_part_settings(&view);
        image.set_part_set("shirt", 1);
        image.reapply_part_settings(c.first);
        EXPECT_TRUE(image.recording()) << c.name;
        EXPECT_EQ(image.part_set("shirt"), 1) << c.name;
        // Still remembered: a change after the first went is undone too.
        image.set_part_set("body", -1);
        image.reapply_part_settings(c.second);
        EXPECT_FALSE(image.recording()) << c.name;
        EXPECT_EQ(image.part_set("shirt"), 0) << c.name;
        EXPECT_EQ(image.part_set("body"), 0) << c.name;
    }
    // A commit (forget, record again) by one screen keeps the recording of
    // the other.
    image.record_part_settings(&shop);
    image.record_part_settings(&view);
    image.set_part_set("shirt", 1);
    image.forget_part_settings(&view);
    image.record_part_settings(&view);
    image.reapply_part_settings(&shop);
    image.set_part_set("body", -1);
    image.reapply_part_settings(&view);
    EXPECT_EQ(image.part_set("shirt"), 1);
    EXPECT_EQ(image.part_set("body"), 0);
}

TEST_F(SubjectImageTest, ComposedPicturesHaveTheExpectedPixels)
{
    image.set_part_set("body", 0);
    image.set_part_set("shirt", 0);
    const boost::shared_ptr<Kiln::Image> whole = image.create_image();
    ASSERT_TRUE(whole);
    EXPECT_EQ(whole->GetWidth(), 6);
    EXPECT_EQ(whole->GetHeight(), 8);
    EXPECT_EQ(image.create_image(), whole) << "cached until a change";
    struct Pixel
    {
        int x, y;
        std::uint32_t argb;
    };
    const Pixel pixels[] = {
        {0, 0, red},               // the body's mask tinted in its first preset over the skin
        {3, 0, grey},              // the skin where the mask is clear
        {1, 4, black},             // the outline above the shirt's pieces
        {1, 5, teal},              // the first piece in its first preset
        {3, 5, red},               // the second piece, drawn after the first at equal depth
        {5, 7, red},   {5, 0, 0u}, // nothing drawn there
    };
    for (const Pixel& p : pixels)
        EXPECT_EQ(pixel_at(whole, p.x, p.y), p.argb) << p.x << "," << p.y;

    // Colours change the picture; an HSB colour shifts the piece's own hue.
    image.set_part_colors("shirt", {SubjectColor(0, 0, 0), SubjectColor(0.5f, 0.0f, 0.5f)});
    const boost::shared_ptr<Kiln::Image> recoloured = image.create_image();
    ASSERT_NE(recoloured, whole);
    EXPECT_EQ(pixel_at(recoloured, 1, 5), red);
    EXPECT_EQ(pixel_at(recoloured, 3, 5), teal);
    image.set_part_set("shirt", 1);
    SubjectColor turn(0.0f, 1.0f, 0.0f);
    turn.use_hsb = true;
    turn.hsb_hue_shift = 1.0f / 3.0f;
    turn.hsb_intensity_shift = 100.0f; // kept but not used in composition
    image.set_part_colors("shirt", {turn});
    const std::uint32_t green = pixel_at(image.create_image(), 1, 5);
    EXPECT_LE((green >> 16) & 0xFF, 1u);
    EXPECT_GE((green >> 8) & 0xFF, 254u);
    EXPECT_LE(green & 0xFF, 1u);

    // The hat sits partly above the picture: cut without crop, whole with it.
    image.set_part_set("shirt", 0);
    image.set_part_set("hat", 2);
    const boost::shared_ptr<Kiln::Image> cut = image.create_image();
    EXPECT_EQ(cut->GetHeight(), 8);
    EXPECT_EQ(pixel_at(cut, 0, 0), blue);
    EXPECT_EQ(pixel_at(cut, 0, 2), red);
    boost::shared_ptr<Kiln::Image> cropped;
    image.compose_image(cropped, {"hat", "body"}, true);
    ASSERT_TRUE(cropped);
    EXPECT_EQ(cropped->GetWidth(), 4);
    EXPECT_EQ(cropped->GetHeight(), 6);
    EXPECT_EQ(pixel_at(cropped, 0, 0), blue);
    EXPECT_EQ(pixel_at(cropped, 0, 4), red);
    boost::shared_ptr<Kiln::Image> nothing;
    image.compose_image(nothing, {"tail"}, true);
    EXPECT_FALSE(nothing);
}

TEST_F(SubjectImageTest, ImagesOfOneSubjectShareItsDescription)
{
    SubjectImage other;
    const int requests = kid.loader.requests;
    ASSERT_TRUE(other.create(kid_folder, "doll", "kid", &kid.loader));
    EXPECT_EQ(kid.loader.requests, requests);
    const Colors chosen{SubjectColor(0.25f, 0.0f, 0.0f), SubjectColor(0.75f, 0.0f, 0.0f)};
    image.store_default_part_colors("clothes", 0, 3, chosen);
    EXPECT_TRUE(other.default_part_colors("shirt", 0, 3) == chosen);
    // The subject's properties hold the new preset's text.
    orvel::kiln::KilnPropertyHolder holder("root/subjects/doll/kid/shirt/set_1/default_color_2", "subjects");
    EXPECT_EQ(holder.value("default_color_4", std::string()), "0.75; 0.00; 0.00");
    // A preset change reaches a picture only through a new selection.
    other.set_part_set("shirt", 0);
    Colors first;
    ASSERT_TRUE(other.part_colors("shirt", first));
    EXPECT_TRUE(first[0] == SubjectColor(0.5f, 0.0f, 0.5f));

    image.release();
    EXPECT_EQ(other.part_set_count("shirt"), 2) << "the other image keeps working";
    other.release();
    EXPECT_EQ(SubjectCreater::instance().loaded_count(), 0u);
    // Unbound images keep their selections and compose nothing.
    EXPECT_EQ(other.part_set("shirt"), 0);
    EXPECT_FALSE(other.create_image());
    ASSERT_TRUE(image.create(kid_folder, "doll", "kid", &kid.loader));
}

TEST_F(SubjectImageTest, SelectionsRoundTripAndDamagedCountsFail)
{
    image.set_part_set("shirt", 1);
    SubjectColor shifted(0.1f, 0.2f, 0.3f);
    shifted.hsb_saturation_shift = 0.5f;
    shifted.use_hsb = true;
    image.set_part_colors("shirt", {shifted});
    image.set_part_set("body", 0);
    std::stringbuf buffer;
    {
        orvel::io::OStream out(&buffer);
        image.write(out);
    }
    const std::string bytes = buffer.str();
    SubjectImage back;
    {
        std::stringbuf in_buffer(bytes);
        orvel::io::IStream in(&in_buffer);
        back.read(in);
        EXPECT_TRUE(in.good());
    }
    ASSERT_EQ(back.selections().size(), 2u);
    EXPECT_EQ(back.selections().at("shirt").set, 1);
    ASSERT_EQ(back.selections().at("shirt").colors.size(), 1u);
    EXPECT_TRUE(back.selections().at("shirt").colors[0] == shifted);
    EXPECT_TRUE(back.selections().at("shirt").colors[0].use_hsb);

    // A count far beyond the bytes left fails the stream at its end.
    std::string damaged = bytes;
    damaged[4] = '\xff';
    damaged[5] = '\xff';
    damaged[6] = '\xff';
    damaged[7] = '\x0f';
    std::stringbuf damaged_buffer(damaged);
    orvel::io::IStream damaged_in(&damaged_buffer);
    SubjectImage broken;
    broken.read(damaged_in);
    EXPECT_FALSE(damaged_in.good());
    EXPECT_EQ(broken.selections().size(), 2u);
}

} // namespace
