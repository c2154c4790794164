// Feeds arbitrary bytes to the property file reader, served from memory
// through the pack-archive interface as an archive entry would be, and writes
// whatever it read back into a document; a rejected file must add no node.
// The written document is read again as the next start would read it: when
// it reads, it must give the same nodes and properties in the same order
// (a document that does not read is one the save refuses to put in place).

#include <cstdint>
#include <sstream>
#include <stdexcept>
#include <string>

#include "orvel/LogLevels.h"
#include "properties/KilnPropertyManager.h"
#include "properties/Properties.h"
#include "properties/Property.h"
#include "tests/kiln_base/MemoryPak.h"

namespace {

kiln_test::MemoryPak& pak()
{
    static kiln_test::MemoryPak instance;
    return instance;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    std::istringstream levels("[!]\n-*\n");
    orvel::apply_log_levels(levels);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    pak().data.assign(reinterpret_cast<const char*>(data), size);
    orvel::kiln::KilnPropertyManager manager;
    manager.close();
    try {
        manager.load("fuzz.xml");
    } catch (const std::runtime_error&) {
        if (!manager.registry().empty())
            __builtin_trap();
        return 0;
    }
    std::string text;
    try {
        text = manager.document_text();
    } catch (const std::length_error&) {
        return 0; // a tree the save refuses to write
    }
    if (text.size() < 3)
        __builtin_trap();

    pak().data = text;
    orvel::kiln::KilnPropertyManager again;
    again.close();
    try {
        again.load("fuzz.xml");
    } catch (const std::runtime_error&) {
        return 0;
    }
    const auto& before = manager.registry_unlocked();
    const auto& after = again.registry_unlocked();
    if (before.size() != after.size())
        __builtin_trap();
    for (auto first = before.begin(), second = after.begin(); first != before.end(); ++first, ++second) {
        if (first->first != second->first)
            __builtin_trap();
        const auto& written = first->second->properties_in_order();
        const auto& read = second->second->properties_in_order();
        if (written.size() != read.size())
            __builtin_trap();
        for (auto w = written.begin(), r = read.begin(); w != written.end(); ++w, ++r)
            if ((*w)->name() != (*r)->name() || (*w)->value() != (*r)->value())
                __builtin_trap();
    }
    return 0;
}
