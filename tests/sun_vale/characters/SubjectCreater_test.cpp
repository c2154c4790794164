// The registry of subject descriptions: loading once per subject, the set
// slots, the fill-white pieces with their presets, links, hit tests and the
// lifetime of a description.
#include "sun_vale/characters/SubjectCreater.h"

#include "kiln/graphics/MemoryImage.h"
#include "orvel/LogCapture.h"
#include "properties/KilnPropertyHolder.h"
#include "properties/PropertyManagerSelecter.h"
#include "sun_vale/characters/SubjectImage.h"
#include "tests/sun_vale/characters/SubjectFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <thread>

namespace {

using orvel::kiln_game::sun_vale::SubjectColor;
using orvel::kiln_game::sun_vale::SubjectCreater;
using orvel::kiln_game::sun_vale::SubjectImage;
using namespace character_test;

class SubjectCreaterTest : public ::testing::Test
{
protected:
    SubjectCreater& creater = SubjectCreater::instance();
    KidSubject kid;
};

TEST_F(SubjectCreaterTest, ReadsSlotsPiecesAndPresetsOnce)
{
    ASSERT_TRUE(creater.acquire(kid_folder, "doll", "kid", &kid.loader));
    const int requests = kid.loader.requests;
    ASSERT_TRUE(creater.acquire(kid_folder, "doll", "kid", &kid.loader));
    EXPECT_EQ(kid.loader.requests, requests) << "a second user loads nothing";
    EXPECT_EQ(creater.loaded_count(), 1u);

    const auto& parts = creater.parts(kid_folder, "doll", "kid");
    // The piece directly under the subject belongs to no part.
    ASSERT_EQ(parts.size(), 3u);
    const auto& hat = parts.at("hat");
    ASSERT_EQ(hat.size(), 3u);
    EXPECT_FALSE(hat[0]);
    EXPECT_FALSE(hat[1]);
    ASSERT_TRUE(hat[2]);
    EXPECT_EQ(hat[2]->position, orvel::math::Point2<int>(0, -2));
    EXPECT_EQ(hat[2]->deep_level, 9);

    const auto& shirt = parts.at("shirt");
    ASSERT_EQ(shirt.size(), 2u);
    ASSERT_EQ(shirt[0]->fill_whites.size(), 2u);
    EXPECT_EQ(shirt[0]->fill_whites[1]->position, orvel::math::Point2<int>(2, 4));
    EXPECT_EQ(shirt[0]->fill_whites[0]->deep_level, 4);
    EXPECT_TRUE(shirt[0]->fill_whites[0]->default_colors[0] == SubjectColor(0.5f, 0.0f, 0.5f));
    EXPECT_TRUE(shirt[0]->fill_whites[0]->default_colors[2] == SubjectColor(0.5f, 0.0f, 0.0f));
    EXPECT_TRUE(shirt[0]->fill_whites[1]->default_colors[1] == SubjectColor(0.5f, 0.0f, 0.0f));
    // Presets the file lacks take the default white.
    EXPECT_TRUE(shirt[0]->fill_whites[1]->default_colors[3] == SubjectColor(0.0f, 1.0f, 0.0f));
    // Of two main pictures the later one wins.
    EXPECT_EQ(shirt[1]->position, orvel::math::Point2<int>(0, 4));
    EXPECT_EQ(shirt[1]->deep_level, 5);
    // The HSB set reads no presets: all four are white in the HSB mode.
    ASSERT_EQ(shirt[1]->fill_whites.size(), 1u);
    for (const SubjectColor& color : shirt[1]->fill_whites[0]->default_colors) {
        EXPECT_TRUE(color.use_hsb);
        EXPECT_TRUE(color == SubjectColor(0.0f, 1.0f, 0.0f));
    }

    EXPECT_EQ(creater.links(kid_folder, "doll", "kid", "clothes"),
              (std::vector<std::string>{"shirt", "hat"}));
    EXPECT_TRUE(creater.links(kid_folder, "doll", "kid", "shirt").empty());
    EXPECT_TRUE(creater.subject_holder(kid_folder, "doll", "kid"));

    creater.release(kid_folder, "doll", "kid");
    EXPECT_EQ(creater.loaded_count(), 1u);
    creater.release(kid_folder, "doll", "kid");
    EXPECT_EQ(creater.loaded_count(), 0u);
    EXPECT_TRUE(creater.parts(kid_folder, "doll", "kid").empty());
    EXPECT_FALSE(creater.subject_holder(kid_folder, "doll", "kid"));
    EXPECT_FALSE(orvel::kiln::PropertyManagerSelecter::instance()->property_manager("subjects"))
        << "the last description takes the manager with it";
}

TEST_F(SubjectCreaterTest, AfterTheLastReleaseTheNextAcquireReloads)
{
    ASSERT_TRUE(creater.acquire(kid_folder, "doll", "kid", &kid.loader));
    creater.release(kid_folder, "doll", "kid");
    const int requests = kid.loader.requests;
    ASSERT_TRUE(creater.acquire(kid_folder, "doll", "kid", &kid.loader));
    EXPECT_GT(kid.loader.requests, requests);
    EXPECT_TRUE(orvel::kiln::PropertyManagerSelecter::instance()->property_manager("subjects"));
    creater.release(kid_folder, "doll", "kid");
}

TEST_F(SubjectCreaterTest, MissingFilesAndSubjectsLeaveNothingBehind)
{
    EXPECT_FALSE(creater.acquire("no_such_folder", "doll", "kid", &kid.loader));
    EXPECT_FALSE(creater.acquire(kid_folder, "doll", "nobody", &kid.loader));
    EXPECT_EQ(creater.loaded_count(), 0u);
    // Releasing names that hold nothing is harmless.
    creater.release(kid_folder, "doll", "nobody");
    creater.release("never", "was", "here");
    EXPECT_EQ(creater.loaded_count(), 0u);
}

TEST_F(SubjectCreaterTest, LinksThatWouldLoopAreRefused)
{
    orvel::LogCapture logged("SunVale.SubjectImage");
    ASSERT_TRUE(creater.acquire(kid_folder, "doll", "loopy", &kid.loader));
    // a → b is kept; b → a would close a loop; c → c links to itself.
    EXPECT_EQ(creater.links(kid_folder, "doll", "loopy", "a"), (std::vector<std::string>{"b"}));
    EXPECT_TRUE(creater.links(kid_folder, "doll", "loopy", "b").empty());
    EXPECT_EQ(creater.links(kid_folder, "doll", "loopy", "c"), (std::vector<std::string>{"a"}));
    // Each refusal names the subject and the part.
    const std::string log = logged.text();
    EXPECT_NE(log.find("Subject 'loopy': the link of part 'b' to 'a' leads back into its chain"),
              std::string::npos);
    EXPECT_NE(log.find("Subject 'loopy': the link of part 'c' to 'c' leads back into its chain"),
              std::string::npos);

    SubjectImage image;
    ASSERT_TRUE(image.create(kid_folder, "doll", "loopy", &kid.loader));
    // Every walk over the links ends, and nothing throws.
    EXPECT_NO_THROW(image.set_part_set("c", 0));
    EXPECT_EQ(image.part_set("a"), 0);
    EXPECT_EQ(image.part_set("b"), 0);
    EXPECT_EQ(image.part_set("c"), 0);
    image.release();
    creater.release(kid_folder, "doll", "loopy");
}

TEST_F(SubjectCreaterTest, DamagedDescriptionsAreReadWithinLimits)
{
    ASSERT_TRUE(creater.acquire(kid_folder, "doll", "odd", &kid.loader));
    const auto& parts = creater.parts(kid_folder, "doll", "odd");
    ASSERT_EQ(parts.count("tail"), 1u);
    // The set numbered 99999 reserves no slots; the piece nested 70 levels
    // deep is not read, so the one of set 1 stays its main picture.
    ASSERT_EQ(parts.at("tail").size(), 1u);
    EXPECT_EQ(parts.at("tail")[0]->position, orvel::math::Point2<int>(1, 1));

    // Pieces at the ends of the coordinate range: no picture too large to
    // hold is made, and hit tests don't overflow.
    SubjectImage image;
    ASSERT_TRUE(image.create(kid_folder, "doll", "odd", &kid.loader));
    for (int set = 0; set < 3; ++set) {
        image.set_part_set("far", set);
        boost::shared_ptr<Kiln::Image> picture;
        image.compose_image(picture, {"far"}, false);
        EXPECT_FALSE(picture) << set;
        image.compose_image(picture, {"far"}, true);
        EXPECT_EQ(bool(picture), set != 1) << set; // cropped, a lone far piece is small
    }
    std::vector<SubjectCreater::PartHit> hits;
    creater.hit_test(kid_folder, "doll", "odd", {2147483646, 2147483646}, hits);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].part, "far");
    // Nor are files of such sizes written.
    image.export_psd("exported/odd.psd");
    EXPECT_FALSE(std::filesystem::exists("exported/odd.psd"));
    image.export_part_pngs("exported/odd");
    EXPECT_FALSE(std::filesystem::exists("exported/odd/odd/far_2.png"));
    EXPECT_TRUE(std::filesystem::exists("exported/odd/odd/far_1.png"));
    image.release();
    creater.release(kid_folder, "doll", "odd");
}

