// The spells' masks as the program reads them from the packed archives: the
// game judges a drawing by the alpha of the mask's pixels, so each spell's
// own figure, drawn the way the duel and the global spell window draw a
// stroke, must be recognised as that spell by the game's comparison with the
// content's thresholds, and no other figure of its book (its group) may.

#include "sun_vale_content/SampleContentPackages.h"
#include "sun_vale_content/SampleContentTown.h"

#include "game/gui/ways/SubjectPointsHolder.h"
#include "kiln/base/PakFile.h"
#include "kiln/base/PakInterface.h"
#include "kiln/graphics/MemoryImage.h"
#include "properties/KilnPropertyHolder.h"
#include "sun_vale/duel/FigureMasks.h"
#include "sun_vale/duel/SpellRecognition.h"
#include "sun_vale/scene/ScenePaths.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
namespace sv = orvel::kiln_game::sun_vale;

// The spells of the content with a figure, by group.
struct SpellMasksSpell
{
    const char* group;
    const char* name;
};

const SpellMasksSpell spell_masks_spells[] = {
    {"global", "vezun"}, {"global", "pir"}, {"global", "fanatizm"}, {"global", "obrazec"},
    {"duel", "stone"}, {"duel", "spark"}};

// Where the content sets the thresholds a drawing is judged with.
struct SpellMasksJudge
{
    const char* what;
    std::string path;
};

class SampleContentSpellMasksTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(sun_vale_test::pack_content(folder), "");
    }
    void TearDown() override { fs::remove_all(folder); }

    // The 8 x 8 opaque pen both drawing controls stamp a stroke with.
    static boost::shared_ptr<Kiln::MemoryImage> pen()
    {
        boost::shared_ptr<Kiln::MemoryImage> image(new Kiln::MemoryImage());
        image->Create(8, 8);
        std::uint32_t* bits = image->GetBits();
        for (int i = 0; i < 64; ++i)
            bits[i] = 0xff000000u;
        image->MarkBitsChanged();
        return image;
    }

    // The spell's own figure (its way points) drawn as a player's stroke.
    static boost::shared_ptr<Kiln::MemoryImage> drawn_figure(const SpellMasksSpell& spell)
    {
        const orvel::kiln_game::gui::SubjectPointsHolder ways(sv::spell_points_path("main", spell.group, spell.name),
                                                              "main");
        sv::FigurePath path;
        sv::make_position_list(path, ways);
        return sv::make_figure_mask(path, pen());
    }

    // A folder outside the checkout, so the masks come from the archives.
    const fs::path folder =
        fs::temp_directory_path() / ("sun_vale_content_masks_" + std::to_string(::getpid()));
};

TEST_F(SampleContentSpellMasksTest, EverySpellsOwnFigureIsRecognisedAndNoOtherOne)
{
    std::unique_ptr<paklib::PakInterface> own;
    paklib::PakInterface* pak = nullptr;
    ASSERT_EQ(sun_vale_test::mount_content(folder, own, pak), "");
    ASSERT_EQ(Kiln::find_pak_interface(), pak);
    sun_vale_test::SampleContentTown town(false);
    ASSERT_FALSE(fs::exists("xml")) << "the working folder holds loose content";
    ASSERT_TRUE(town.scene);
    // The common skin file as the application registers it; nothing read
    // from the archives is written back.
    auto* selecter = orvel::kiln::PropertyManagerSelecter::instance();
    selecter->register_property_manager("common_property_manager_id", "xml/properties.xml");
    selecter->close_files();

    const SpellMasksJudge judges[] = {{"global spell window", sv::game_screen_path("use_spell")},
                                      {"duel", sv::game_screen_path("duel_2") + "/draw_spell"}};
    for (const SpellMasksJudge& judge : judges) {
        SCOPED_TRACE(judge.what);
        orvel::kiln::KilnPropertyHolder layout(judge.path, "common_property_manager_id");
        const float min_equal = layout.float_value("min_equal_prc", NAN);
        const float max_not_equal = layout.float_value("max_not_equal_prc", NAN);
        ASSERT_FALSE(std::isnan(min_equal) || std::isnan(max_not_equal)) << judge.path;
        // A drawing is compared with the spells of one group only (the
        // window's or the duel's book).
        for (const char* group : {"global", "duel"}) {
            std::vector<sv::SpellCandidate> book;
            std::vector<const SpellMasksSpell*> spells;
            for (const SpellMasksSpell& spell : spell_masks_spells) {
                if (spell.group != std::string(group))
                    continue;
                sv::SpellCandidate candidate;
                candidate.name = spell.name;
                candidate.castable = true;
                candidate.mask = boost::dynamic_pointer_cast<Kiln::MemoryImage>(town.scene->scene_resources->image(
                    std::string("spells/") + spell.group + "/" + spell.name + "_mask"));
                ASSERT_TRUE(candidate.mask) << spell.name;
                book.push_back(candidate);
                spells.push_back(&spell);
            }
            ASSERT_GE(book.size(), 2u) << group;
            for (std::size_t drawn_index = 0; drawn_index < spells.size(); ++drawn_index) {
                SCOPED_TRACE(std::string("the figure of ") + spells[drawn_index]->name);
                const boost::shared_ptr<Kiln::MemoryImage> drawn = drawn_figure(*spells[drawn_index]);
                ASSERT_TRUE(drawn);
                // Among the whole book the figure is its own spell ...
                EXPECT_EQ(sv::best_matching_spell(book, *drawn, min_equal, max_not_equal),
                          static_cast<int>(drawn_index));
                // ... and, each mask alone, it passes its own and no other.
                for (std::size_t mask_index = 0; mask_index < book.size(); ++mask_index) {
                    const std::vector<sv::SpellCandidate> alone{book[mask_index]};
                    EXPECT_EQ(sv::best_matching_spell(alone, *drawn, min_equal, max_not_equal),
                              mask_index == drawn_index ? 0 : -1)
                        << "against the mask of " << book[mask_index].name;
                }
            }
        }
    }
}

} // namespace
