// The group manager's state file ("grm.dat"), its statistics log and its
// exit report.

#include "resources/StateFile.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "orvel/LogCapture.h"
#include "orvel/LogFilter.h"
#include "orvel/LogLevels.h"
#include "resources/GroupResourceManager.h"
#include "tests/resources/GroupFakes.h"

namespace {

using namespace grm_test;
using orvel::resources::Group;
using orvel::resources::GroupResourceDesc;
using orvel::resources::StateFileContent;
namespace fs = std::filesystem;

// Builds state files value by value, as the file table lists them.
class Bytes
{
public:
    // Appends the value in little-endian order whatever the host's order is, so 250 becomes fa 00
    // 00 00. Each writer returns the object itself, which lets a file be spelled as one chain in
    // reading order.
    Bytes& i32(int32_t v)
    {
        // The cast to unsigned comes before the shift so that negative values have a defined bit
        // pattern: -1 gives four ff bytes, which the damaged-file cases rely on.
        for (int i = 0; i < 4; ++i)
            out.push_back(static_cast<char>((static_cast<uint32_t>(v) >> (8 * i)) & 0xff));
        return *this;
    }
    Bytes& i64(uint64_t v)
    {
        for (int i = 0; i < 8; ++i)
            out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
        return *this;
    }
    // A text is its byte length as a 32-bit value followed by the bytes, with no terminator: "hud"
    // takes 4 + 3 = 7 bytes.
    Bytes& str(const std::string& s)
    {
        i32(static_cast<int32_t>(s.size()));
        out += s;
        return *this;
    }
    // The key is not written, only the parts it is built from; the reader has to compose it again.
    // A non-zero version makes a block newer than the reader supports.
    Bytes& desc(const std::string& kind, const std::string& path, const std::string& options, int32_t version = 0)
    {
        return i32(version).str(kind).str(path).str(options);
    }
    std::string out;
};

// Kind, "_f?_", path, "_o?_", then the options, which are empty here. It must equal the key the
// reader composes from the menu descriptor, since both the delay and the load time are looked up
// by it.
const std::string image_key = "kiln::image_f?_images/menu.png_o?_";

// One load time, group "menu" (one image, delay 250), group "hud" (no delays).
Bytes sample_file()
{
    Bytes b;
    // File version 1, then stamp 0. A reader asked for another stamp takes nothing from the file.
    b.i32(1).i32(0);
    b.i32(1).str(image_key).i64(40);
    b.i32(2);
    // Each group's name appears twice, first as its key in the table and then inside the group's
    // own block, after the block version. "hud" has to stand before "menu" because the round-trip
    // test compares bytes and the writer puts them in that order.
    b.str("hud").i32(1).str("hud").i32(1).desc("kiln::font", "fonts/big.txt", "").i32(0);
    b.str("menu").i32(1).str("menu").i32(1).desc("kiln::image", "images/menu.png", "").i32(1).str(image_key).i64(250);
    return b;
}

TEST(GrmStateFile, ReadsTheFileTable)
{
    StateFileContent content;
    std::string error;
    // The 0 is the expected stamp and matches the one in the sample; with a different one the call
    // would still succeed but leave the content empty.
    ASSERT_TRUE(orvel::resources::read_state_file(sample_file().out, 0, content, error)) << error;
    EXPECT_EQ(content.load_times, (std::map<std::string, uint64_t>{{image_key, 40}}));
    ASSERT_EQ(content.groups.size(), 2u);
    auto menu = content.groups.at("menu");
    EXPECT_EQ(menu->name(), "menu");
    auto descs = menu->descriptors();
    ASSERT_EQ(descs.size(), 1u);
    EXPECT_EQ(descs.begin()->key, image_key);
    EXPECT_EQ(descs.begin()->kind, "kiln::image");
    EXPECT_EQ(descs.begin()->path, "images/menu.png");
    EXPECT_EQ(descs.begin()->options, "");
    EXPECT_EQ(menu->delay(image_key), 250u);
    EXPECT_EQ(content.groups.at("hud")->descriptor_count(), 1u);
    EXPECT_TRUE(content.groups.at("hud")->delays().empty());
}

TEST(GrmStateFile, WritingWhatWasReadGivesTheSameBytes)
{
    StateFileContent content;
    std::string error;
    const std::string original = sample_file().out;
    ASSERT_TRUE(orvel::resources::read_state_file(original, 0, content, error));
    // Comparing whole files also pins the order of groups and the block versions, which a
    // comparison of the parsed content would miss.
    EXPECT_EQ(orvel::resources::write_state_file(0, content.load_times, content.groups), original);
}

struct DamagedCase
{
    const char* name;
    std::string bytes;
    bool ok;
    size_t groups;           // groups read
    size_t load_times;       // load times read
    // An empty piece is found in any text, so the cases that succeed put no condition on the error
    // text.
    const char* error_part;  // a piece of the error text
};

// Every damaged file keeps what was read before the damage, and never more.
TEST(GrmStateFile, DamagedAndHostileFiles)
{
    const std::string full = sample_file().out;
    Bytes huge;
    // The count promises 0x7fffffff load times but only one follows. The reader has to stop at the
    // end of the data and keep that one entry.
    huge.i32(1).i32(0).i32(0x7fffffff).str("k").i64(1);
    Bytes negative_times;
    negative_times.i32(1).i32(0).i32(-5);
    Bytes negative_string;
    // One load time whose key has length -7. Only -1 is accepted as a negative text length, as the
    // next file shows.
    negative_string.i32(1).i32(0).i32(1).i32(-7);
    Bytes empty_string;
    empty_string.i32(1).i32(0).i32(1).i32(-1).i64(9).i32(0);
    Bytes newer_desc;
    newer_desc.i32(1).i32(0).i32(0).i32(2);
    newer_desc.str("first").i32(1).str("first").i32(0).i32(0);
    // The second group breaks at its descriptor, whose version is 1. The expected count is still 2
    // groups, because a group whose block has begun stays in the content with what was read of it.
    newer_desc.str("second").i32(1).str("second").i32(1).desc("k", "p", "", 1);
    Bytes group_v0;
    // A group block of version 0 ends after its descriptors, with no delay count. A reader that
    // looked for one here would run off the end and fail.
    group_v0.i32(1).i32(0).i32(0).i32(1).str("old").i32(0).str("old").i32(1).desc("k", "p", "o");
    Bytes version0;
    version0.i32(0).i32(0).i32(0);
    Bytes newer_file;
    newer_file.i32(2).i32(0);
    Bytes huge_groups;
    // Unlike a text length, a descriptor count of -1 is an error. The group itself is already kept
    // by then, hence one group in the expected result.
    huge_groups.i32(1).i32(0).i32(0).i32(0x7fffffff).str("g").i32(1).str("g").i32(-1);

    // Two cuts are derived from the sample. Removing 20 bytes takes the 8-byte delay and the last
    // 12 characters of the key before it, so both groups survive. The other cut keeps three 4-byte
    // values, the key's length, its 34 characters and the 8-byte time, 58 bytes in all, and so
    // ends just before the group count.
    const DamagedCase cases[] = {
        {"empty file", "", false, 0, 0, "ends early"},
        {"cut in the second group", full.substr(0, full.size() - 20), false, 2, 1, "state file"},
        {"cut after the load times", full.substr(0, 4 * 3 + 4 + image_key.size() + 8), false, 0, 1, "ends early"},
        {"huge load-time count", huge.out, false, 0, 1, "ends early"},
        {"negative count", negative_times.out, false, 0, 0, "negative"},
        {"negative text length", negative_string.out, false, 0, 0, "length"},
        {"length -1 is an empty text", empty_string.out, true, 0, 1, ""},
        {"newer descriptor block", newer_desc.out, false, 2, 0,
         "Attempt to load a newer version (1) of io-block grm_group_resource_desc. The maximum supported "
         "loadable version: 0"},
        {"group block of version 0", group_v0.out, true, 1, 0, ""},
        {"file of version 0 has no stamp", version0.out, true, 0, 0, ""},
        {"newer file", newer_file.out, false, 0, 0,
         "Attempt to load a newer version (2) of io-block grm_version. The maximum supported loadable version: 1"},
        {"huge group count with a negative descriptor count", huge_groups.out, false, 1, 0, "negative"},
    };
    for (const auto& c : cases) {
        // Fresh for each case, since the reader leaves existing entries in place and the counts
        // would otherwise add up.
        StateFileContent content;
        std::string error;
        EXPECT_EQ(orvel::resources::read_state_file(c.bytes, 0, content, error), c.ok) << c.name;
        EXPECT_EQ(content.groups.size(), c.groups) << c.name;
        EXPECT_EQ(content.load_times.size(), c.load_times) << c.name;
        EXPECT_NE(error.find(c.error_part), std::string::npos) << c.name << ": " << error;
    }
}

TEST(GrmStateFile, AGroupOfVersionZeroHasNoDelaysAndKeysAreRebuilt)
{
    Bytes b;
    // The same descriptor is written twice. Both compose the key "k_f?_p_o?_o", so the group ends
    // up with a single one.
    b.i32(1).i32(0).i32(0).i32(1).str("old").i32(0).str("old").i32(2).desc("k", "p", "o").desc("k", "p", "o");
    StateFileContent content;
    std::string error;
    ASSERT_TRUE(orvel::resources::read_state_file(b.out, 0, content, error));
    auto group = content.groups.at("old");
    EXPECT_EQ(group->descriptor_count(), 1u);
    EXPECT_EQ(group->descriptors().begin()->key, "k_f?_p_o?_o");
    EXPECT_TRUE(group->delays().empty());
}

// A stamp mismatch is no error: the call returns true and leaves the caller's content as it was,
// including the entry put in beforehand.
TEST(GrmStateFile, AnotherStampReadsNothing)
{
    StateFileContent content;
    content.load_times["kept"] = 5;
    std::string error;
    EXPECT_TRUE(orvel::resources::read_state_file(sample_file().out, 7, content, error));
    EXPECT_EQ(content.load_times.size(), 1u);
    EXPECT_TRUE(content.groups.empty());
}

// Gives each test its own directory and a fake loader that outlives the managers, so a test can
// play several runs of the program and count loads across them. The loader's manager pointer stays
// null here, so "outer" paths would not load anything nested.
class GrmStateTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // Process id and test name keep parallel runs apart. The directory is still removed first,
        // because an aborted earlier process with the same id may have left files in it.
        root = fs::temp_directory_path() / ("orvel_grm_" + std::to_string(getpid()) + "_" + info->name());
        fs::remove_all(root);
        fs::create_directories(root);
        loader = boost::make_shared<FakeLoader>();
    }
    void TearDown() override { fs::remove_all(root); }

    // With 0 threads the test does the loading itself, through load() or load_step(), which makes
    // the order of loads predictable.
    std::unique_ptr<GroupResourceManager> make(int threads)
    {
        auto manager = std::make_unique<GroupResourceManager>();
        manager->register_loader("fake", loader);
        manager->set_loader_thread_count(threads);
        return manager;
    }
    void write(const fs::path& path, const std::string& bytes)
    {
        fs::create_directories(path.parent_path());
        // The temporary stream is closed at the end of this statement, so the bytes are in the
        // file before a manager starts on it.
        std::ofstream(path, std::ios::binary) << bytes;
    }
    // A file that cannot be opened gives an empty string, which the state reader then rejects as
    // ending early, so a state that was never saved fails the test.
    std::string read(const fs::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    fs::path root;
    boost::shared_ptr<FakeLoader> loader;
};