TEST_F(SubjectCreaterTest, HitTestsListSetsTopmostFirst)
{
    ASSERT_TRUE(creater.acquire(kid_folder, "doll", "kid", &kid.loader));
    std::vector<SubjectCreater::PartHit> hits;
    creater.hit_test(kid_folder, "doll", "kid", {1, 1}, hits);
    // The hat (depth 9) over the body (depth 1); the empty hat slots and the
    // fill-white pieces are not tested.
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0].part, "hat");
    EXPECT_EQ(hits[0].set_number, 3);
    EXPECT_EQ(hits[1].part, "body");
    hits.clear();
    creater.hit_test(kid_folder, "doll", "kid", {1, 5}, hits);
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0].part, "shirt");
    EXPECT_EQ(hits[1].part, "shirt");
    EXPECT_EQ(hits[0].set_number, 1);
    EXPECT_EQ(hits[1].set_number, 2);
    hits.clear();
    creater.hit_test(kid_folder, "doll", "kid", {4, 0}, hits); // the end is exclusive
    EXPECT_TRUE(hits.empty());
    creater.release(kid_folder, "doll", "kid");
}

TEST_F(SubjectCreaterTest, PartsAtGiveTheHitSetsWithTheirPixels)
{
    ASSERT_TRUE(creater.acquire(kid_folder, "doll", "kid", &kid.loader));
    // Every point over the subject and around it, overlaps included.
    std::vector<orvel::math::Point2<int>> points;
    for (int y = -1; y < 10; ++y)
        for (int x = -1; x < 10; ++x)
            points.push_back({x, y});
    for (const orvel::math::Point2<int> point : points) {
        std::vector<SubjectCreater::PartHit> hits;
        creater.hit_test(kid_folder, "doll", "kid", point, hits);
        std::vector<SubjectCreater::PartAt> parts(1); // appended to, never cleared
        creater.parts_at(kid_folder, "doll", "kid", point, parts);
        ASSERT_EQ(parts.size(), hits.size() + 1) << point.x << "," << point.y;
        for (std::size_t i = 0; i < hits.size(); ++i) {
            const SubjectCreater::PartAt& at = parts[i + 1];
            EXPECT_EQ(at.part, hits[i].part);
            EXPECT_EQ(at.set_number, hits[i].set_number);
            EXPECT_EQ(at.offset, hits[i].set->position);
            EXPECT_EQ(at.image, hits[i].set->image.get());
        }
    }
    // The shirt's outline is its top row: solid there, clear below it and
    // nothing outside the image.
    std::vector<SubjectCreater::PartAt> shirts;
    creater.parts_at(kid_folder, "doll", "kid", {1, 5}, shirts);
    ASSERT_EQ(shirts.size(), 2u);
    const auto top = shirts[0].offset;
    EXPECT_EQ(shirts[0].alpha_at(top), 0xFF);
    EXPECT_EQ(shirts[0].alpha_at({top.x + 3, top.y}), 0xFF);
    EXPECT_EQ(shirts[0].alpha_at({top.x, top.y + 1}), 0);
    EXPECT_EQ(shirts[0].alpha_at({top.x - 1, top.y}), 0);
    EXPECT_EQ(shirts[0].alpha_at({top.x + 4, top.y}), 0);
    EXPECT_EQ(SubjectCreater::PartAt().alpha_at(top), 0) << "an entry without an image";
    // Nothing is listed for a subject that is not loaded.
    std::vector<SubjectCreater::PartAt> none;
    creater.parts_at(kid_folder, "doll", "nobody", {1, 1}, none);
    EXPECT_TRUE(none.empty());
    creater.release(kid_folder, "doll", "kid");
}

