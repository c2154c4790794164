// Resource manifests read into records: defaults, identifiers, animations,
// fonts, and every fault of a manifest answered with its first-failure text
// naming the line and the file.

#include "kiln/app/ResourceManager.h"

#include "TestFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using Kiln::ResourceManager;

class ResourceManifestTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        folder = fs::temp_directory_path() / ("kiln_manifest_" + std::to_string(::getpid()));
        fs::create_directories(folder);
    }
    void TearDown() override { fs::remove_all(folder); }

    // Returns the full path, because error texts quote the file exactly as it was given to
    // LoadManifest and the tests compare against that.
    std::string write(const std::string& name, const std::string& text)
    {
        const fs::path path = folder / name;
        test_files::write_file(path, text);
        return path.string();
    }

    fs::path folder;
};

// Gives null for an unknown identifier, so a test can assert on the pointer before it reads
// fields. The cast relies on the image map holding nothing but ImageRes records.
ResourceManager::ImageRes* image_of(ResourceManager& manager, const std::string& id)
{
    auto it = manager.ImageMap().find(id);
    return it == manager.ImageMap().end() ? nullptr : static_cast<ResourceManager::ImageRes*>(it->second);
}

TEST_F(ResourceManifestTest, DefaultsIdentifiersAndAttributes)
{
    const std::string file = write("resources.xml", R"(<?xml version="1.0"?>
<!-- the game's resources -->
<ResourceManifest>
  <Resources id="Init">
    <SetDefaults path="images\" idprefix="IMAGE_/"/>
    <Image path="bg.png"/>
    <Image id="X" path="bg.png" rows="2" cols="3" noalpha="" alphacolor="ff00ff" variant="de"/>
    <Image id="P" path="!program"/>
    <Sound id="CLICK" path="click.wav" volume="0.5" pan="-200"/>
    <Sound id="X" path="other.ogg"></Sound>
    <SetDefaults path=""/>
    <Font id="F" path="fonts/a.txt" tags="bold, small" image="f.png"/>
  </Resources>
  <Resources id="Later"><Image path="!abs/x.png" id="L"/></Resources>
  <Resources id="Init"><Image id="Y" path="y.png"/></Resources>
</ResourceManifest>
)");
    ResourceManager manager(nullptr);
    ASSERT_TRUE(manager.LoadManifest(file)) << manager.ErrorText();
    EXPECT_FALSE(manager.Failed());

    // With no id the identifier is the prefix and the file's stem: IMAGE_ and bg. The slash at the
    // end of idprefix is dropped.
    ResourceManager::ImageRes* bg = image_of(manager, "IMAGE_bg");
    ASSERT_NE(bg, nullptr);
    // The backslash in the default path comes out as a slash, and only one stands before the file
    // name.
    EXPECT_EQ(bg->mPath, "images/bg.png");
    EXPECT_EQ(bg->mResGroup, "Init");
    // This image sets neither noalpha nor alphacolor, so these two are the defaults.
    EXPECT_TRUE(bg->mFindAlpha);
    EXPECT_EQ(bg->mAlphaColor, 0xFFFFFFu);
    ResourceManager::ImageRes* x = image_of(manager, "IMAGE_X");
    ASSERT_NE(x, nullptr);
    EXPECT_EQ(x->mRows, 2);
    EXPECT_EQ(x->mCols, 3);
    // The attribute was given with an empty value: its presence alone switches the search for
    // alpha off.
    EXPECT_FALSE(x->mFindAlpha);
    EXPECT_EQ(x->mAlphaColor, 0xFF00FFu);
    EXPECT_EQ(x->mVariant, "de");
    // Filling a field does not take the attribute out of the record's list.
    EXPECT_EQ(x->mXMLAttributes.at(L"variant"), L"de");
    EXPECT_TRUE(image_of(manager, "IMAGE_P")->mFromProgram);
    // The exclamation mark keeps the default folder away from the path, but the id still gets the
    // prefix, which stays in force in the groups that follow.
    EXPECT_EQ(image_of(manager, "IMAGE_L")->mPath, "!abs/x.png");
    // A second Resources element with the same id adds to the group instead of being refused.
    EXPECT_EQ(image_of(manager, "IMAGE_Y")->mResGroup, "Init");

    // An image and a sound may share an identifier.
    auto* click = static_cast<ResourceManager::SoundRes*>(manager.SoundMap().at("IMAGE_CLICK"));
    EXPECT_EQ(click->mPath, "images/click.wav");
    EXPECT_DOUBLE_EQ(click->mVolume, 0.5);
    EXPECT_EQ(click->mPanning, -200);
    EXPECT_EQ(click->mSoundId, -1);
    // This sound sets neither volume nor pan, so it shows the defaults.
    auto* other = static_cast<ResourceManager::SoundRes*>(manager.SoundMap().at("IMAGE_X"));
    EXPECT_DOUBLE_EQ(other->mVolume, -1.0);
    EXPECT_EQ(other->mPanning, 0);

    // An empty default path is "/".
    auto* font = static_cast<ResourceManager::FontRes*>(manager.FontMap().at("IMAGE_F"));
    // The second SetDefaults gives only a path. The identifier prefix from the first one remains,
    // which is why the font is found as IMAGE_F.
    EXPECT_EQ(font->mPath, "/fonts/a.txt");
    EXPECT_EQ(font->mImagePath, "f.png");
    EXPECT_EQ(font->mTags, "bold, small");

    EXPECT_EQ(manager.CountGroupResources("Init"), 6); // the program image is not counted
    EXPECT_EQ(manager.CountGroupResources("Later"), 1);
    // The count over all groups does include the program image: seven records in Init and one in
    // Later make 8, while Init asked for by name gives 6.
    EXPECT_EQ(manager.CountGroupResources(""), 8);
}