// The state file's example: one image with a delay of 250 ms and a load time
// of 40 ms comes back the same, and the catch-all group has no descriptors.
TEST_F(GrmStateTest, SaveThenStartGivesTheSameGroups)
{
    const fs::path shipped = root / "data" / "grm.dat";
    write(shipped, sample_file().out);
    const fs::path state = root / "user" / "deeper" / "grm.dat";
    {
        auto manager = make(1);
        // The state file does not exist yet, so the groups come from the shipped one. Its
        // directories are missing too, and saving has to create them.
        manager->start(state.string(), shipped.string(), 0);
        ASSERT_EQ(manager->load_times().at(image_key), 40u);
        manager->save_state();
        manager->shutdown();
    }
    StateFileContent content;
    std::string error;
    ASSERT_TRUE(orvel::resources::read_state_file(read(state), 0, content, error)) << error;
    EXPECT_EQ(content.load_times.at(image_key), 40u);
    auto menu = content.groups.at("menu");
    ASSERT_EQ(menu->descriptor_count(), 1u);
    EXPECT_EQ(menu->descriptors().begin()->key, image_key);
    EXPECT_EQ(menu->delay(image_key), 250u);
    // at() throws for an absent name, so these two lines also require that the catch-all group and
    // the stack's bottom group are written, though empty.
    EXPECT_EQ(content.groups.at("#not_load#")->descriptor_count(), 0u);
    EXPECT_EQ(content.groups.at("")->descriptor_count(), 0u);
}