// parts_at keeps an index of the sets; hit_test works them out each time.
// Both must name the same sets in the same order at every point, the index
// being built again when a picture changes its size or the subject is
// loaded anew with other pictures.
TEST_F(SubjectCreaterTest, PartsAtAnswersAsTheHitTestOverEveryPoint)
{
    constexpr const char* folder = "grid_subjects";
    std::filesystem::create_directories(folder);
    // Overlapping sets, equal levels (kept in the parts' order), a piece far
    // off the others, an empty picture, a picture without pixels in memory
    // and a fully transparent one; and runs of sets whose edges fall on
    // every pixel of a stretch, so that some edge of each side lies on,
    // just before and just after a boundary of the index's cells.
    struct Step
    {
        const char* part;
        int x, y, width, height; // of set i: x + i * dx and so on
        int dx, dy, dwidth, dheight;
    };
    const Step step_runs[] = {
        {"wide", 0, 45, 10, 40, 0, 0, 1, 0},    // right edges
        {"tall", 70, 0, 40, 10, 0, 0, 0, 1},    // bottom edges
        {"shift", -12, 40, 40, 40, 1, 0, 0, 0}, // left edges
        {"drop", 70, 40, 40, 40, 0, 1, 0, 0},   // top edges
    };
    constexpr int step_count = 17; // a stretch wider than a cell
    std::string steps;
    for (const Step& run : step_runs) {
        steps += std::string("<") + run.part + ">";
        for (int i = 1; i <= step_count; ++i) {
            const std::string set = run.part + std::to_string(i);
            steps += "<" + set + R"(><contour position=")" + std::to_string(run.x + i * run.dx) + "; " +
                     std::to_string(run.y + i * run.dy) + R"(" deep_level=")" + std::to_string(i % 7 + 2) +
                     R"("/></)" + set + ">";
        }
        steps += std::string("</") + run.part + ">";
    }
    test_files::write_file(std::string(folder) + "/layer_positions.xml", R"(<root><room>
  <bed><bed1><contour position="0; 0" deep_level="3"/></bed1><bed2><contour position="40; 10" deep_level="7"/></bed2></bed>
  <lamp><lamp1><contour position="30; 5" deep_level="7"/></lamp1></lamp>
  <rug><rug1><contour position="-20; 50" deep_level="1"/></rug1><rug2><contour position="5; 5" deep_level="9"/></rug2></rug>
  <far><far1><contour position="700; 300" deep_level="3"/></far1></far>
  <glass><glass1><contour position="10; 10" deep_level="20"/></glass1></glass>
  <none><none1><contour position="0; 0" deep_level="30"/></none1></none>
)" + steps + "</room></root>");
    const auto stripes = [](int x, int y) { return ((x + y) % 3 == 0 ? 0x10u : 0xF0u) << 24 | 0x808080u; };
    const std::string base = "character/home/room/";
    TableImageLoader loader;
    auto& images = loader.images;
    images[base + "bed/bed1/contour"] = picture(64, 40, stripes);
    images[base + "bed/bed2/contour"] = picture(30, 70, stripes);
    images[base + "lamp/lamp1/contour"] = picture(20, 20, stripes);
    images[base + "rug/rug1/contour"] = picture(90, 30, stripes);
    images[base + "rug/rug2/contour"] = picture(0, 0, stripes);
    images[base + "far/far1/contour"] = picture(8, 8, stripes);
    images[base + "glass/glass1/contour"] = solid_picture(16, 16, 0);
    auto without_pixels = boost::make_shared<Kiln::Image>();
    without_pixels->Create(100, 100);
    images[base + "none/none1/contour"] = without_pixels;
    for (const Step& run : step_runs)
        for (int i = 1; i <= step_count; ++i)
            images[base + run.part + "/" + run.part + std::to_string(i) + "/contour"] =
                picture(run.width + i * run.dwidth, run.height + i * run.dheight, stripes);

    const auto expect_same = [&](const char* when) {
        for (int y = -3; y < 110; ++y) {
            for (int x = -25; x < 140; ++x) {
                const orvel::math::Point2<int> point{x, y};
                std::vector<SubjectCreater::PartHit> hits;
                creater.hit_test(folder, "home", "room", point, hits);
                std::vector<SubjectCreater::PartAt> parts(1); // appended to
                creater.parts_at(folder, "home", "room", point, parts);
                std::size_t next = 1;
                for (const SubjectCreater::PartHit& hit : hits) {
                    auto* pixels = dynamic_cast<Kiln::MemoryImage*>(hit.set->image.get());
                    if (!pixels)
                        continue;
                    ASSERT_LT(next, parts.size()) << when << " at " << x << "," << y;
                    const SubjectCreater::PartAt& at = parts[next++];
                    ASSERT_EQ(at.part, hit.part) << when << " at " << x << "," << y;
                    EXPECT_EQ(at.set_number, hit.set_number) << when << " at " << x << "," << y;
                    EXPECT_EQ(at.offset, hit.set->position) << when << " at " << x << "," << y;
                    EXPECT_EQ(at.image, pixels) << when << " at " << x << "," << y;
                    // Read in place or through the image, the alpha is the
                    // image's, also just past each of its edges.
                    for (const orvel::math::Point2<int> near : {point, {x - 1, y - 1}, {x + 1, y + 1}})
                        ASSERT_EQ(at.alpha_at(near),
                                  pixel_at(hit.set->image, near.x - at.offset.x, near.y - at.offset.y) >> 24)
                            << when << " at " << near.x << "," << near.y;
                }
                ASSERT_EQ(next, parts.size()) << when << " at " << x << "," << y;
            }
        }
        for (const orvel::math::Point2<int> point :
             {orvel::math::Point2<int>{700, 300}, {707, 307}, {708, 300}}) {
            std::vector<SubjectCreater::PartHit> hits;
            creater.hit_test(folder, "home", "room", point, hits);
            std::vector<SubjectCreater::PartAt> parts;
            creater.parts_at(folder, "home", "room", point, parts);
            EXPECT_EQ(parts.size(), hits.size()) << when << " at " << point.x << "," << point.y;
        }
    };

    ASSERT_TRUE(creater.acquire(folder, "home", "room", &loader));
    {
        // The sets under a point of overlap, topmost first (equal levels in
        // the parts' order), and their alpha.
        std::vector<SubjectCreater::PartAt> parts;
        creater.parts_at(folder, "home", "room", {45, 15}, parts);
        ASSERT_EQ(parts.size(), 3u);
        EXPECT_EQ(std::string(parts[0].part) + std::to_string(parts[0].set_number), "bed2");
        EXPECT_EQ(std::string(parts[1].part) + std::to_string(parts[1].set_number), "lamp1");
        EXPECT_EQ(std::string(parts[2].part) + std::to_string(parts[2].set_number), "bed1");
        EXPECT_EQ(parts[2].alpha_at({45, 15}), 0x10);
        EXPECT_EQ(parts[2].alpha_at({46, 15}), 0xF0);
        parts.clear();
        creater.parts_at(folder, "home", "room", {12, 12}, parts);
        ASSERT_EQ(parts.size(), 2u);
        EXPECT_EQ(parts[0].part, "glass");
        EXPECT_EQ(parts[0].alpha_at({12, 12}), 0) << "the transparent piece is listed, its alpha 0";
    }
    expect_same("as loaded");
    // A picture grown and one emptied in place.
    const auto pixels = [&](const char* path) {
        return boost::static_pointer_cast<Kiln::MemoryImage>(images[base + path]);
    };
    pixels("rug/rug2/contour")->Create(50, 60);
    pixels("far/far1/contour")->Create(0, 0);
    expect_same("after two pictures changed their size");
    // Pixels of another size set, and handed over.
    const std::vector<std::uint32_t> wide(size_t(70) * 12, 0xF0808080u);
    pixels("bed/bed2/contour")->SetBits(wide.data(), 70, 12, true);
    expect_same("after a picture was given pixels of another size");
    auto tall = platform::make_zeroed_array<std::uint32_t>(size_t(25) * 90 + 1);
    std::fill(tall.get(), tall.get() + 25 * 90, 0xF0808080u);
    pixels("lamp/lamp1/contour")->TakeBits(std::move(tall), 25, 90, true);
    expect_same("after a picture took pixels of another size");
    {
        // The shown sets change on an image of the subject, not the sets listed.
        SubjectImage room;
        ASSERT_TRUE(room.create(folder, "home", "room", &loader));
        room.set_part_set("bed", 0);
        room.set_part_set("rug", 1);
        expect_same("after the shown sets changed");
        room.release();
    }
    creater.release(folder, "home", "room");

    // Loaded anew, the same sets with other pictures.
    images[base + "bed/bed1/contour"] = picture(10, 10, stripes);
    images[base + "lamp/lamp1/contour"] = picture(120, 100, stripes);
    ASSERT_TRUE(creater.acquire(folder, "home", "room", &loader));
    expect_same("after loading other pictures");
    creater.release(folder, "home", "room");
}

