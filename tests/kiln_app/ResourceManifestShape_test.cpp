// The manifest reader reads a record through what it knows of the record's
// shared names column (the values stored in the walk that matches the names,
// the attributes each kind reads found once per column). Every manifest must
// give, record for record and failure for failure, what the general reading
// gives, which matches each record's names and looks at them one by one.

#include "kiln/app/ResourceManager.h"

#include "TestFiles.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Kiln::ResourceManager;

// A manager reading by shape (the usual one) or the general way.
class ShapeReader : public ResourceManager
{
public:
    // The switch is set before any manifest is read. No application is needed, since these tests
    // only read records and load no resource.
    explicit ShapeReader(bool by_shape) : ResourceManager(nullptr) { mReadByShape = by_shape; }
    // Opens the group map of the base class to the comparisons.
    const ResGroupMap& Groups() const { return mResGroupMap; }
};

void ExpectSameAttributes(const Kiln::XMLAttributeView& a, const Kiln::XMLAttributeView& b,
                          const std::string& id)
{
    // The loop indexes both views with one counter, so a difference in size has to end the helper
    // first. A fatal check returns from this function only; the caller goes on with the next one.
    ASSERT_EQ(a.size(), b.size()) << id;
    for (size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a.name(i), b.name(i)) << id;
        EXPECT_EQ(a.value(i), b.value(i)) << id;
    }
}

// The id goes with the checks as a message, because the same comparison runs over hundreds of
// records and a bare difference would not tell which one it was.
void ExpectSameRecord(const ResourceManager::BaseRes* a, const ResourceManager::BaseRes* b)
{
    const std::string& id = b->mId;
    EXPECT_EQ(a->mType, b->mType) << id;
    EXPECT_EQ(a->mId, b->mId);
    EXPECT_EQ(a->mResGroup, b->mResGroup) << id;
    EXPECT_EQ(a->mPath, b->mPath) << id;
    EXPECT_EQ(a->mFromProgram, b->mFromProgram) << id;
    ExpectSameAttributes(a->mXMLAttributes, b->mXMLAttributes, id);
    // The type is checked again, this time fatally: the casts below follow the type of a, and
    // would read b as the wrong record if the two differed.
    ASSERT_EQ(a->mType, b->mType);
    switch (a->mType) {
    case ResourceManager::ResType_Image: {
        auto* x = static_cast<const ResourceManager::ImageRes*>(a);
        auto* y = static_cast<const ResourceManager::ImageRes*>(b);
        EXPECT_EQ(x->mAlphaImage, y->mAlphaImage) << id;
        EXPECT_EQ(x->mAlphaGridImage, y->mAlphaGridImage) << id;
        EXPECT_EQ(x->mVariant, y->mVariant) << id;
        EXPECT_EQ(x->mFindAlpha, y->mFindAlpha) << id;
        EXPECT_EQ(x->mA4R4G4B4, y->mA4R4G4B4) << id;
        EXPECT_EQ(x->mA8R8G8B8, y->mA8R8G8B8) << id;
        EXPECT_EQ(x->mMinimizeSubdivisions, y->mMinimizeSubdivisions) << id;
        EXPECT_EQ(x->mPurgeBits, y->mPurgeBits) << id;
        EXPECT_EQ(x->mRows, y->mRows) << id;
        EXPECT_EQ(x->mCols, y->mCols) << id;
        EXPECT_EQ(x->mAlphaColor, y->mAlphaColor) << id;
        EXPECT_EQ(x->mAnimInfo.mAnimType, y->mAnimInfo.mAnimType) << id;
        EXPECT_EQ(x->mAnimInfo.mFrameDelay, y->mAnimInfo.mFrameDelay) << id;
        EXPECT_EQ(x->mAnimInfo.mNumCels, y->mAnimInfo.mNumCels) << id;
        EXPECT_EQ(x->mAnimInfo.mPerFrameDelay, y->mAnimInfo.mPerFrameDelay) << id;
        EXPECT_EQ(x->mAnimInfo.mFrameMap, y->mAnimInfo.mFrameMap) << id;
        EXPECT_EQ(x->mAnimInfo.mTotalAnimTime, y->mAnimInfo.mTotalAnimTime) << id;
        break;
    }
    // EXPECT_EQ on doubles would find a NaN unequal to itself, and one of the odd records does
    // have the volume nan. The bytes are compared for that reason.
    case ResourceManager::ResType_Sound: {
        auto* x = static_cast<const ResourceManager::SoundRes*>(a);
        auto* y = static_cast<const ResourceManager::SoundRes*>(b);
        // Bit for bit: a NaN read from the text must stay that NaN.
        EXPECT_EQ(std::memcmp(&x->mVolume, &y->mVolume, sizeof(double)), 0) << id;
        EXPECT_EQ(x->mPanning, y->mPanning) << id;
        EXPECT_EQ(x->mSoundId, y->mSoundId) << id;
        break;
    }
    // Whatever is neither image nor sound is read as a font, so a further record type needs its
    // own case before this one.
    default: {
        auto* x = static_cast<const ResourceManager::FontRes*>(a);
        auto* y = static_cast<const ResourceManager::FontRes*>(b);
        EXPECT_EQ(x->mImagePath, y->mImagePath) << id;
        EXPECT_EQ(x->mTags, y->mTags) << id;
        EXPECT_EQ(x->mSysFont, y->mSysFont) << id;
        EXPECT_EQ(x->mBold, y->mBold) << id;
        EXPECT_EQ(x->mItalic, y->mItalic) << id;
        EXPECT_EQ(x->mUnderline, y->mUnderline) << id;
        EXPECT_EQ(x->mShadow, y->mShadow) << id;
        EXPECT_EQ(x->mSize, y->mSize) << id;
        break;
    }
    }
}