TEST_F(GrmStateTest, ASecondRunPreloadsWhatTheFirstRemembered)
{
    const fs::path state = root / "grm.dat";
    {
        auto manager = make(1);
        manager->start(state.string(), "", 0);
        manager->push_group("screen");
        manager->load("fake", "a", "");
        manager->load("fake", "b", "");
        manager->pop_group();
        manager->write_statistics();
        manager->save_state();
        manager->shutdown();
    }
    EXPECT_EQ(loader->calls("a"), 1);
    auto manager = make(2);
    manager->start(state.string(), "", 0);
    EXPECT_TRUE(manager->load_times().count(key("a")));
    EXPECT_EQ(manager->get_group("screen")->descriptor_count(), 2u);
    EXPECT_EQ(manager->get_group("#not_load#")->descriptor_count(), 0u);
    // The state file brings back descriptors, not resources, so nothing is loaded until the group
    // is requested.
    EXPECT_FALSE(manager->is_group_loaded("screen"));
    // The level has to be above 0, since a request at level 0 queues no background jobs.
    manager->request("screen", 3);
    ASSERT_TRUE(eventually([&] { return manager->is_group_loaded("screen"); }));
    // The loader is shared by both managers: one load in the first run plus one by the second
    // run's threads.
    EXPECT_EQ(loader->calls("a"), 2);
    EXPECT_EQ(loader->calls("b"), 2);
}