// Checks what is worked out from the animation attributes: the number of cels, the order of
// frames, the delay of each cel and the total time. The type names are matched without regard to
// case, as LOOP and loop show.
TEST_F(ResourceManifestTest, Animations)
{
    const std::string file = write("anim.xml", R"(<ResourceManifest><Resources id="g">
<Image id="loop" path="a.png" anim="LOOP" cols="3" framedelay="40"/>
<Image id="pp" path="b.png" anim="pingpong" cols="4" framedelay="50"/>
<Image id="per" path="c.png" anim="once" rows="4" framedelay="10" begindelay="100" enddelay="300" perframedelay="0,20"/>
<Image id="map" path="d.png" anim="loop" cols="2" framemap="1,0,1" framedelay="0"/>
<Image id="still" path="e.png" anim="none" cols="5" framedelay="40"/>
</Resources></ResourceManifest>)");
    ResourceManager manager(nullptr);
    ASSERT_TRUE(manager.LoadManifest(file)) << manager.ErrorText();

    const Kiln::AnimInfo& loop = image_of(manager, "loop")->mAnimInfo;
    EXPECT_EQ(loop.mAnimType, 3);
    EXPECT_EQ(loop.mNumCels, 3);
    // Three cels of 40 each.
    EXPECT_EQ(loop.mTotalAnimTime, 120);

    const Kiln::AnimInfo& pp = image_of(manager, "pp")->mAnimInfo;
    EXPECT_EQ(pp.mAnimType, 2);
    // Four frames run forward and then back without repeating either end, which makes 6 cels, and
    // 6 times 50 is 300.
    EXPECT_EQ(pp.mFrameMap, (std::vector<int>{0, 1, 2, 3, 2, 1}));
    EXPECT_EQ(pp.mNumCels, 6);
    EXPECT_EQ(pp.mTotalAnimTime, 300);

    const Kiln::AnimInfo& per = image_of(manager, "per")->mAnimInfo;
    // Four rows make four cels. The list supplies 0 and 20, framedelay fills the two left over
    // with 10, and then begindelay replaces the first entry and enddelay the last. The total is
    // 100 + 20 + 10 + 300 = 430.
    EXPECT_EQ(per.mPerFrameDelay, (std::vector<int>{100, 20, 10, 300}));
    EXPECT_EQ(per.mTotalAnimTime, 430);

    const Kiln::AnimInfo& map = image_of(manager, "map")->mAnimInfo;
    // The frame map has three entries and decides the number of cels, not cols, which is 2. A
    // framedelay of 0 is raised to 1, so the total is 3.
    EXPECT_EQ(map.mNumCels, 3);
    EXPECT_EQ(map.mFrameDelay, 1);
    EXPECT_EQ(map.mTotalAnimTime, 3);

    EXPECT_EQ(image_of(manager, "still")->mAnimInfo.mAnimType, 0);
    // With type none the cols and framedelay given are not turned into any animation time.
    EXPECT_EQ(image_of(manager, "still")->mAnimInfo.mTotalAnimTime, 0);
}

