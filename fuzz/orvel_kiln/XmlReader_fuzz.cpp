// Feeds arbitrary bytes to the XML tokenizer, the node reader, the node
// writer and the configuration store, served from memory through the pack-archive interface as an
// archive entry would be.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <sstream>
#include <string>

#include "kiln/base/XMLParser.h"
#include "tests/kiln_base/MemoryPak.h"
#include "orvel/LogLevels.h"
#include "orvel_kiln/Config.h"
#include "orvel_kiln/XmlNodeReader.h"
#include "orvel_kiln/XmlWriter.h"

namespace {

kiln_test::MemoryPak& pak()
{
    static kiln_test::MemoryPak instance;
    return instance;
}

} // namespace

// The readers warn about every broken document; the log is not under test and
// would only slow the runs down.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    std::istringstream levels("[!]\n-*\n");
    orvel::apply_log_levels(levels);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    pak().data.assign(reinterpret_cast<const char*>(data), size);

    Kiln::XMLParser parser;
    parser.SetKeepComments(size > 0 && (data[0] & 1));
    if (parser.OpenFile("fuzz.xml")) {
        Kiln::ParsedXMLElement element;
        while (parser.ReadNextElement(element)) {
        }
    }

    orvel::kiln::xml::XmlNodeReader reader("fuzz.xml");
    std::ostringstream stream;
    for (const auto& node : reader.nodes())
        orvel::kiln::xml::write_node(stream, *node, 0, reader.encoding());

    orvel::kiln::Config store;
    store.load("fuzz.xml");
    bool found = false;
    for (const auto& [key, list] : store.elements())
        for (const auto& entry : list)
            store.find_attribute(key + "/@" + entry.first, found);
    return 0;
}