TEST_F(GrmStateTest, ADamagedStateFileIsLoggedAndTheStartGoesOn)
{
    const fs::path state = root / "grm.dat";
    // 30 bytes hold version, stamp, count and key length (16 bytes) and 14 of the key's 34
    // characters, so not even the first load time is complete.
    write(state, sample_file().out.substr(0, 30));
    const fs::path shipped = root / "shipped.dat";
    write(shipped, sample_file().out);
    auto manager = make(1);
    // Has to exist before the start, which is when the damage is logged.
    orvel::LogCapture log("grm");
    manager->start(state.string(), shipped.string(), 0);
    // Nothing usable from the damaged file, so the shipped one is read.
    EXPECT_EQ(manager->find_group("menu") != nullptr, true);
    EXPECT_GE(log.count("ignored from where it is damaged"), 1u) << log.text();
    manager->save_state();
    StateFileContent content;
    std::string error;
    // Saving replaced the damaged file with one that reads to its end.
    EXPECT_TRUE(orvel::resources::read_state_file(read(state), 0, content, error)) << error;
}

TEST_F(GrmStateTest, NoStateAndNoFallbackStartsEmpty)
{
    auto manager = make(1);
    manager->start((root / "missing.dat").string(), "", 0);
    EXPECT_TRUE(manager->load_times().empty());
    EXPECT_EQ(manager->groups().size(), 2u); // the catch-all and the stack's bottom
}