// Each attribute a record reads, set in a record of its own beside names
// that sort next to it and are read by no kind ("pa", "sizes", "imag"),
// and the record's field it fills; the untouched fields keep their defaults.
TEST_F(ResourceManifestTest, EveryRecordAttributeReachesItsField)
{
    const std::string file = write("all.xml", R"(<ResourceManifest><Resources id="g">
<Image id="i0" path="a.png" a4r4g4b4="" pa="1" imag="x"/>
<Image id="i1" path="a.png" a8r8g8b8="" minsubdivide="" alphaimagex="n"/>
<Image id="i2" path="a.png" alphacolor="12ab" alphagrid="g.png" alphaimage="m.png" variant="v"/>
<Image id="i3" path="a.png" rows="3" cols="2" noalpha="" rowsx="9" anim="Once" begindelay="5" framedelay="7"/>
<Sound id="s0" path="s.ogg" pan="40" volume="0.25" vol="1"/>
<Font id="f0" path="!sys:Face" size="12" bold="" italic="" underline="" shadow="" sizes="1" image="f.png" tags="t"/>
<Font id="f1" path="!sys:Face" size="9" imag="x" tag="u"/>
</Resources></ResourceManifest>)");
    ResourceManager manager(nullptr);
    ASSERT_TRUE(manager.LoadManifest(file)) << manager.ErrorText();
    const ResourceManager::ImageRes* i0 = image_of(manager, "i0");
    ASSERT_NE(i0, nullptr);
    EXPECT_TRUE(i0->mA4R4G4B4);
    EXPECT_FALSE(i0->mA8R8G8B8);
    EXPECT_FALSE(i0->mMinimizeSubdivisions);
    EXPECT_TRUE(i0->mFindAlpha);
    // The similar name imag must not end up in the alpha image.
    EXPECT_EQ(i0->mAlphaImage, "");
    const ResourceManager::ImageRes* i1 = image_of(manager, "i1");
    EXPECT_FALSE(i1->mA4R4G4B4);
    EXPECT_TRUE(i1->mA8R8G8B8);
    EXPECT_TRUE(i1->mMinimizeSubdivisions);
    // alphaimagex begins with the whole of alphaimage, so a match on the beginning alone would
    // fill this field wrongly.
    EXPECT_EQ(i1->mAlphaImage, "");
    EXPECT_EQ(i1->mAlphaColor, 0xFFFFFFu);
    const ResourceManager::ImageRes* i2 = image_of(manager, "i2");
    EXPECT_EQ(i2->mAlphaColor, 0x12ABu);
    EXPECT_EQ(i2->mAlphaGridImage, "g.png");
    EXPECT_EQ(i2->mAlphaImage, "m.png");
    EXPECT_EQ(i2->mVariant, "v");
    // Not given for this image, so 1 is the default.
    EXPECT_EQ(i2->mRows, 1);
    const ResourceManager::ImageRes* i3 = image_of(manager, "i3");
    EXPECT_EQ(i3->mRows, 3);
    EXPECT_EQ(i3->mCols, 2);
    EXPECT_FALSE(i3->mFindAlpha);
    EXPECT_EQ(i3->mAnimInfo.mAnimType, 1);
    // A grid of 3 rows and 2 columns gives three cels here, not six. begindelay replaces the first
    // of three delays of 7, and 5 + 7 + 7 is 19.
    EXPECT_EQ(i3->mAnimInfo.mPerFrameDelay, (std::vector<int>{5, 7, 7}));
    EXPECT_EQ(i3->mAnimInfo.mTotalAnimTime, 19);
    // All attributes written on the element are kept, id and path among them, and also rowsx,
    // which fills no field.
    EXPECT_EQ(i3->mXMLAttributes.size(), 9u);
    EXPECT_EQ(i3->mXMLAttributes.at(L"rowsx"), L"9");

    auto* s0 = static_cast<ResourceManager::SoundRes*>(manager.SoundMap().at("s0"));
    EXPECT_EQ(s0->mPanning, 40);
    EXPECT_DOUBLE_EQ(s0->mVolume, 0.25);

    auto* f0 = static_cast<ResourceManager::FontRes*>(manager.FontMap().at("f0"));
    EXPECT_TRUE(f0->mSysFont);
    // The prefix !sys: marks a system font and is cut from the path, leaving the face name.
    EXPECT_EQ(f0->mPath, "Face");
    EXPECT_EQ(f0->mSize, 12);
    EXPECT_TRUE(f0->mBold && f0->mItalic && f0->mUnderline && f0->mShadow);
    EXPECT_EQ(f0->mImagePath, "f.png");
    EXPECT_EQ(f0->mTags, "t");
    auto* f1 = static_cast<ResourceManager::FontRes*>(manager.FontMap().at("f1"));
    EXPECT_EQ(f1->mSize, 9);
    // The style attributes are read by presence, so leaving them out leaves all four off.
    EXPECT_FALSE(f1->mBold || f1->mItalic || f1->mUnderline || f1->mShadow);
    EXPECT_EQ(f1->mImagePath, "");
    EXPECT_EQ(f1->mTags, "");
}

