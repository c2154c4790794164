// Saving and loading a game against plain file writes (flushed to the disk,
// as a save is) and reads of the same bytes, and the condition evaluator
// against the same conditions evaluated pre-parsed (no property lookups).

#include "BenchCommon.h"

#include "game/logic/ActionLanguage.h"
#include "game/logic/ActionScene.h"
#include "game/core/BaseGame.h"
#include "game/core/BaseScene.h"
#include "game/logic/StreamFiles.h"
#include "orvel/FStream.h"
#include "orvel/Factory.h"
#include "orvel/IStream.h"
#include "orvel/OStream.h"
#include "properties/PropertyManagerSelecter.h"
#include "win/type_names.h"

#include <boost/make_shared.hpp>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <vector>

namespace fs = std::filesystem;
using namespace orvel::kiln_game;

namespace {

// A small scene object with a string, two floats and an integer as its saved state. write() and
// read() must handle the same fields in the same order, since nothing in these calls labels a
// field.
class BenchObject : public logic::BaseSceneObject
{
public:
    void write(orvel::io::OStream& s) const override
    {
        // A leading version number, always 0 here; read() has to consume it before the name even
        // though it does not use the value.
        s.write_raw32(std::int32_t{0});
        s.write_string(name);
        s.write_float(x);
        s.write_float(y);
        s.write_raw32(state);
    }
    void read(orvel::io::IStream& s) override
    {
        std::int32_t version = 0;
        s.read_raw32(version);
        s.read_string(name);
        s.read_float(x);
        s.read_float(y);
        s.read_raw32(state);
    }
    std::string name;
    float x = 0;
    float y = 0;
    std::int32_t state = 0;
};

class BenchGame : public logic::BaseGame
{
};

// Each type is registered under the same text in both objects, so the strings of a pair must
// change together. They stand at namespace scope so that they are constructed before the
// benchmarks run.
platform::TypeNameRegistration<BenchObject> object_name("class bench::BenchObject");
orvel::Factory<BenchObject> object_factory("class bench::BenchObject");
platform::TypeNameRegistration<logic::BaseScene> scene_name("class orvel::kiln_game::logic::BaseScene");
orvel::Factory<logic::BaseScene> scene_factory("class orvel::kiln_game::logic::BaseScene");

// Times a full save and load of one scene with 2000 objects, then the same number of raw bytes
// written and read back.
void save_and_load_game(const fs::path& folder)
{
    const std::string path = (folder / "game.sav").string();
    auto game = boost::make_shared<BenchGame>();
    auto scene = boost::make_shared<logic::BaseScene>("town");
    for (int i = 0; i < 2000; ++i) {
        auto object = boost::make_shared<BenchObject>();
        // Names and values differ from object to object: number 1500 is object_1500 with x = 1500
        // and state = 1500, while y stays 0.
        object->name = "object_" + std::to_string(i);
        object->x = float(i);
        object->state = i;
        scene->add_object(object);
    }
    game->add_object(scene);

    auto save_and_load = [&] {
        logic::write_stream_file(path, [&](orvel::io::OStream& out) { game->write(out); });
        // Each load goes into a new game, so nothing from an earlier run is left in it.
        BenchGame back;
        orvel::io::IFStream in(path.c_str(), 1, 5);
        back.read(in);
        bench::keep(back.scenes().size());
    };
    // One untimed run creates the file, whose size then sets how many bytes the reference handles.
    save_and_load();
    const std::size_t bytes = fs::file_size(path);

    // The reference writes the same bytes as safely as a save must: they
    // reach the disk (fsync) before the file counts as written. The two run
    // in turn, since the disk's flush time changes over seconds and would
    // otherwise fall on one side only.
    std::vector<char> data(bytes, 'x');
    const std::string raw = (folder / "raw.bin").string();
    const auto [ours, reference] = bench::best_in_turn(save_and_load, [&] {
        std::FILE* out = std::fopen(raw.c_str(), "wb");
        std::fwrite(data.data(), 1, data.size(), out);
        // fsync only covers what the kernel already has, so stdio's own buffer must be flushed to
        // it first.
        std::fflush(out);
        ::fsync(::fileno(out));
        std::fclose(out);
        std::vector<char> back(bytes);
        std::FILE* in = std::fopen(raw.c_str(), "rb");
        bench::keep(std::fread(back.data(), 1, back.size(), in));
        std::fclose(in);
    }, 20);
    bench::report("save_load_game_2000_objects", ours, reference);
}

// Answers the evaluator's questions from plain members or constants, so that little of the
// measured time is spent in the scene. Its mark, money and item are picked to satisfy the three
// conditions tested below.
class BenchScene : public sun_vale::ActionScene
{
public:
    // Evaluating conditions has no need of the dispatcher; a call that did reach it would end the
    // benchmark with an exception.
    logic::ActionDispatcher& action_dispatcher() override { throw std::logic_error("unused"); }
    void add_delayed_entry(float, const NamedProperties&) override {}
    bool has_mark(const std::string& name) const override { return marks.count(name) != 0; }
    std::optional<float> hero_money() const override { return money; }
    std::optional<float> hero_skill(const std::string&) const override { return 0.0f; }
    std::optional<bool> inventory_contains(const std::string& item) const override
    {
        return items.count(item) != 0;
    }
    std::optional<bool> task_completed(const std::string&) const override { return false; }
    std::optional<bool> goods_recorded(const std::string&, const std::string&) const override { return false; }
    std::optional<bool> furniture_recorded(const std::string&, const std::string&) const override { return false; }
    std::optional<bool> skill_course_learned(const std::string&, const std::string&) const override { return false; }
    std::optional<bool> job_expert(const std::string&) const override { return false; }

