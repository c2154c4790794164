// The main menu's windows. The profiles window opened over fifty players,
// each with its profile file, its last-game summary and the two pictures the
// summary's hero is composed from (head and whole), next to reading the same
// files with plain fread; opening must stay under 200 ms. The credits
// window's full-screen picture drawn half faded at 1280 x 768 on a memory
// image, next to pixman filling the same rectangle with a half-transparent
// colour.

#include "bench/ash_hollow/ScrollWindowBench.h"

#include "BenchCommon.h"

#include "ash_hollow/menu/AHCreditsScreenControl.h"
#include "ash_hollow/menu/AHProfilesScreenControl.h"
#include "ash_hollow/menu/AHProfilesScreenProfilesControl.h"
#include "ash_hollow/menu/ProfilesTestSupport.h"
#include "game/gui/resources/GameResources.h"
#include "kiln/graphics/Graphics.h"
#include "kiln/graphics/ImageLib.h"
#include "kiln/graphics/MemoryImage.h"
#include "sun_vale/SunValeTestSupport.h"
#include "sun_vale/screens/ScreensTestSupport.h"

#include <boost/make_shared.hpp>
#include <pixman.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace ah = orvel::kiln_game::ash_hollow;
namespace sv = orvel::kiln_game::sun_vale;

// Runs two separate benchmarks of menu windows, each preparing its files and resources before the
// clock starts. The first writes a set of players to disk, collects the paths of their files, and
// compares constructing the profiles window with reading those paths raw. The second steps the
// credits control once to a half-faded state, then compares repeated draws of it with a pixman
// fill of equal size. Both print the state they reached beside the times, so a run that measured
// an empty or wrongly placed window can be told apart.
constexpr int profiles_bench_players = 50;
constexpr int credits_bench_width = 1280;
constexpr int credits_bench_height = 768;
constexpr int credits_bench_draws = 20;

// The picture writer, the compose hook and the list of files to read all build their paths here,
// which keeps them on the same files: set n3 and part head give pictures/head_n3.png. The path is
// relative, so the working directory must not change between writing and reading.
std::string profiles_bench_picture(const std::string& set, const std::string& part)
{
    return "pictures/" + part + "_" + set + ".png";
}

boost::shared_ptr<Kiln::Image> profiles_bench_load(const std::string& path)
{
    // A picture that can't be loaded gives an empty pointer, which the compose hook passes on.
    // Nothing is kept between calls, so a hero composed again goes through the load again.
    const ImageLib::ImagePtr picture = ImageLib::LoadImageFile(path, false);
    if (!picture)
        return {};
    auto image = boost::make_shared<Kiln::MemoryImage>();
    image->SetBits(picture->mBits.get(), picture->mWidth, picture->mHeight, true);
    return image;
}

// Every file the window reads, read whole with fread.
std::size_t profiles_bench_fread(const std::vector<std::string>& files)
{
    // One 64 KiB buffer serves all files, so the reference allocates once a run and not once a
    // file.
    std::vector<char> buffer(1 << 16);
    std::size_t total = 0;
    for (const std::string& path : files) {
        // A file that can't be opened is skipped and adds nothing, so the printed byte total is
        // the sign that something was absent, not the file count.
        std::FILE* file = std::fopen(path.c_str(), "rb");
        if (!file)
            continue;
        // Reads until fread returns 0. A file of 150,000 bytes comes in as 65,536, 65,536 and
        // 18,928, and a fourth call ends the loop.
        while (const std::size_t got = std::fread(buffer.data(), 1, buffer.size(), file))
            total += got;
        std::fclose(file);
    }
    return total;
}

} // namespace