TEST_F(ResourceManifestTest, FaultsGiveTheFirstFailureWithLineAndFile)
{
    struct Case
    {
        const char* text;
        const char* message; // followed by the line and the file
        int line;
    };
    const Case cases[] = {
        {"<ResourceManifest>\n<Resources id=\"a\">\n<Foo/>\n</Resources></ResourceManifest>",
         "Invalid Section 'Foo'", 3},
        {"<Other/>", "Expecting ResourceManifest tag", 1},
        {"<ResourceManifest>\n\n<Group/></ResourceManifest>", "Invalid Section 'Group'", 3},
        {"<ResourceManifest><Resources>\n<Image path=\"a\"/></Resources></ResourceManifest>",
         "No id specified.", 1},
        {"<ResourceManifest><Resources id=\"\"></Resources></ResourceManifest>", "No id specified.", 1},
        {"<ResourceManifest>\n<Resources id=\"a\">\n<Image id=\"x\"/>\n</Resources></ResourceManifest>",
         "No path specified.", 3},
        {"<ResourceManifest><Resources id=\"a\">\n<Image id=\"x\" path=\"a\"/>\n<Image id=\"x\" "
         "path=\"b\"/></Resources></ResourceManifest>",
         "Resource already defined.", 3},
        {"<ResourceManifest><Resources id=\"a\"><Image id=\"x\" path=\"a\" "
         "anim=\"blink\"/></Resources></ResourceManifest>",
         "Invalid animation type.", 1},
        {"<ResourceManifest><Resources id=\"a\"><Font id=\"f\" "
         "path=\"!sys:Arial\"/></Resources></ResourceManifest>",
         "SysFont needs point size", 1},
        {"<ResourceManifest><Resources id=\"a\"><Font id=\"f\" path=\"!sys:Arial\" "
         "size=\"0\"/></Resources></ResourceManifest>",
         "SysFont needs point size", 1},
        {"<ResourceManifest><Resources id=\"a\"><Image id=\"x\" path=\"a\"><Image id=\"y\" "
         "path=\"b\"/></Image></Resources></ResourceManifest>",
         "Unexpected element found.", 1},
        {"<ResourceManifest>stray</ResourceManifest>", "Element Not Expected 'stray'", 1},
        {"<ResourceManifest><Resources id=\"a\">stray</Resources></ResourceManifest>",
         "Element Not Expected 'stray'", 1},
    };
    for (const Case& c : cases) {
        const std::string file = write("bad.xml", c.text);
        ResourceManager manager(nullptr);
        EXPECT_FALSE(manager.LoadManifest(file)) << c.text;
        EXPECT_TRUE(manager.Failed());
        EXPECT_EQ(manager.ErrorText(),
                  std::string(c.message) + " on Line " + std::to_string(c.line) + " in File '" + file + "'")
            << c.text;
    }
}

