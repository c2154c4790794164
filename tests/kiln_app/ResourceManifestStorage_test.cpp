// A large manifest read into records kept in the manager's record storage:
// every record must hold exactly what the tokenizer's general reading of its
// element gives (attributes, path, group, order, converted values), across
// many storage blocks and a value larger than any block, and a record that
// failed must not disturb the ones kept.

#include "kiln/app/ManifestValues.h"
#include "kiln/app/ResourceManager.h"
#include "kiln/base/StringFunctions.h"
#include "kiln/base/XMLParser.h"

#include "TestFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Kiln::ResourceManager;

// One record as the tests expect it. The std::map keeps the attributes in ascending name order,
// and the first test relies on that order when it walks a stored record's attributes by index.
struct StorageElement
{
    std::string kind;
    std::string group;
    std::map<std::wstring, std::wstring> attributes;
};

// The manifest's records as the tokenizer reads them, element by element.
std::vector<StorageElement> storage_read_elements(const std::string& file)
{
    std::vector<StorageElement> elements;
    Kiln::XMLParser parser;
    EXPECT_TRUE(parser.OpenFile(file));
    Kiln::ParsedXMLElement element;
    // Carried from one Resources element to the records after it. Closing tags are skipped above,
    // so it holds its value until the next Resources element opens.
    std::string group;
    while (parser.ReadNextElement(element)) {
        if (element.type != Kiln::ParsedXMLElement::TYPE_START)
            continue;
        const std::string name = Kiln::NarrowString(element.value);
        // at throws when the id is missing, so this reader suits only manifests that name each
        // group, as storage_manifest does.
        if (name == "Resources")
            group = Kiln::NarrowString(element.attributes.at(L"id"));
        else if (name == "Image" || name == "Sound" || name == "Font")
            elements.push_back({name, group, element.attributes});
    }
    // Leaving the loop does not tell the end of the text from a fault in it. Without this check a
    // list cut short could pass for the whole manifest.
    EXPECT_FALSE(parser.HasFailed());
    return elements;
}