// The entries of parts_at read their images' pixel words in place. Whatever
// happens to an image's words after the look-up, an entry still held and
// the entries of a new look-up answer the image's alpha at every point.
TEST_F(SubjectCreaterTest, PartsAtEntriesReadTheImagesPixelsAfterTheyChange)
{
    constexpr const char* folder = "changing_subjects";
    std::filesystem::create_directories(folder);
    test_files::write_file(
        std::string(folder) + "/layer_positions.xml",
        R"(<root><room><rug><rug1><contour position="3; 2" deep_level="1"/></rug1></rug></room></root>)");
    // Runs of equal words, so that purging packs them and frees the words.
    constexpr int width = 40, height = 30;
    const auto stripes = [](int x, int y) {
        return std::uint32_t((x / 8 + y / 4) % 4 * 0x50) << 24 | 0x808080u;
    };
    const auto other = [](int x, int y) {
        return std::uint32_t((x / 5 + y / 3) % 3 * 0x70 + 1) << 24 | 0x404040u;
    };
    std::vector<std::uint32_t> other_words;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            other_words.push_back(other(x, y));
    struct Change
    {
        const char* what;
        std::function<void(Kiln::MemoryImage&)> make;
        bool words_held_after; // or freed
    };
    const Change changes[] = {
        {"purged", [](Kiln::MemoryImage& image) { image.PurgeBits(); }, false},
        {"purged and restored",
         [](Kiln::MemoryImage& image) {
             image.PurgeBits();
             image.GetBits();
         },
         true},
        {"palettised", [](Kiln::MemoryImage& image) { ASSERT_TRUE(image.MakePalettized()); }, false},
        {"given other pixels of its size",
         [&](Kiln::MemoryImage& image) { image.SetBits(other_words.data(), width, height, true); }, true},
        {"handed other words of its size",
         [&](Kiln::MemoryImage& image) {
             auto words = platform::make_zeroed_array<std::uint32_t>(other_words.size() + 1);
             std::copy(other_words.begin(), other_words.end(), words.get());
             image.TakeBits(std::move(words), width, height, true);
         },
         true},
        {"made anew at its size", [](Kiln::MemoryImage& image) { image.Create(width, height); }, false},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.what);
        TableImageLoader loader;
        auto image = picture(width, height, stripes);
        loader.images["character/home/room/rug/rug1/contour"] = image;
        ASSERT_TRUE(creater.acquire(folder, "home", "room", &loader));
        std::vector<SubjectCreater::PartAt> held;
        creater.parts_at(folder, "home", "room", {3, 2}, held);
        ASSERT_EQ(held.size(), 1u);
        const auto expect_image_alpha = [&](const SubjectCreater::PartAt& at, const char* which) {
            for (int y = 0; y < height + 4; ++y)
                for (int x = 0; x < width + 5; ++x)
                    ASSERT_EQ(at.alpha_at({x, y}), pixel_at(image, x - 3, y - 2) >> 24)
                        << which << " at " << x << "," << y;
        };
        expect_image_alpha(held[0], "as looked up");
        change.make(*image);
        ASSERT_EQ(image->HasBits(), change.words_held_after);
        expect_image_alpha(held[0], "held");
        std::vector<SubjectCreater::PartAt> again;
        creater.parts_at(folder, "home", "room", {3, 2}, again);
        ASSERT_EQ(again.size(), 1u);
        expect_image_alpha(again[0], "looked up again");
        expect_image_alpha(held[0], "held, after the second look-up");
        creater.release(folder, "home", "room");
    }
}

