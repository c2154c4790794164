// The property files of both layers' content: each reads alike with the
// property manager's reader and the skin's tokenizer, so that the skin asks
// the document the manager parsed instead of reading the file again at
// every start, and that document gives every value a fresh read gives.

#include "sun_vale_content/SampleContentTown.h"

#include "tests/properties/TokenizerValues.h"
#include "properties/KilnPropertyManager.h"
#include "properties/ParsedPropertyFile.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

namespace fs = std::filesystem;

using props_test::tokenizer_values;

TEST(ContentPropertyFiles, TheSkinSharesTheDocumentsTheManagersParsed)
{
    const fs::path content = sun_vale_test::content_folder();
    const fs::path layer = content / sun_vale_test::layer_folder;
    for (const fs::path& file : {content / "xml/properties.xml", content / "xml_en/properties_en.xml",
                                 layer / "xml/properties.xml", layer / "xml_en/properties_en.xml"}) {
        orvel::kiln::KilnPropertyManager manager;
        manager.keep_parsed_file(true);
        manager.close();
        manager.load(file.string());
        ASSERT_TRUE(manager.parsed_file()) << file << " is read apart by the skin's tokenizer";
        const std::map<std::string, std::wstring> fresh = tokenizer_values(file.string());
        EXPECT_GT(fresh.size(), 100u) << file;
        EXPECT_EQ(manager.parsed_file()->values(), fresh) << file;
    }
}

} // namespace
