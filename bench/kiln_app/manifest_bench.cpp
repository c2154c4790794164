// Reading a 5 MB resource manifest into records, next to pugixml parsing
// the same file into its tree (both from the file on disk).

#include "kiln/app/ResourceManager.h"
#include "kiln/base/XMLParser.h"

#include "BenchCommon.h"

#include <pugixml.hpp>

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

// Generates the manifest text in memory, writes it once to a file named after the process id, and
// times three readers of that path. The pugixml time is the common reference for both reports.
int main()
{
    const std::string path = "/tmp/bench_manifest_" + std::to_string(::getpid()) + ".xml";
    std::string text = "<?xml version=\"1.0\"?>\n<ResourceManifest>\n";
    int group = 0;
    int count = 0;
    // The size is tested between groups only, so the text may pass 5 MiB by up to one group. A
    // group holds 100 images, 25 sounds (i = 0, 4 ... 96) and 10 fonts (i = 0, 10 ... 90), 135
    // records together.
    while (text.size() < 5u * 1024u * 1024u) {
        text += "  <Resources id=\"Group" + std::to_string(group++) + "\">\n";
        text += "    <SetDefaults path=\"images/group\" idprefix=\"IMAGE_\"/>\n";
        // count runs on from group to group while i restarts, so ids stay unique: the second group
        // begins with PIC100.
        for (int i = 0; i < 100; ++i, ++count) {
            const std::string n = std::to_string(count);
            text += "    <Image id=\"PIC" + n + "\" path=\"pic" + n +
                    ".png\" rows=\"2\" cols=\"4\" anim=\"loop\" framedelay=\"50\" alphacolor=\"ffffff\"/>\n";
            if (i % 4 == 0)
                text += "    <Sound id=\"SND" + n + "\" path=\"sounds/snd" + n + ".ogg\" volume=\"0.5\"/>\n";
            if (i % 10 == 0)
                text +=
                    "    <Font id=\"FNT" + n + "\" path=\"fonts/f" + n + ".txt\" tags=\"bold, small\"/>\n";
        }
        text += "  </Resources>\n";
    }
    text += "</ResourceManifest>\n";
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before a reader opens it.
    std::ofstream(path, std::ios::binary) << text;

    size_t records = 0;
    const double ours = bench::best_seconds([&] {
        // A new manager for each round keeps the records of one load out of the next. A failed
        // load is printed, but its time still counts.
        Kiln::ResourceManager manager(nullptr);
        if (!manager.LoadManifest(path))
            std::fprintf(stderr, "%s\n", manager.ErrorText().c_str());
        // Set by each round and printed after the timing, so the figure shown comes from the last
        // one.
        records = size_t(manager.CountGroupResources(""));
        bench::keep(records);
    });
    const double reference = bench::best_seconds([&] {
        pugi::xml_document document;
        pugi::xml_parse_result result = document.load_file(path.c_str());
        bench::keep(result);
    });
    // The share of the framework's XML tokenizer in the manifest reading.
    const double tokenizer = bench::best_seconds([&] {
        Kiln::XMLParser parser;
        parser.OpenFile(path);
        Kiln::ParsedXMLElement element;
        size_t elements = 0;
        // One element object is reused for the whole file, and counting gives the loop a result to
        // keep.
        while (parser.ReadNextElement(element))
            ++elements;
        bench::keep(elements);
    });
    std::printf("manifest of %zu bytes, %zu records\n", text.size(), records);
    bench::report("manifest_5mb_vs_pugixml", ours, reference);
    bench::report("manifest_5mb_tokenizer_only_vs_pugixml", tokenizer, reference);
    std::remove(path.c_str());
    return 0;
}