void ExpectSameMaps(const ResourceManager::ResMap& a, const ResourceManager::ResMap& b)
{
    // The loop tests only i for the end and lets j walk beside it, so it relies on equal sizes.
    // Comparing the keys at each step also keeps records of different names from being compared.
    ASSERT_EQ(a.size(), b.size());
    for (auto i = a.begin(), j = b.begin(); i != a.end(); ++i, ++j) {
        ASSERT_EQ(i->first, j->first);
        ExpectSameRecord(i->second, j->second);
    }
}

// The groups list the same records in the same order.
void ExpectSameGroups(const ShapeReader& a, const ShapeReader& b)
{
    ASSERT_EQ(a.Groups().size(), b.Groups().size());
    for (auto i = a.Groups().begin(), j = b.Groups().begin(); i != a.Groups().end(); ++i, ++j) {
        ASSERT_EQ(i->first, j->first);
        ASSERT_EQ(i->second.size(), j->second.size()) << i->first;
        for (auto x = i->second.begin(), y = j->second.begin(); x != i->second.end(); ++x, ++y) {
            // The two readers own separate records, so pointers cannot be compared. Id and type
            // are enough to identify one, as the contents are compared through the maps.
            EXPECT_EQ((*x)->mId, (*y)->mId) << i->first;
            EXPECT_EQ((*x)->mType, (*y)->mType) << i->first;
        }
    }
}

// Reads the text both ways and compares everything a reader can see; the
// number of records read.
int ExpectSameReading(const std::string& file, const std::string& name)
{
    // Names the manifest in each failure reported by the helpers below.
    SCOPED_TRACE(name);
    ShapeReader by_shape(true);
    ShapeReader general(false);
    // The results are compared with each other and not with true, so a manifest that must fail
    // passes as long as both readings fail alike. What was read before the fault is then compared
    // as well.
    EXPECT_EQ(by_shape.LoadManifest(file), general.LoadManifest(file));
    EXPECT_EQ(by_shape.Failed(), general.Failed());
    EXPECT_EQ(by_shape.ErrorText(), general.ErrorText());
    ExpectSameMaps(by_shape.ImageMap(), general.ImageMap());
    ExpectSameMaps(by_shape.SoundMap(), general.SoundMap());
    ExpectSameMaps(by_shape.FontMap(), general.FontMap());
    ExpectSameGroups(by_shape, general);
    // An empty group name counts over all groups: the 600 records of the first test lie in 15
    // groups and are returned as 600.
    return by_shape.CountGroupResources("");
}

