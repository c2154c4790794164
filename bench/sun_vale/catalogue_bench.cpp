// Activating a catalogue of 50 groups x 100 records x 10 keys from a scene's
// property file and rebuilding all its groups after a "groups" edit, next to
// pugixml parsing the same XML text.

#include "BenchCommon.h"

#include "properties/KilnPropertyHolder.h"
#include "properties/PropertyManagerSelecter.h"
#include "sun_vale/catalogues/SpellsSceneObject.h"
#include "sun_vale/scene/Scene.h"

#include <boost/make_shared.hpp>
#include <pugixml.hpp>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

using namespace orvel::kiln_game;

namespace {

// With catalogue_records and the ten attributes written per record, this gives the 50x100x10 of
// the reported case name; change either number and that name has to follow.
constexpr int catalogue_groups = 50;
constexpr int catalogue_records = 100;

// Returns the whole XML document and hands the bare group list back through groups_text, so that
// the caller can write the same list again with a small change. The list reads "g0; g1; ... g49":
// the separator goes before each name but the first, so none trails.
std::string catalogue_xml(std::string& groups_text)
{
    std::string xml = "<root><scenes><bench><spells groups=\"";
    std::string groups;
    for (int g = 0; g < catalogue_groups; ++g)
        groups += (g ? "; g" : "g") + std::to_string(g);
    groups_text = groups;
    xml += groups + "\">";
    for (int g = 0; g < catalogue_groups; ++g) {
        std::string records;
        for (int r = 0; r < catalogue_records; ++r)
            records += (r ? "; s" : "s") + std::to_string(r);
        // Record names repeat from group to group: each group lists and holds its own s0 to s99.
        xml += "<g" + std::to_string(g) + " spells=\"" + records + "\">";
        for (int r = 0; r < catalogue_records; ++r)
            xml += "<s" + std::to_string(r) +
                   " price=\"12\" learn_time=\"3\" learn_units=\"40\" use_time=\"1\" use_units=\"4\""
                   " spend_magic_units=\"2\" spend_morale=\"1\" quest_required=\"q\" max_usage=\"3\" "
                   "icon=\"i\"/>";
        xml += "</g" + std::to_string(g) + ">";
    }
    return xml + "</spells></bench></scenes></root>";
}

} // namespace

void bench_catalogue_activation()
{
    std::string groups;
    const std::string xml = catalogue_xml(groups);
    const std::string file =
        (std::filesystem::temp_directory_path() / "bench_sun_vale_catalogue.xml").string();
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before it is registered below.
    std::ofstream(file, std::ios::binary) << xml;
    auto selecter =
        boost::shared_ptr<orvel::kiln::PropertyManagerSelecter>(new orvel::kiln::PropertyManagerSelecter);
    orvel::kiln::PropertyManagerSelecter::set_instance(selecter);
    selecter->register_property_manager("bench", file);

    sun_vale::Scene scene("bench");
    auto spells = boost::make_shared<sun_vale::SpellsSceneObject>();
    scene.add_object(spells);
    unsigned records = 0;
    // Lives outside the timed lambda so that it flips from run to run: the first run writes the
    // list ending in "g49;", the second in "g49", and each write differs from the text before it.
    bool trailing = false;
    const double ours = bench::best_seconds([&] {
        spells->activate();
        // The same groups under a different text: every group is rebuilt.
        trailing = !trailing;
        orvel::kiln::KilnPropertyHolder("root/scenes/bench/spells", "bench")
            .write("groups", groups + (trailing ? ";" : ""));
        // Restarted in each run, so the printed figure is one run's count and not a sum over the
        // runs.
        records = 0;
        for (const std::string& group : spells->group_names())
            records += spells->group_item_count(group);
        spells->deactivate();
    });
    std::size_t nodes = 0;
    const double reference = bench::best_seconds([&] {
        // Parsed from the string in memory, so the reference time holds no file reading; building
        // and freeing the document are both inside it.
        pugi::xml_document document;
        document.load_buffer(xml.data(), xml.size());
        nodes = 0;
        // Adds one per record that has attributes, not one per attribute: 50 x 100 = 5000.
        for (pugi::xml_node group :
             document.child("root").child("scenes").child("bench").child("spells").children())
            for (pugi::xml_node record : group.children())
                nodes += std::distance(record.attributes_begin(), record.attributes_end()) > 0 ? 1 : 0;
    });
    bench::keep(records);
    bench::keep(nodes);
    std::printf("records: ours %u, reference %zu\n", records, nodes);
    bench::report("catalogue_activate_50x100x10", ours, reference);
    scene.remove_object(spells.get());
    // The instance is shared by the process, and main runs further cases after this one.
    orvel::kiln::PropertyManagerSelecter::set_instance({});
    std::filesystem::remove(file);
}