// The town asks for an image under each animation's name first: such a
// load gives nothing, and neither it nor a load that threw is remembered
// for the next run, whose loading screen would only wait for them again.
TEST_F(GrmStateTest, LoadsThatGaveNothingAreNotRememberedForTheNextRun)
{
    const fs::path state = root / "grm.dat";
    {
        auto manager = make(0);
        manager->start(state.string(), "", 0);
        manager->push_group("town");
        manager->load("fake", "house", "");
        EXPECT_TRUE(manager->load("fake", "missing_probe", "")->is_empty());
        EXPECT_THROW(manager->load("fake", "throw_broken", ""), std::runtime_error);
        manager->pop_group();
        // The empty and the throwing load do not keep the group from counting as loaded.
        EXPECT_TRUE(manager->is_group_loaded("town"));
        manager->save_state();
        manager->shutdown();
    }
    StateFileContent content;
    std::string error;
    ASSERT_TRUE(orvel::resources::read_state_file(read(state), 0, content, error)) << error;
    const auto town = content.groups.at("town");
    ASSERT_EQ(town->descriptor_count(), 1u);
    EXPECT_EQ(town->descriptors().begin()->key, key("house"));
    EXPECT_EQ(town->delays().size(), 1u);
    EXPECT_EQ(content.load_times.count(key("missing_probe")), 0u);
    EXPECT_EQ(content.load_times.count(key("throw_broken")), 0u);

    auto manager = make(0);
    manager->start(state.string(), "", 0);
    GroupResourceManager::WaitInfo info;
    manager->wait_group("town");
    manager->begin_wait(&info);
    // Only "house" is left to wait for; a remembered probe or broken file would raise this to 3.
    EXPECT_EQ(info.jobs, 1);
}

// A state file from an older run names what cannot be loaded now (a file
// gone, a broken file, a kind whose loader comes later): preloading them
// fails, the wait still ends, the group counts as loaded, and the loads the
// game makes afterwards try for themselves. The next state file forgets
// what still fails.
TEST_F(GrmStateTest, AStateFileThatCannotBeUsedCostsOnlyItsPreloading)
{
    const fs::path state = root / "grm.dat";
    Bytes file;
    file.i32(1).i32(0).i32(0).i32(1);
    file.str("town").i32(1).str("town").i32(4);
    file.desc("fake", "house", "").desc("fake", "missing_gone", "").desc("fake", "throw_broken", "");
    // The closing 0 is the group's delay count, so its four descriptors come without delays.
    file.desc("later", "tree", "").i32(0);
    write(state, file.out);

    auto manager = make(0);
    manager->start(state.string(), "", 0);
    manager->wait_group("town");
    manager->begin_wait(nullptr);
    // Each failure, a thrown error or a kind without a loader included, has to be absorbed inside
    // the step. If one escaped, the jobs behind it would never run and the wait would not end.
    while (manager->load_step()) {
    }
    EXPECT_TRUE(manager->is_wait_done());
    EXPECT_TRUE(manager->is_group_loaded("town"));
    EXPECT_TRUE(manager->is_cached(key("house")));
    for (const std::string& failed :
         {key("missing_gone"), key("throw_broken"), std::string("later_f?_tree_o?_")}) {
        EXPECT_FALSE(manager->is_cached(failed)) << failed;
        // A failed preload is only marked as failed and not cached, so a later load() still
        // reaches the loader.
        EXPECT_TRUE(manager->has_failed(failed)) << failed;
    }

    manager->register_loader("later", loader);
    manager->push_group("town");
    const boost::shared_ptr<Resource> tree = manager->load("later", "tree", "");
    ASSERT_TRUE(tree);
    EXPECT_FALSE(tree->is_empty());
    EXPECT_TRUE(manager->load("fake", "missing_gone", "")->is_empty());
    // Once by the preload and once by the direct load above, which the failed mark did not stop.
    EXPECT_EQ(loader->calls("missing_gone"), 2);
    manager->pop_group();
    manager->save_state();
    manager->shutdown();

    StateFileContent content;
    std::string error;
    ASSERT_TRUE(orvel::resources::read_state_file(read(state), 0, content, error)) << error;
    std::vector<std::string> kept;
    for (const GroupResourceDesc& desc : content.groups.at("town")->descriptors())
        kept.push_back(desc.key);
    // Descriptors come in key order, "fake" before "later". The tree is kept because its second
    // try succeeded; "throw_broken" is dropped although nobody asked for it again.
    EXPECT_EQ(kept, (std::vector<std::string>{key("house"), "later_f?_tree_o?_"}));
}