// Adds no line break after the body, so the callers end theirs with one.
std::string Manifest(const std::string& body)
{
    return "<?xml version=\"1.0\"?>\n<ResourceManifest>\n" + body + "</ResourceManifest>\n";
}

// Records of many shapes in turn, more than the reader keeps at once, so
// that a column is stored, left and matched again; the same names in other
// orders; every attribute the kinds read, in the plain and the odd forms.
std::string ManyShapes(int records)
{
    // Each percent sign is replaced by the record's number, which keeps the ids apart. One shape
    // has no id and must take it from the path. Others vary the case of the names, add names close
    // to a known one, or give numbers with a space, a sign or a hex prefix.
    const char* const shapes[] = {
        "<Image id=\"I%\" path=\"pic%.png\" rows=\"2\" cols=\"4\" anim=\"loop\" framedelay=\"50\" "
        "alphacolor=\"ffffff\"/>",
        "<Sound id=\"S%\" path=\"sounds/s%.ogg\" volume=\"0.5\" pan=\"-%\"/>",
        "<Font id=\"F%\" path=\"fonts/f%.txt\" tags=\"bold, small\" image=\"f%.png\"/>",
        "<Image path=\"stem%.png\"/>",
        "<Image cols=\"3\" path=\"p%.png\" id=\"R%\" rows=\"%\" anim=\"PingPong\" begindelay=\"7\" "
        "enddelay=\"9\"/>",
        "<Image id=\"A%\" path=\"a%.png\" alphaimage=\"m%.png\" alphagrid=\"g.png\" variant=\"de\" "
        "noalpha=\"\" "
        "a4r4g4b4=\"\" a8r8g8b8=\"1\" minsubdivide=\"0\"/>",
        "<Image id=\"P%\" path=\"q%.png\" anim=\"once\" perframedelay=\"1,0,%,x\" framemap=\"0,2,1\" "
        "rows=\"1\" "
        "cols=\"%\"/>",
        "<Font id=\"Y%\" path=\"!sys:Arial\" size=\"1%\" bold=\"\" italic=\"\" underline=\"\" shadow=\"\"/>",
        "<Sound id=\"Q%\" path=\"q%.wav\"/>",
        "<Image id=\"U%\" path=\"u%.png\" Rows=\"9\" ROWS=\"8\" rowsx=\"7\" row=\"6\" _id=\"x\" 1path=\"y\" "
        "a=\"\" z=\"z\"/>",
        "<Image path=\"u%.png\" id=\"V%\" anim=\"none\" alphacolor=\"0x12\" rows=\" 5\" cols=\"+4\"/>",
        "<Font id=\"G%\" path=\"!ref:F0\" tags=\"a\"/>",
    };
    std::string body;
    for (int i = 0; i < records; ++i) {
        // A new group every 40 records; only the first has no earlier group to close. Record 0
        // opens one before anything is written, so no record stands outside a group.
        if (i % 40 == 0)
            body += (i ? "</Resources>\n" : "") + std::string("<Resources id=\"Group") +
                    std::to_string(i / 40) + "\">\n";
        // New defaults at records 30, 90, 150 and so on, which is always inside a group and never
        // at its start. The reader must therefore apply them to shapes it has already met. The
        // path ends in a backslash.
        if (i % 60 == 30)
            body += "<SetDefaults path=\"images/set" + std::to_string(i) + "\\\" idprefix=\"P" +
                    std::to_string(i) + "_\"/>\n";
        // The shapes take turns, twelve in all: record 16 has shape 4 and becomes R16 with the
        // path p16.png and 16 rows. With 600 records each shape returns 50 times.
        std::string record = shapes[size_t(i) % std::size(shapes)];
        // The digits put in contain no percent sign, so the search runs out. A sign after a digit
        // extends the number: size 1% in record 7 becomes 17.
        for (size_t at; (at = record.find('%')) != std::string::npos;)
            record.replace(at, 1, std::to_string(i));
        body += record + "\n";
    }
    return Manifest(body + "</Resources>\n");
}