// Writes the given number of records, five shapes in turn, then 60 more in a last group. That
// makes records + 60 elements to keep, so 2000 gives 2060. The optional repeat at the end takes
// the identifier of record 0, so it needs at least one record to clash with.
std::string storage_manifest(int records, bool duplicate_at_end)
{
    std::string text = "<ResourceManifest>\n";
    for (int i = 0; i < records; ++i) {
        // Starts a group at every 150th record and closes the one before, except at i = 0 where
        // none is open. For 2000 records that gives G0 to G13, the last with 50 records.
        if (i % 150 == 0)
            text += (i ? "</Resources>\n" : "") + std::string("<Resources id=\"G") + std::to_string(i / 150) +
                    "\">\n";
        const std::string n = std::to_string(i);
        switch (i % 5) {
        case 0:
            // The values put leading zeros, mixed case and a hex prefix before the conversions: i
            // = 0 gives rows 0, cols 00, anim none and alphacolor 0x12, while i = 5 gives rows 5,
            // cols 01, anim Loop and ff00ff. The name made of extra and the number occurs in no
            // other record, so these records never share a full set of names.
            text += "<Image id=\"I" + n + "\" path=\"pic" + n + ".png\" rows=\"" + std::to_string(i % 7) +
                    "\" cols=\"0" + std::to_string(i % 4) + "\" anim=\"" + (i % 2 ? "Loop" : "none") +
                    "\" alphacolor=\"" + (i % 3 ? "ff00ff" : "0x12") + "\" extra" + n + "=\"x\"/>\n";
            break;
        case 1:
            // The space and the minus sign make the conversion of pan deal with both: record 1
            // carries a space followed by -1.
            text += "<Sound id=\"S" + n + "\" path=\"s" + n + ".ogg\" pan=\" -" + n + "\" volume=\"0.5\"/>\n";
            break;
        case 2:
            text += "<Font id=\"F" + n + "\" path=\"f" + n + ".txt\" tags=\"a, b\" image=\"i.png\"/>\n";
            break;
        // The note is i % 97 characters long, so record 3 has three and record 388, a multiple of
        // 97, has an empty one. Record 903 lands in this case because 903 % 5 is 3.
        case 3:
            // Attributes of every length, one of them larger than any storage block.
            text += "<Image id=\"L" + n + "\" path=\"deep/folder/long_" + n + ".png\" note=\"" +
                    std::string(size_t(i == 903 ? 300000 : i % 97), 'v') + "\"/>\n";
            break;
        default:
            // Without an id the identifier comes from the path less its extension: stem4.png
            // becomes stem4.
            text += "<Image path=\"stem" + n + ".png\"/>\n";
            break;
        }
    }
    // Neighbours whose names differ in one character only, in the last, the
    // first or the middle name, or in the number of names: no record may take
    // another's names.
    text += "</Resources>\n<Resources id=\"Twins\">\n";
    // The list is run through ten times, so its last entry, with a fourth name z, is followed by
    // the first, which has the same names without z. The entry with pbth writes it before path, so
    // its document order is not the sorted order.
    const char* twins[] = {"a=\"1\" path=\"t.png\" tagx=\"2\"",
                           "a=\"1\" path=\"t.png\" tagy=\"2\"",
                           "b=\"1\" path=\"t.png\" tagy=\"2\"",
                           "b=\"1\" pbth=\"t\" path=\"t.png\"",
                           "a=\"1\" path=\"t.png\"",
                           "a=\"1\" path=\"t.png\" tagx=\"2\" z=\"\""};
    for (int i = 0; i < 60; ++i)
        text += "<Image id=\"T" + std::to_string(i) + "\" " + twins[i % 6] + "/>\n";
    // The repeat has to come last: loading ends at the refused record, and the test of refusal
    // counts on all the others being stored by then.
    if (duplicate_at_end)
        text += "<Image id=\"I0\" path=\"again.png\" rows=\"9\"/>\n";
    text += "</Resources>\n</ResourceManifest>\n";
    return text;
}

class ResourceManifestStorageTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The process id keeps test programs that run at the same time out of each other's folder.
        // Tests within one process run one after another and may share the name.
        folder = fs::temp_directory_path() / ("kiln_manifest_storage_" + std::to_string(::getpid()));
        fs::create_directories(folder);
    }
    void TearDown() override { fs::remove_all(folder); }

    fs::path folder;
};