TEST_F(GrmStateTest, StatisticsAndExitReportTexts)
{
    auto manager = make(0);
    // The exit report uses two channels, one for the held resources and an unnamed one for the
    // totals per class; their texts are joined before the checks below.
    orvel::LogCapture exit_report("resources");
    orvel::LogCapture class_totals("");
    manager->start((root / "grm.dat").string(), "", 0);
    manager->push_group("stats menu");
    // This pointer has to live past shutdown(): the cache's reference and this one make the "ref
    // counter: 2" expected in the report. The fake reads its size, 10, from the digits in the
    // path.
    boost::shared_ptr<Resource> held = manager->load("fake", "size10held", "");
    manager->load("fake", "size0free", "");
    manager->load("fake", "missing", "");
    manager->pop_group();
    // The statistics' line per resource stays out of the log by default...
    orvel::LogCapture statistics(orvel::resources::statistics_log_channel_name);
    manager->write_statistics();
    EXPECT_EQ(statistics.text(), "");
    // ...and comes on its own channel once the level file opens it.
    std::istringstream levels("[grm_statistics]\ninfo = +*\n");
    orvel::apply_log_levels(levels);
    manager->write_statistics();
    // The filter belongs to the whole process, so the channel is closed again for the tests that
    // run after this one. What was captured so far stays in the capture.
    orvel::log_filter(orvel::resources::statistics_log_channel_name)
        ->disable_from(orvel::log_infos, orvel::resources::statistics_log_level);
    manager->shutdown();
    const std::string stats = statistics.text();
    EXPECT_NE(stats.find("stats menu\n"), std::string::npos) << stats;
    EXPECT_NE(stats.find("  fake: size10held, delay:0, load_time: 1, mem: 10\n"), std::string::npos);
    // A resource that weighs nothing gets no "mem" part in its line.
    EXPECT_NE(stats.find("  fake: size0free, delay:0, load_time: 1\n"), std::string::npos);
    EXPECT_EQ(stats.find("  fake: missing"), std::string::npos);
    const std::string log = exit_report.text() + class_totals.text();
    EXPECT_NE(log.find("size10held ref counter: 2, size: 10\n"), std::string::npos);
    // Only the cache refers to this one, and the report names just the resources still held
    // elsewhere.
    EXPECT_EQ(log.find("size0free ref counter"), std::string::npos);
    // The total covers what is cached, not just what the group keeps: 10 for the held resource, 0
    // for the free one, and 1000 for "missing", the fake's default size, although it is empty and
    // has no statistics line.
    EXPECT_NE(log.find("grm_test::SizedResource:1010\n"), std::string::npos);
}

} // namespace