// Records of more attributes than the values remembered while the names are
// matched, and exactly as many.
std::string ManyAttributes()
{
    std::string body = "<Resources id=\"Wide\">\n";
    // A record has id and path, then x2 up to x(count - 1), then rows, which makes count + 1
    // attributes: 16, 17, 18 and 31. Three records of each width let the second and third match
    // the names the first one brought.
    for (int count : {15, 16, 17, 30})
        for (int i = 0; i < 3; ++i) {
            body += "<Image id=\"W" + std::to_string(count) + "_" + std::to_string(i) + "\" path=\"w.png\"";
            // Lengths run from 0 to 3 in turn, so empty values stand among the others.
            for (int k = 2; k < count; ++k)
                body += " x" + std::to_string(k) + "=\"" + std::string(size_t(k % 4), 'v') + "\"";
            // Placed last on purpose: an attribute that the reader needs then lies at the far end
            // of the record, and its value differs from one record to the next.
            body += " rows=\"" + std::to_string(i + 1) + "\"/>\n";
        }
    return Manifest(body + "</Resources>\n");
}

class ResourceManifestShapeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        folder = fs::temp_directory_path() / ("kiln_manifest_shape_" + std::to_string(::getpid()));
        fs::create_directories(folder);
    }
    void TearDown() override { fs::remove_all(folder); }

    // Both readers get the same file, which each call overwrites, so a test can run many texts in
    // one folder. The name is used only in failure messages.
    int Check(const std::string& name, const std::string& text)
    {
        const std::string file = (folder / "m.xml").string();
        test_files::write_file(file, text);
        return ExpectSameReading(file, name);
    }

    fs::path folder;
};

TEST_F(ResourceManifestShapeTest, ManyShapesReadAsTheGeneralReading)
{
    // The counts matter as much as the comparison: two readings that both gave up early would
    // agree with each other. 600 is the number asked for, and 12 is four widths of three records.
    EXPECT_EQ(Check("many shapes", ManyShapes(600)), 600);
    EXPECT_EQ(Check("wide records", ManyAttributes()), 12);
}