TEST_F(ResourceManifestStorageTest, RecordsHoldWhatTheTokenizerRead)
{
    const std::string file = (folder / "big.xml").string();
    test_files::write_file(file, storage_manifest(2000, false));
    const std::vector<StorageElement> elements = storage_read_elements(file);
    ASSERT_EQ(elements.size(), 2060u);

    ResourceManager manager(nullptr);
    ASSERT_TRUE(manager.LoadManifest(file)) << manager.ErrorText();
    // An empty group name counts the records of all groups together.
    EXPECT_EQ(manager.CountGroupResources(""), 2060);

    std::map<std::string, int> per_group;
    for (const StorageElement& element : elements) {
        const auto id_at = element.attributes.find(L"id");
        const std::string path = Kiln::NarrowString(element.attributes.at(L"path"));
        // Only the stem records lack an id. Their paths have no folder, so cutting at the last dot
        // is enough to get the expected identifier here.
        const std::string id = id_at != element.attributes.end() ? Kiln::NarrowString(id_at->second)
                                                                 : path.substr(0, path.rfind('.'));
        // Each kind has a map of its own, and the casts to ImageRes and SoundRes further down are
        // valid only because the record was taken from the map of its kind.
        const ResourceManager::ResMap& map = element.kind == "Image"   ? manager.ImageMap()
                                             : element.kind == "Sound" ? manager.SoundMap()
                                                                       : manager.FontMap();
        auto found = map.find(id);
        ASSERT_NE(found, map.end()) << id;
        const ResourceManager::BaseRes* res = found->second;
        EXPECT_EQ(res->mId, id);
        EXPECT_EQ(res->mPath, path);
        EXPECT_EQ(res->mResGroup, element.group);
        ++per_group[element.group];

        // This must stop the test on a mismatch, since the loop below reads the record by index
        // and would run past its attributes if it had fewer.
        ASSERT_EQ(res->mXMLAttributes.size(), element.attributes.size()) << id;
        // The index moves along with the std::map, so a record must list its attributes in
        // ascending name order. The last check in the loop covers the lookup by name as well.
        size_t i = 0;
        for (const auto& [name, value] : element.attributes) {
            EXPECT_EQ(res->mXMLAttributes.name(i), name);
            EXPECT_EQ(res->mXMLAttributes.value(i), value) << id;
            EXPECT_EQ(res->mXMLAttributes.at(name), value);
            ++i;
        }
        // The converted values, against the general conversions of the text.
        auto text_of = [&](const wchar_t* name) {
            auto at = element.attributes.find(name);
            return at == element.attributes.end() ? std::string() : Kiln::NarrowString(at->second);
        };
        // Images that carry rows here also carry cols, alphacolor and anim. The others have no
        // text to convert and keep the defaults of the record, so they are left out.
        if (element.kind == "Image" && element.attributes.count(L"rows")) {
            auto* image = static_cast<const ResourceManager::ImageRes*>(res);
            EXPECT_EQ(image->mRows, Kiln::ManifestIntGeneral(text_of(L"rows")));
            EXPECT_EQ(image->mCols, Kiln::ManifestIntGeneral(text_of(L"cols")));
            EXPECT_EQ(image->mAlphaColor, Kiln::ManifestHexGeneral(text_of(L"alphacolor")));
            EXPECT_EQ(image->mAnimInfo.mAnimType, Kiln::ManifestAnimTypeGeneral(text_of(L"anim")));
        }
        if (element.kind == "Sound") {
            auto* sound = static_cast<const ResourceManager::SoundRes*>(res);
            EXPECT_EQ(sound->mPanning, Kiln::ManifestIntGeneral(text_of(L"pan")));
        }
    }
    for (const auto& [group, count] : per_group)
        EXPECT_EQ(manager.CountGroupResources(group), count) << group;
    // A fixed number is used because comparing with the tokenizer's list would not show a value
    // that both readings had cut short.
    ASSERT_EQ(manager.ImageMap().at("L903")->mXMLAttributes.at(L"note").size(), 300000u);
}

TEST_F(ResourceManifestStorageTest, ARefusedRecordLeavesTheKeptOnesAlone)
{
    const std::string file = (folder / "dup.xml").string();
    test_files::write_file(file, storage_manifest(400, true));
    ResourceManager manager(nullptr);
    EXPECT_FALSE(manager.LoadManifest(file));
    // rfind with position 0 finds a match only at the very start, so this tests the beginning of
    // the message and leaves open what follows it.
    EXPECT_EQ(manager.ErrorText().rfind("Resource already defined.", 0), 0u) << manager.ErrorText();
    const auto* first = static_cast<const ResourceManager::ImageRes*>(manager.ImageMap().at("I0"));
    EXPECT_EQ(first->mPath, "pic0.png");
    // Record 0 was written with rows 0 and the refused repeat with rows 9, so a 9 here would mean
    // that the repeat had written over the kept record.
    EXPECT_EQ(first->mRows, 0);
    EXPECT_EQ(first->mXMLAttributes.at(L"path"), L"pic0.png");
    // 400 numbered records and 60 twins; the refused one is not counted.
    EXPECT_EQ(manager.CountGroupResources(""), 460);
}