// A kind of memory image that makes its pixels on each GetBits (as a render
// target reads them back) is asked for every alpha, never read in place.
TEST_F(SubjectCreaterTest, PartsAtEntriesAskAnImageThatMakesItsPixelsEachTime)
{
    class MadeOnEachRead : public Kiln::MemoryImage
    {
    public:
        std::uint32_t* GetBits() override
        {
            std::uint32_t* bits = MemoryImage::GetBits();
            ++reads;
            std::fill(bits, bits + std::size_t(GetWidth()) * std::size_t(GetHeight()),
                      std::uint32_t(reads) << 24);
            return bits;
        }
        int reads = 0;
    };
    constexpr const char* folder = "made_subjects";
    std::filesystem::create_directories(folder);
    test_files::write_file(
        std::string(folder) + "/layer_positions.xml",
        R"(<root><room><lamp><lamp1><contour position="0; 0" deep_level="1"/></lamp1></lamp></room></root>)");
    auto image = boost::make_shared<MadeOnEachRead>();
    image->Create(4, 4);
    image->GetBits(); // its words are held when the index is built
    TableImageLoader loader;
    loader.images["character/home/room/lamp/lamp1/contour"] = image;
    ASSERT_TRUE(creater.acquire(folder, "home", "room", &loader));
    std::vector<SubjectCreater::PartAt> parts;
    creater.parts_at(folder, "home", "room", {1, 1}, parts);
    ASSERT_EQ(parts.size(), 1u);
    const int before = image->reads;
    EXPECT_EQ(parts[0].alpha_at({1, 1}), before + 1);
    EXPECT_EQ(parts[0].alpha_at({2, 3}), before + 2);
    creater.release(folder, "home", "room");
}

