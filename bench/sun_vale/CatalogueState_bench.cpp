// Writing and reading back the saved state of every catalogue of a scene
// holding 500 records each (owned and worn clothes with colours, pets, stock,
// viewing counts, owned furniture, selected foods, the day's discount), next
// to fwrite and fread of the same bytes through a temporary file.

#include "BenchCommon.h"
#include "SunValeBenchCases.h"

#include "orvel/IStream.h"
#include "orvel/OStream.h"
#include "sun_vale/catalogues/CatalogueIo.h"
#include "sun_vale/catalogues/ClothingsSceneObject.h"
#include "sun_vale/catalogues/DiscountsSceneObject.h"
#include "sun_vale/catalogues/FoodsSceneObject.h"
#include "sun_vale/catalogues/FurnituresSceneObject.h"
#include "sun_vale/catalogues/PetsSceneObject.h"
#include "sun_vale/catalogues/PerformanceViewedAction.h"
#include "sun_vale/catalogues/SVPerformancesSceneObject.h"
#include "sun_vale/catalogues/SuperMarketSceneObject.h"

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace orvel::kiln_game::sun_vale;

// Saves seven catalogues into a memory buffer, reads them back into new ones and keeps the bytes
// for the file comparison. StateCatalogues owns the catalogues and fixes the order in which they
// are visited; fill gives them their records before the timing. The write and read run has to come
// first, because the reference takes both its data and its buffer size from the bytes it leaves
// behind.
constexpr int state_records = 500;

std::string state_name(const char* prefix, int i)
{
    return prefix + std::to_string(i);
}

struct StateCatalogues
{
    ClothingsSceneObject clothings;
    PetsSceneObject pets;
    SuperMarketSceneObject super_market;
    SVPerformancesSceneObject performances;
    DiscountsSceneObject discounts;
    FoodsSceneObject foods;
    FurnituresSceneObject furnitures;

    // Writing and reading both pass through this one order, which keeps the blocks in step: each
    // catalogue reads from where the one before it stopped. A new catalogue needs a line here to
    // be saved at all.
    template <class Fn> void each(Fn&& fn)
    {
        fn(clothings);
        fn(pets);
        fn(super_market);
        fn(performances);
        fn(discounts);
        fn(foods);
        fn(furnitures);
    }
};

void fill(StateCatalogues& state)
{
    StringSetMap pets;
    for (int i = 0; i < state_records; ++i) {
        // Spreads the items over ten groups of 50, so item17 goes to group7.
        const std::string group = state_name("group", i % 10);
        const std::string item = state_name("item", i);
        state.clothings.set_owned(group, item,
                                  {SubjectColor(0.1f, 0.2f, 0.3f), SubjectColor(0.4f, 0.5f, 0.6f)});
        pets[group].insert(item);
        state.super_market.stock[group][item] = i;
        state.performances.on_action(PerformanceViewedAction(group, item));
        // Keyed the other way round from the stock and furniture: the item is the key and the
        // group is its value.
        state.foods.selected_items[item] = group;
        state.furnitures.owned_items[group].insert(item);
    }
    // The pets keep their owned set private: it arrives as a saved block does.
    std::stringbuf buffer;
    {
        // The inner block ends the output stream before the input stream is opened on the same
        // buffer.
        orvel::io::OStream out(&buffer);
        out.write_header();
        // These three writes stand in for a catalogue's own write, so their order and the version
        // must stay in line with what PetsSceneObject reads.
        write_catalogue_header(out, PetsSceneObject::io_version);
        write_set_map(out, pets);
        SubjectImage().write(out);
    }
    orvel::io::IStream in(&buffer);
    in.read_header();
    state.pets.read(in);
    state.discounts.enabled = true;
    state.discounts.subscribed_until = 12;
}

} // namespace

void bench_catalogue_state()
{
    StateCatalogues source;
    fill(source);
    std::string bytes;
    std::size_t read_back = 0;
    const double ours = bench::best_seconds([&] {
        std::stringbuf buffer;
        {
            orvel::io::OStream out(&buffer);
            out.write_header();
            source.each([&](auto& catalogue) { catalogue.write(out); });
        }
        bytes = buffer.str();
        // A new target in each run keeps records from an earlier read out of the check.
        StateCatalogues target;
        orvel::io::IStream in(&buffer);
        in.read_header();
        target.each([&](auto& catalogue) { catalogue.read(in); });
        // The stock size counts its groups, ten here, and not the 500 items in them. The last term
        // adds 1 only if the stream is still good after the final catalogue.
        read_back = target.clothings.owned_count("group3") + target.super_market.stock.size() +
                    target.pets.owned_pets().size() + (in.good() ? 1 : 0);
    });
    std::vector<char> copy(bytes.size());
    std::size_t moved = 0;
    const double reference = bench::best_seconds([&] {
        std::FILE* file = std::tmpfile();
        if (!file)
            return;
        moved = std::fwrite(bytes.data(), 1, bytes.size(), file);
        // Goes back to the start for the read. C also requires a reposition or flush between
        // writing and reading on the same stream.
        std::rewind(file);
        moved += std::fread(copy.data(), 1, copy.size(), file);
        std::fclose(file);
    });
    bench::keep(read_back);
    bench::keep(moved);
    std::printf("catalogue state: %zu bytes, %zu checks read back\n", bytes.size(), read_back);
    bench::report("catalogue_state_write_read_500", ours, reference);
}

namespace {

const sun_vale_bench::SunValeBenchCase catalogue_state_case("catalogue_state_write_read_500",
                                                            &bench_catalogue_state);

} // namespace