// The maps guess where each identifier goes from the one listed before it:
// whatever the order of the identifiers, each map must hold what plain
// insertions in document order give, and a taken identifier must be refused
// wherever it comes.
TEST_F(ResourceManifestStorageTest, IdentifiersInAnyOrderFillTheMapsAsPlainInsertions)
{
    std::vector<int> ascending(300);
    for (int i = 0; i < 300; ++i)
        ascending[size_t(i)] = i;
    std::vector<int> descending(ascending.rbegin(), ascending.rend());
    std::vector<int> shuffled = ascending;
    // A fixed seed gives the same shuffle on each run with the same library, so a failure can be
    // repeated.
    std::mt19937 random(38);
    std::shuffle(shuffled.begin(), shuffled.end(), random);
    std::vector<int> strided;
    // 7 and 300 have no common factor, so each number comes up exactly once: 0, 7, 14 and so on to
    // 294, then 1, 8 and onward.
    for (int i = 0; i < 300; ++i)
        strided.push_back((i * 7) % 300);
    const struct
    {
        const char* name;
        std::vector<int> numbers;
        // The position of a repeat of an earlier identifier, or -1.
        int repeat_at;
    } cases[] = {
        {"ascending", ascending, -1},
        {"descending", descending, -1},
        {"shuffled", shuffled, -1},
        {"strided", strided, -1},
        {"ascending, repeat", ascending, 150},
        {"shuffled, repeat", shuffled, 77},
        {"descending, repeat", descending, 299},
    };
    const char* const kinds[] = {"Image", "Sound", "Font"};
    for (const auto& c : cases) {
        std::string text = "<ResourceManifest>\n<Resources id=\"G\">\n";
        std::map<std::string, std::string> expected[3];
        bool refused = false;
        for (size_t i = 0; i < c.numbers.size(); ++i) {
            // Kinds in turn, so that each map sees every third identifier.
            const size_t kind = size_t(c.numbers[i]) % 3;
            std::string id = "R" + std::to_string(c.numbers[i]);
            // The position must be at least 3. In the ascending case position 150 takes R147
            // instead of R150; both numbers are multiples of 3, so the repeat meets the earlier
            // one in the image map.
            if (int(i) == c.repeat_at)
                id = "R" + std::to_string(c.numbers[i - 3]);
            const std::string path = "p" + std::to_string(i) + ".x";
            text += std::string("<") + kinds[kind] + " id=\"" + id + "\" path=\"" + path + "\"/>\n";
            // The plain insertion decides what counts as taken, and that is judged within one kind
            // only. After a refusal nothing more is expected, because loading stops there, though
            // the later elements are still written to the file. Ascending with a repeat at 150
            // thus leaves 150 records, 50 in each map.
            if (!refused && !expected[kind].emplace(id, path).second)
                refused = true;
        }
        text += "</Resources>\n</ResourceManifest>\n";
        const std::string file = (folder / "order.xml").string();
        test_files::write_file(file, text);
        ResourceManager manager(nullptr);
        EXPECT_EQ(manager.LoadManifest(file), !refused) << c.name;
        if (refused) {
            EXPECT_EQ(manager.ErrorText().rfind("Resource already defined.", 0), 0u) << c.name;
        }
        // In the same order as kinds and expected, since one index is used for all three.
        const ResourceManager::ResMap* maps[] = {&manager.ImageMap(), &manager.SoundMap(),
                                                 &manager.FontMap()};
        for (size_t kind = 0; kind < 3; ++kind) {
            // Copied into a std::map so that contents can be compared whole. The path holds the
            // position in the document, so it also shows which element a record came from.
            std::map<std::string, std::string> got;
            for (const auto& [id, record] : *maps[kind]) {
                EXPECT_EQ(record->mId, id) << c.name;
                got.emplace(id, record->mPath);
            }
            EXPECT_EQ(got, expected[kind]) << c.name << " " << kinds[kind];
        }
    }
}