void bench_profiles_window()
{
    sun_vale_test::LevelFolder folder{"ah_bench_profiles"};
    folder.app.mWidth = 1024;
    folder.app.mHeight = 768;
    sun_vale_test::ScreensDesign design{
        R"(<root><gui><profiles>
        <profiles position="300; 50" dimensions="300; 400"><panel position="10; 40" dimensions="280; 300"/>
          <buttons><common_skin><back/><selected_frame/><head/><name/><days/><job/><wage/></common_skin></buttons>
        </profiles></profiles></gui></root>)",
        R"(<root><screens><profiles character_name="%name%" days_elapsed="%count%"
        job="%job%" wage="%wage%"/></screens></root>)"};
    // The summaries' heroes composed from their two pictures on disk.
    ah_menu_test::PlainSubjectHooks plain;
    // Sends the part named head to the small picture and any other part to the whole hero. The
    // lambda captures nothing, so it does not depend on the lifetime of this function's locals.
    sv::subject_image_hooks().compose = [](const sv::SubjectImageData&, const std::string& set,
                                           const std::string& part,
                                           const boost::shared_ptr<orvel::kiln_game::GameResources>&) {
        return profiles_bench_load(profiles_bench_picture(set, part == "head" ? "head" : "hero"));
    };
    auto resources =
        boost::make_shared<orvel::kiln_game::GameResources>("data", "data_en", "fonts", "gui", "sounds");
    auto session = boost::make_shared<sv::GameSession>(std::filesystem::absolute("profiles").string());
    session->set_game_resources(resources);
    // The list starts with the shared names file and gains four paths a player, so 50 players make
    // 1 + 4 * 50 = 201 files. The paths are just collected here; the reference opens them once all
    // players exist.
    std::vector<std::string> files = {session->users().root() + "/user_names.dat"};
    std::filesystem::create_directories("pictures");
    for (int i = 0; i < profiles_bench_players; ++i) {
        ah_menu_test::Summary summary;
        summary.hero = L"Hero " + std::to_wstring(i);
        // This set name is what links a player to its pictures: it goes into the stored summary
        // and also into the two file names written below.
        summary.set = "n" + std::to_string(i);
        summary.job = "baker";
        summary.wage = 40;
        const auto user = ah_menu_test::add_player(*session, L"Player " + std::to_wstring(i), &summary);
        fixtures::write_png(profiles_bench_picture(summary.set, "head"), sun_vale_test::solid(64, 64), 6);
        fixtures::write_png(profiles_bench_picture(summary.set, "hero"), sun_vale_test::solid(128, 256), 6);
        files.push_back(session->users().user_file_path(user->folder()));
        files.push_back(session->last_game_info_path(*user));
        files.push_back(profiles_bench_picture(summary.set, "head"));
        files.push_back(profiles_bench_picture(summary.set, "hero"));
    }
    ah_menu_test::SessionScreenSystem system(session);
    std::size_t rows = 0;
    std::size_t bytes = 0;
    const auto [ours, reference] = bench::best_in_turn(
        [&] {
            // The window is a local of the timed lambda, so each run builds a fresh one and
            // destroys it again, and both costs are counted. The row count is taken while it is
            // alive, with 0 standing for a window that has no profiles control.
            ah::AHProfilesScreenControl window(system);
            rows = window.profiles() ? window.profiles()->row_order().size() : 0;
        },
        [&] { bytes = profiles_bench_fread(files); });
    bench::keep(bytes);
    bench::report("ash_hollow profiles window x50 players", ours, reference);
    // The time is in seconds, so the 200 ms budget is compared as 0.2. The row count should equal
    // the number of players for the timing to mean what its label says.
    std::printf("profiles window: %zu rows, %zu files (%zu bytes), %.3f ms (budget 200)\nwithin_budget %s\n",
                rows, files.size(), bytes, ours * 1000.0, ours < 0.2 ? "yes" : "no");
}

void bench_credits_fill()
{
    sun_vale_test::LevelFolder folder{"ah_bench_credits"};
    folder.app.mWidth = credits_bench_width;
    folder.app.mHeight = credits_bench_height;
    // Fast enough that the picture's top reaches the window's after half a
    // second (the window is not 4:3: the wide design).
    sun_vale_test::ScreensDesign design{"<root><common><credits_wide scroll_speed=\"1536\"/></common></root>",
                                        "<root/>"};
    // The picture is written before the resources are filled and loaded, and those calls come
    // before the timed draws, so preparing them stays out of the measurement.
    std::filesystem::create_directories("data/gui/credits");
    fixtures::write_png("data/gui/credits/credits_image.png",
                        sun_vale_test::solid(credits_bench_width, credits_bench_height, 0xff336699u), 6);
    auto resources =
        boost::make_shared<orvel::kiln_game::GameResources>("data", "data_en", "fonts", "gui", "sounds");
    resources->fill();
    resources->load_all();
    ah::AHCreditsScreenControl credits(resources);
    // Half faded in, the picture covering the whole window.
    credits.on_update(0.5f);
    auto target = boost::make_shared<Kiln::MemoryImage>();
    target->Create(credits_bench_width, credits_bench_height);
    // The window the credits cover is opaque black, as the reference's.
    std::fill_n(target->GetBits(), std::size_t(credits_bench_width) * credits_bench_height, 0xff000000u);
    std::vector<std::uint32_t> bits(static_cast<std::size_t>(credits_bench_width) * credits_bench_height,
                                    0xff000000u);
    pixman_image_t* canvas = pixman_image_create_bits(
        PIXMAN_a8r8g8b8, credits_bench_width, credits_bench_height, bits.data(), credits_bench_width * 4);
    // pixman takes 16-bit premultiplied channels, so the picture's colour 33 66 99 is widened to
    // 3333 6666 9999 and halved to go with an alpha of 0x8000. Leaving the channels unhalved would
    // add too much light.
    const pixman_color_t half{0x3333 / 2, 0x6666 / 2, 0x9999 / 2, 0x8000};
    const pixman_rectangle16_t whole{0, 0, credits_bench_width, credits_bench_height};
    const auto [ours, reference] = bench::best_in_turn(
        [&] {
            // Neither target is cleared between draws, so both sides keep blending over their own
            // earlier result. The Graphics object is made anew for each draw and its cost belongs
            // to the measured time.
            for (int i = 0; i < credits_bench_draws; ++i) {
                Kiln::Graphics graphics(target.get());
                credits.on_draw(&graphics);
            }
        },
        [&] {
            for (int i = 0; i < credits_bench_draws; ++i)
                pixman_image_fill_rectangles(PIXMAN_OP_OVER, canvas, &half, 1, &whole);
        });
    // The reference draws through this wrapper, so it is released after the timing. The pixels
    // belong to the vector and remain valid for the keep call below.
    pixman_image_unref(canvas);
    bench::keep(target);
    bench::keep(bits);
    bench::report("ash_hollow credits full-screen fade 1280x768 x20", ours, reference);
    // A y of 0 means the picture, being as large as the window, covers all of it; any other value
    // would mean the draws touched fewer pixels than the fill.
    std::printf("credits fade: picture at y %d, opacity %.2f\n", credits.image_position().y,
                credits.opacity());
}