    std::set<std::string> marks{"door"};
    float money = 50;
    std::set<std::string> items{"key"};
};

// Times 10,000 evaluations of three conditions held in an XML file against the same three tests on
// ready-made structs.
void evaluate_conditions(const fs::path& folder)
{
    const std::string file = (folder / "town.xml").string();
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the file is registered below.
    std::ofstream(file) << "<root><c conditions=\"have_mark; enough_money; item_in_inventory\">"
                           "<have_mark name=\"door\"/><enough_money value=\"20\"/>"
                           "<item_in_inventory name=\"key\"/></c></root>";
    auto selecter = boost::shared_ptr<orvel::kiln::PropertyManagerSelecter>(new orvel::kiln::PropertyManagerSelecter);
    // check_conditions gets only the record and the scene, so the selecter is installed globally
    // before the first call and taken out again at the end.
    orvel::kiln::PropertyManagerSelecter::set_instance(selecter);
    selecter->register_property_manager("town", file);
    selecter->close_files();

    NamedProperties record("open_screen");
    // The record lists the condition names, while their parameters stand in the XML. The id must
    // match the one registered above, and root/c is the path of the element holding the three
    // children.
    record.set_value("conditions", std::string("have_mark; enough_money; item_in_inventory"));
    record.set_value("conditions_prop_base", std::string("root/c"));
    record.set_value("property_manager_id", std::string("town"));
    BenchScene scene;
    int held = 0;
    const double ours = bench::best_seconds([&] {
        // All three conditions hold, so neither side can stop early, and each pass adds 10,000 to
        // held.
        for (int i = 0; i < 10000; ++i)
            held += sun_vale::check_conditions(record, &scene);
    });

    // The same three conditions, parsed once.
    struct Parsed
    {
        // Selects the test: 0 looks for a mark, 1 compares money with value, and 2 looks for an
        // item. The flag is the expected answer for marks and items and is not read for money.
        int kind;
        std::string text;
        float value;
        bool flag;
    };
    const std::vector<Parsed> parsed = {{0, "door", 0, true}, {1, "", 20, true}, {2, "key", 0, true}};
    const double reference = bench::best_seconds([&] {
        for (int i = 0; i < 10000; ++i) {
            bool all = true;
            for (const Parsed& c : parsed) {
                // Money passes at 50 >= 20. An absent amount would count as -1 and fail, and an
                // absent inventory answer counts as not having the item.
                const bool ok = c.kind == 0   ? scene.has_mark(c.text) == c.flag
                                : c.kind == 1 ? scene.hero_money().value_or(-1) >= c.value
                                              : scene.inventory_contains(c.text).value_or(false) == c.flag;
                if (!ok) {
                    all = false;
                    break;
                }
            }
            held += all;
        }
    });
    // Both loops add to held, and using it here keeps the compiler from discarding their results.
    bench::keep(held);
    bench::report("check_conditions_10000_three", ours, reference);
    orvel::kiln::PropertyManagerSelecter::set_instance({});
}

} // namespace

int main()
{
    const fs::path folder = fs::temp_directory_path() / "bench_game_logic";
    // An existing folder is accepted, so leftovers from an interrupted run do not stop the next
    // one; the files in it are simply rewritten.
    fs::create_directories(folder);
    save_and_load_game(folder);
    evaluate_conditions(folder);
    // Runs last because both benchmarks keep their files in this folder.
    fs::remove_all(folder);
    return 0;
}