// Paths and identifiers of plain ASCII are narrowed straight into the
// record; every other takes the general conversion. Each must give what the
// default folder and prefix joined with the general conversion give (a text
// the code page lacks narrows to nothing, so its path is refused).
TEST_F(ResourceManifestStorageTest, PathsAndIdentifiersNarrowAsTheGeneralConversion)
{
    // Each case gives its text twice: as UTF-8 bytes for the file, and as wide characters from
    // which the expected result is worked out. Among the long cases, 15 letters put U+0080 in
    // sixteenth place, and 16 letters put the Cyrillic letter in seventeenth.
    const struct
    {
        const char* name;
        std::string path;
        std::string id;
        std::wstring wide_path;
        std::wstring wide_id;
    } cases[] = {
        {"ascii", "pic.png", "A", L"pic.png", L"A"},
        {"latin path", "caf\xC3\xA9.png", "B", L"caf\u00E9.png", L"B"},
        {"latin id", "b.png", "\xC3\xA9t\xC3\xA9", L"b.png", L"\u00E9t\u00E9"},
        {"program", "!program", "C", L"!program", L"C"},
        {"absolute", "!abs/x.png", "D", L"!abs/x.png", L"D"},
        {"cyrillic path", "\xD0\x96.png", "E", L"\u0416.png", L"E"},
        {"cyrillic id", "e.png", "\xD0\x96", L"e.png", L"\u0416"},
        {"bang only", "!", "F", L"!", L"F"},
        // Past the characters the ASCII test takes at once, and at its edge.
        {"long latin path", "abcdefghijklmnopqrstuvwxyz_\xC3\xA9.png", "G",
         L"abcdefghijklmnopqrstuvwxyz_\u00E9.png", L"G"},
        {"long cyrillic id", "g.png", "abcdefghijklmnop\xD0\x96", L"g.png", L"abcdefghijklmnop\u0416"},
        {"first of the upper half", "abcdefghijklmno\xC2\x80.png", "H", L"abcdefghijklmno\u0080.png", L"H"},
        {"long ascii", "abcdefghijklmnopqrstuvwxyz0123456789/x.png", "abcdefghijklmnopqrstuvwxyz",
         L"abcdefghijklmnopqrstuvwxyz0123456789/x.png", L"abcdefghijklmnopqrstuvwxyz"},
    };
    for (const auto& c : cases) {
        const std::string file = (folder / "narrow.xml").string();
        // The leading bytes are the UTF-8 byte order mark. The default folder has no slash at its
        // end, so the manager has to add one when it joins the path.
        test_files::write_file(file, "\xEF\xBB\xBF<ResourceManifest><Resources id=\"G\">"
                                     "<SetDefaults path=\"images/dir\" idprefix=\"IMG_\"/>"
                                     "<Image id=\"" +
                                         c.id + "\" path=\"" + c.path +
                                         "\"/></Resources></ResourceManifest>");
        const std::string path = Kiln::NarrowString(c.wide_path);
        // The prefix is added after narrowing, so an id that narrows to nothing leaves IMG_ alone,
        // and such a record is still accepted.
        const std::string id = "IMG_" + Kiln::NarrowString(c.wide_id);
        ResourceManager manager(nullptr);
        EXPECT_EQ(manager.LoadManifest(file), !path.empty()) << c.name << ": " << manager.ErrorText();
        if (path.empty()) {
            EXPECT_EQ(manager.ErrorText().rfind("No path specified.", 0), 0u) << c.name;
            continue;
        }
        // Stops the test before begin is dereferenced on an empty map.
        ASSERT_EQ(manager.ImageMap().size(), 1u) << c.name;
        const auto& [key, record] = *manager.ImageMap().begin();
        EXPECT_EQ(key, id) << c.name;
        EXPECT_EQ(record->mId, id) << c.name;
        // A path that starts with an exclamation mark is kept whole, without the default folder;
        // pic.png becomes images/dir/pic.png. The mark alone does not make a program image, only
        // the full text !program does.
        EXPECT_EQ(record->mPath, path[0] == '!' ? path : "images/dir/" + path) << c.name;
        EXPECT_EQ(record->mFromProgram, path == "!program") << c.name;
    }
}

} // namespace