TEST_F(ResourceManifestShapeTest, OddRecordsReadAsTheGeneralReading)
{
    // Many cases repeat a record with the same names, so that the second is read through what the
    // first left behind. Others change the defaults or the order of the names in between, or break
    // off in the middle of a record. For these the point of failure and its text must agree too.
    const struct
    {
        const char* name;
        // In the case of wide characters the first byte above ASCII comes after 0, 15, 16, 17 or
        // 36 plain ones, so the change is met at the start of a value, around sixteen characters
        // and far into it.
        std::string body;
    } cases[] = {
        {"entities in values",
         "<Resources id=\"E\"><Image id=\"a&amp;b\" path=\"x&lt;y&gt;.png\" "
         "variant=\"&quot;&apos;&nbsp;&cr;&bogus;\" rows=\"&#50;\"/>"
         "<Image id=\"c&amp;d\" path=\"x&lt;z.png\" variant=\"v\" rows=\"2\"/></Resources>"},
        {"entities in names", "<Resources id=\"E\"><Image id=\"n1\" path=\"n.png\" r&amp;ows=\"2\" "
                              "&lt;cols=\"3\"/><Image id=\"n2\" path=\"m.png\" r&amp;ows=\"4\" "
                              "&lt;cols=\"5\"/></Resources>"},
        {"defaults between records",
         "<Resources id=\"D\"><SetDefaults path=\"a/\" idprefix=\"X_\"/><Image path=\"one.png\"/>"
         "<SetDefaults path=\"\" idprefix=\"\"/><Image path=\"two.png\"/><SetDefaults path=\"b\\\"/>"
         "<Image path=\"three.png\" id=\"T\"/><SetDefaults idprefix=\"Y/\"/><Image path=\"dir/four.x.png\"/>"
         "<Sound path=\"s.ogg\"/><Font path=\"f\"/></Resources>"},
        {"program and absolute paths",
         "<Resources id=\"P\"><SetDefaults path=\"img\"/><Image id=\"p\" path=\"!program\"/>"
         "<Image id=\"q\" path=\"!abs/x.png\"/><Image path=\"!program\"/><Font id=\"f\" path=\"!sys:Mono\" "
         "size=\"12\" bold=\"\"/></Resources>"},
        {"wide characters",
         "<Resources id=\"W\"><Image id=\"\xC3\xA9t\xC3\xA9\" path=\"caf\xC3\xA9.png\"/>"
         "<Image id=\"abcdefghijklmnopq\xC3\xA9\" path=\"abcdefghijklmnopqrstuvwxyz0123456789\xD0\x96.png\"/>"
         "<Image id=\"k\" path=\"abcdefghijklmno\xE2\x82\xAC.png\"/>"
         "<Image id=\"l\" path=\"\xE2\x82\xAC\"/><Image id=\"m\" "
         "path=\"abcdefghijklmnop\xC2\x80.png\"/></Resources>"},
        {"empty and missing values",
         "<Resources id=\"M\"><Image id=\"\" path=\"e.png\"/><Image id=\"e2\" path=\"e2.png\" rows=\"\" "
         "cols=\"\" "
         "anim=\"\" alphacolor=\"\"/><Sound id=\"s\" path=\"s\" volume=\"\" pan=\"\"/>"
         "<Sound id=\"t\" path=\"t\" volume=\"nan\" pan=\"99999999999\"/></Resources>"},
        {"slash attribute", "<Resources id=\"S\"><Image id=\"s1\" path=\"a\" /><Image id=\"s2\" path=\"b/\"/>"
                            "<Image id=\"s3\" path=\"c\" rows=\"2\" /></Resources>"},
        {"records with end tags", "<Resources id=\"T\"><Image id=\"t1\" path=\"a\"></Image>"
                                  "<Sound id=\"t2\" path=\"b\"></Sound></Resources>"},
        {"same names in another order", "<Resources id=\"O\"><Image id=\"o1\" path=\"a\" rows=\"2\"/><Image "
                                        "rows=\"3\" path=\"b\" id=\"o2\"/>"
                                        "<Image path=\"c\" rows=\"4\" id=\"o3\"/></Resources>"},
        {"duplicate identifier",
         "<Resources id=\"X\"><Image id=\"d\" path=\"a\"/><Sound id=\"d\" path=\"b\"/>"
         "<Image id=\"d\" path=\"c\" rows=\"5\"/><Image id=\"e\" path=\"d\"/></Resources>"},
        {"no path",
         "<Resources id=\"N\"><Image id=\"a\" path=\"a\"/><Image id=\"b\" rows=\"2\"/></Resources>"},
        {"bad animation",
         "<Resources id=\"A\"><Image id=\"a\" path=\"a\" anim=\"loop\"/><Image id=\"b\" path=\"b\" "
         "anim=\"blink\"/></Resources>"},
        {"system font without size", "<Resources id=\"F\"><Font id=\"a\" path=\"!sys:Arial\"/></Resources>"},
        {"unknown element",
         "<Resources id=\"U\"><Image id=\"a\" path=\"a\"/><Picture id=\"b\"/></Resources>"},
        {"text in a group", "<Resources id=\"U\"><Image id=\"a\" path=\"a\"/>stray</Resources>"},
        {"nested record", "<Resources id=\"U\"><Image id=\"a\" path=\"a\"><Image id=\"b\" "
                          "path=\"b\"/></Image></Resources>"},
        {"mismatched end", "<Resources id=\"U\"><Image id=\"a\" path=\"a\"/></Resource>"},
        {"cut short", "<Resources id=\"U\"><Image id=\"a\" path=\"a\"/><Image id=\"b\" path=\"b"},
        {"unclosed quote", "<Resources id=\"U\"><Image id=\"a\" path=\"a/></Resources>"},
        {"group without id", "<Resources><Image id=\"a\" path=\"a\"/></Resources>"},
    };
    // Guards against cases that agree only because nothing was read.
    int records = 0;
    for (const auto& c : cases)
        records += Check(c.name, Manifest(c.body + "\n"));
    // Most cases read records before any fault.
    EXPECT_GT(records, 30);
    // These two are passed without the wrapping of Manifest: one has a different root element, the
    // other no text at all. Their counts are left out of the sum, which has been checked by now.
    Check("not a manifest", "<Other/>");
    Check("empty file", "");
}

} // namespace