TEST_F(ResourceManifestTest, BrokenAndMissingFilesNeverCrash)
{
    {
        ResourceManager manager(nullptr);
        EXPECT_FALSE(manager.LoadManifest((folder / "none.xml").string()));
        // Nothing was read yet, so this message has no line number and puts the path at its end
        // without quotes.
        EXPECT_EQ(manager.ErrorText(), "Resource file not found: " + (folder / "none.xml").string());
    }
    {
        // An empty file ends the reading: no message, only where.
        const std::string file = write("empty.xml", "");
        ResourceManager manager(nullptr);
        EXPECT_FALSE(manager.LoadManifest(file));
        const std::string text = manager.ErrorText();
        // The 11 is the length of the text around the path: 10 characters up to and including the
        // opening quote, and 1 for the closing quote. The match must therefore reach exactly to
        // the end of the message.
        EXPECT_EQ(text.find(" in File '" + file + "'"), text.size() - file.size() - 11) << text;
        EXPECT_EQ(text.rfind("Expecting", 0), std::string::npos);
    }
    // Among these are elements and values cut off in the middle, a closing tag that does not
    // match, an unknown entity, a character number beyond Unicode, the largest 32-bit int as rows,
    // a frame map of nothing but commas, a negative and an oversized delay, and a UTF-8 lead byte
    // with nothing valid after it.
    const char* broken[] = {
        "<ResourceManifest><Resources id=\"a\"><Image path=\"a.png\"",
        "<ResourceManifest><Resources id=\"a\"><Image path=\"a.png/>",
        "<ResourceManifest><Resources id=\"a\"><Image path=\"a.png\"/>",
        "<ResourceManifest><Resources id=\"a\"></Other></ResourceManifest>",
        "<ResourceManifest><Resources id=\"a\"><Image path=\"&bogus;\" id=\"&#99999999999;\"/>",
        ("<ResourceManifest><Resources id=\"a\"><Image path=\"a\" anim=\"loop\" rows=\"2147483647\" "
         "framemap=\",,,,\" perframedelay=\"-5,99999999999\" enddelay=\"7\"/></Resources></ResourceManifest>"),
        "\xEF\xBB\xBF<ResourceManifest><Resources id=\"\xC3\"></Resources>",
    };
    for (const char* text : broken) {
        const std::string file = write("broken.xml", text);
        ResourceManager manager(nullptr);
        // The result is left unchecked on purpose of the loop: these texts may load or fail. What
        // is required is that the call returns and that a recorded failure names the file.
        manager.LoadManifest(file);
        if (manager.Failed()) {
            EXPECT_NE(manager.ErrorText().find(" in File '" + file + "'"), std::string::npos) << text;
        }
    }
}

TEST_F(ResourceManifestTest, OnlyTheFirstFailureIsKept)
{
    ResourceManager manager(nullptr);
    // RecordFailure returns false here both times, also when the message is dropped because an
    // earlier one is held.
    EXPECT_FALSE(manager.RecordFailure("first"));
    EXPECT_FALSE(manager.RecordFailure("second"));
    EXPECT_EQ(manager.ErrorText(), "first");
    // A later manifest's fault does not replace it.
    const std::string file = write("bad.xml", "<Other/>");
    // The load still reports its own failure through the return value, although the stored text
    // stays that of the first.
    EXPECT_FALSE(manager.LoadManifest(file));
    EXPECT_EQ(manager.ErrorText(), "first");
}

} // namespace