// parts_at remembers the subject it answered last; every other subject asked
// after it, even one whose folder, kind or subject name differs from it in a
// single character of any length of name, gets its own sets.
TEST_F(SubjectCreaterTest, PartsAtTellsApartSubjectsOfNearlyTheSameNames)
{
    const std::vector<std::string> folders{"near_folder_names_a", "near_folder_names_b",
                                           "near_xolder_names_a"};
    const std::vector<std::string> kinds{"home", "homf", "hxme", "homes"};
    const std::vector<std::string> subjects{
        "r",        "s",        "roo",      "rop",          "rooms",        "roxms",
        "room_one", "room_onf", "xoom_one", "bedroom_nine", "bedroom_ninf", "bedxoom_nine"};
    std::string layout = "<root>";
    for (const std::string& subject : subjects)
        layout += "<" + subject +
                  R"(><piece><piece1><contour position="0; 0" deep_level="1"/></piece1></piece></)" +
                  subject + ">";
    layout += "</root>";
    struct Named
    {
        std::string folder, kind, subject;
        Kiln::Image* image = nullptr;
    };
    std::vector<Named> named;
    // The pictures' paths hold the kind and the subject, not the folder.
    std::vector<TableImageLoader> loaders(folders.size());
    for (std::size_t f = 0; f < folders.size(); ++f) {
        std::filesystem::create_directories(folders[f]);
        test_files::write_file(folders[f] + "/layer_positions.xml", layout);
        for (const std::string& kind : kinds)
            for (const std::string& subject : subjects) {
                auto image = solid_picture(4, 4, 0xFF000000u);
                loaders[f].images["character/" + kind + "/" + subject + "/piece/piece1/contour"] = image;
                named.push_back(Named{folders[f], kind, subject, image.get()});
                ASSERT_TRUE(creater.acquire(folders[f], kind, subject, &loaders[f]));
            }
    }
    [&] {
        for (const Named& first : named)
            for (const Named& second : named)
                for (const Named* asked : {&first, &second}) {
                    std::vector<SubjectCreater::PartAt> parts;
                    creater.parts_at(asked->folder, asked->kind, asked->subject, {1, 1}, parts);
                    ASSERT_EQ(parts.size(), 1u);
                    ASSERT_EQ(parts[0].image, asked->image)
                        << asked->folder << "/" << asked->kind << "/" << asked->subject << " after "
                        << first.folder << "/" << first.kind << "/" << first.subject;
                }
    }();
    for (const Named& each : named)
        creater.release(each.folder, each.kind, each.subject);
    EXPECT_EQ(creater.loaded_count(), 0u);
}

TEST_F(SubjectCreaterTest, ImagesBindAndLetGoOnSeveralThreads)
{
    // Binding, looking up and releasing all take the creater's lock: four
    // threads sharing one description, its index of sets built by whichever
    // looks first, end with nothing loaded.
    std::vector<std::thread> threads;
    std::vector<int> counts(4, 0);
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([this, t, &counts] {
            for (int i = 0; i < 25; ++i) {
                SubjectImage image;
                if (!image.create(kid_folder, "doll", "kid", &kid.loader))
                    continue;
                counts[std::size_t(t)] += image.part_set_count("hat");
                // Both shirts lie under the point.
                std::vector<SubjectCreater::PartAt> parts;
                creater.parts_at(kid_folder, "doll", "kid", {1, 5}, parts);
                counts[std::size_t(t)] += int(parts.size());
                image.release();
            }
        });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(counts, (std::vector<int>{125, 125, 125, 125}));
    EXPECT_EQ(creater.loaded_count(), 0u);
}

} // namespace
