/*
 * Tests a text spot bound to a key of the language text document: it shows the entry, takes its
 * style from properties, reveals it step by step and lets it be edited in place. During an edit a
 * "_" marker is written into the stored text at the cursor, so the tests follow an edit by reading
 * the document and check that the marker is gone afterwards. Events go to the edit listener, which
 * ignores them until on_selected. The skin and the selecter are process-wide and set up anew for
 * each fixture test.
 */
#include "orvel_kiln_gui/text/TextSpotProp.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>

#include "kiln/app/ResourceManager.h"
#include "kiln/fonts/TextSpot.h"
#include "orvel_kiln_gui/controls/Control.h"
#include "orvel_kiln_gui/skin/LanguageText.h"
#include "orvel_kiln_gui/skin/UniversalFontLoader.h"
#include "properties/KilnVisualHoldersEventListener.h"
#include "properties/Properties.h"
#include "properties/Property.h"
#include "properties/PropertyManager.h"
#include "properties/PropertyManagerSelecter.h"
#include "tests/orvel_kiln_gui/SkinTestSupport.h"
#include "win/clipboard.h"

using orvel::kiln::LanguageText;
using orvel::kiln::PropertyManagerSelecter;
using orvel::kiln::Skin;
using orvel::kiln::TextSpotProp;

namespace {

// A language skin with an empty text document and the two property
// managers, in a fresh folder.
class TextSpotPropTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        skin_test::reset_skin_configuration();
        folder_ = skin_test::temp_folder("text_spot_prop");
        // The text file is named before the skin is created, so that the skin works on the
        // document in this test's folder.
        Skin::set_text_file((folder_ / "lang.xml").string());
        manifests_ = std::make_unique<Kiln::ResourceManager>(nullptr);
        Skin::create(manifests_.get());
        PropertyManagerSelecter::set_instance(boost::shared_ptr<PropertyManagerSelecter>(new PropertyManagerSelecter));
        PropertyManagerSelecter::instance()->register_property_manager(orvel::kiln::kCommonPropertyManagerId,
                                                                       (folder_ / "common.xml").string());
        PropertyManagerSelecter::instance()->register_property_manager(orvel::kiln::kLangPropertyManagerId,
                                                                       (folder_ / "props.xml").string());
        PropertyManagerSelecter::instance()->close_files();
    }
    void TearDown() override
    {
        // The selecter and the skin are dropped before the folder that holds their files is
        // removed.
        PropertyManagerSelecter::set_instance({});
        skin_test::reset_skin_configuration();
        std::filesystem::remove_all(folder_);
    }
    LanguageText& texts() { return *Skin::language_text(); }
    std::unique_ptr<TextSpotProp> make(const std::string& key, const std::string& path = "")
    {
        // Both ids name the language manager. That is where set_property writes, so a path passed
        // here finds the properties a test has set.
        return std::make_unique<TextSpotProp>(&owner_, path, key, orvel::kiln::kLangPropertyManagerId,
                                              orvel::kiln::kLangPropertyManagerId);
    }
    void set_property(const std::string& path, const std::string& name, const std::string& value)
    {
        orvel::properties::PropertyManager* manager = orvel::kiln::lang_property_manager();
        auto node = manager->find_properties(path);
        if (!node)
            node = manager->create_properties(path);
        node->add_property(boost::shared_ptr<orvel::properties::Property>(new orvel::properties::Property(name, value)));
    }

    std::filesystem::path folder_;
    // Skin::create gets this as a raw pointer. As a member it lives until the fixture is
    // destroyed, which is after TearDown has reset the skin.
    std::unique_ptr<Kiln::ResourceManager> manifests_;
    // make() passes this control's address to the spots. They are locals of the test bodies, so
    // they are gone before it is.
    orvel::kiln::Control owner_;
};

void put_clipboard(const std::wstring& text)
{
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    // CF_UNICODETEXT is made of two-byte units with a zero at the end, while wchar_t can be wider
    // than that. The units are therefore written byte by byte, low byte first: 'X' becomes 58 00
    // in hex.
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * 2);
    auto* out = static_cast<uint8_t*>(GlobalLock(block));
    // The loop includes the index text.size() to write the closing zero, so an empty text still
    // gives a valid block of two bytes.
    for (std::size_t i = 0; i <= text.size(); ++i) {
        const uint32_t unit = i < text.size() ? uint32_t(text[i]) : 0;
        out[2 * i] = uint8_t(unit & 0xFF);
        out[2 * i + 1] = uint8_t(unit >> 8);
    }
    GlobalUnlock(block);
    // From here the clipboard owns the block, so it is not freed.
    SetClipboardData(CF_UNICODETEXT, block);
    CloseClipboard();
}

const std::string kKey = "root/menu/@hello";

} // namespace

TEST_F(TextSpotPropTest, ShowsTheStoredTextAndCreatesMissingEntries)
{
    texts().set_text(kKey, L"Hello");
    auto spot = make(kKey);
    EXPECT_EQ(spot->spot()->text(), L"Hello");
    EXPECT_EQ(spot->edit_cursor(), -1);

    auto fresh = make("root/menu/new");
    EXPECT_TRUE(texts().exists("root/menu/new"));
    EXPECT_EQ(fresh->spot()->text(), L"") << "a created entry is empty";

    // The same key again restarts nothing.
    spot->set_typing(2, 0.1f);
    spot->restart_typing();
    spot->update_typing(0.25f);
    // Two characters per 0.1 seconds: 0.25 seconds hold two full steps, which gives 4 of the 5
    // characters. Stopping midway lets a restart show up as a count of 0.
    const int shown = spot->shown_count();
    EXPECT_EQ(shown, 4);
    spot->set_key(kKey);
    EXPECT_EQ(spot->shown_count(), shown);
}

TEST_F(TextSpotPropTest, ReadsStyleAndTypingFromProperties)
{
    texts().set_text(kKey, L"Hello world");
    set_property("menu/title", "align", "right");
    set_property("menu/title", "rect_alignment_hor", "left");
    set_property("menu/title", "chars_per_time", "3");
    set_property("menu/title", "time_appear", "0.1");
    set_property("menu/title", "position", "5; 6");
    set_property("menu/title", "dimensions", "70; 20");
    auto spot = make(kKey, "menu/title");
    EXPECT_EQ(spot->spot()->position(), orvel::math::Point2<int>(5, 6));
    EXPECT_EQ(spot->spot()->dimensions(), orvel::math::Dimensions2<int>(70, 20));
    EXPECT_EQ(spot->shown_count(), 0) << "typing restarted";
    // 0.25 seconds hold two full steps of 0.1, so 2 * 3 = 6 of the 11 characters are shown.
    spot->update_typing(0.25f);
    EXPECT_EQ(spot->shown_count(), 6);
    EXPECT_FALSE(spot->typing_done());

    // "time_appear" 0 shows the text at once whatever "chars_per_time" says.
    set_property("menu/plain", "chars_per_time", "3");
    auto plain = make(kKey, "menu/plain");
    // Without a step time no steps are counted, so the count is still 0 after ten seconds. Here 0
    // does not mean that the text is hidden.
    plain->update_typing(10.0f);
    EXPECT_EQ(plain->shown_count(), 0);
}

TEST_F(TextSpotPropTest, EditsInPlaceWithMarkerKeysAndHistory)
{
    texts().set_text(kKey, L"Hello");
    auto spot = make(kKey);
    auto& edit = spot->edit_listener();

    // Keys before selection change nothing.
    edit.on_char_typed(nullptr, L'x');
    edit.on_key_pressed(nullptr, 8);
    EXPECT_EQ(texts().text(kKey), L"Hello");

    // Selecting puts the cursor, and with it the marker, at the end of the text. Typed characters
    // then go in before the marker.
    edit.on_selected(nullptr);
    EXPECT_EQ(texts().text(kKey), L"Hello_");
    EXPECT_EQ(spot->spot()->text(), L"Hello_");
    edit.on_char_typed(nullptr, L'!');
    EXPECT_EQ(texts().text(kKey), L"Hello!_");

    // Each step works on the text the previous one left, so the order matters. Delete takes the
    // character after the marker, "H_ello!" to "H_llo!", and backspace the one before it, "Hllo_!"
    // to "Hll_!".
    struct Step
    {
        int key;
        const wchar_t* text;
    } steps[] = {
        {36, L"_Hello!"}, // home
        {39, L"H_ello!"}, // right
        {46, L"H_llo!"},  // delete
        {35, L"Hllo!_"},  // end
        {37, L"Hllo_!"},  // left
        {8, L"Hll_!"},    // backspace
        {99, L"Hll_!"},   // any other key
    };
    for (const Step& step : steps) {
        edit.on_key_pressed(nullptr, step.key);
        EXPECT_EQ(texts().text(kKey), step.text) << "key " << step.key;
    }

    // Undo walks back through the pushed texts; the marker goes to the end.
    edit.set_ctrl_down(true);
    // Typing "!", the delete and the backspace each pushed a text; moving the cursor pushed none.
    // The first undo therefore takes back the backspace and the second the delete, with either
    // case of the letter.
    edit.on_key_pressed(nullptr, 'Z');
    EXPECT_EQ(texts().text(kKey), L"Hllo!_");
    edit.on_key_pressed(nullptr, 'z');
    EXPECT_EQ(texts().text(kKey), L"Hello!_");
    // Redo restores exactly the texts undo took away, in order.
    edit.set_shift_down(true);
    // Shift with Ctrl turns the same key into redo.
    edit.on_key_pressed(nullptr, 'Z');
    EXPECT_EQ(texts().text(kKey), L"Hllo!_");
    edit.on_key_pressed(nullptr, 'Z');
    EXPECT_EQ(texts().text(kKey), L"Hll!_");
    edit.on_key_pressed(nullptr, 'Z');
    EXPECT_EQ(texts().text(kKey), L"Hll!_") << "nothing left to redo";
    edit.set_shift_down(false);
    edit.set_ctrl_down(false);

    edit.on_deselected(nullptr);
    EXPECT_EQ(texts().text(kKey), L"Hll!");
    // -1 is the cursor of a spot that is not being edited, the same value a new spot has.
    EXPECT_EQ(spot->edit_cursor(), -1);
    EXPECT_FALSE(spot->editing());
}

TEST_F(TextSpotPropTest, OneLineBreakPerReturnPress)
{
    texts().set_text(kKey, L"ab");
    auto spot = make(kKey);
    auto& edit = spot->edit_listener();
    edit.on_selected(nullptr);
    // A press of Return gives the key event and then the character 13.
    edit.on_key_pressed(nullptr, 13);
    edit.on_char_typed(nullptr, L'\r');
    // Two characters and one break make 3. A cursor at 4 would mean that the key and the character
    // had each added a break.
    EXPECT_EQ(spot->edit_cursor(), 3);
    edit.on_char_typed(nullptr, L'c');
    edit.on_deselected(nullptr);
    EXPECT_EQ(spot->spot()->text(), L"ab\nc");
    // One entry for the break and one for the "c"; the second event of the Return press adds none.
    EXPECT_EQ(spot->history().undo_history().size(), 2u);
}

TEST_F(TextSpotPropTest, EscapedLineBreaksCountAsOneCharacterAndPasteInserts)
{
    // Stored as four characters, a, backslash, n and b, but the cursor steps over the escaped pair
    // in one move and backspace removes both halves together.
    texts().set_text(kKey, L"a\\nb");
    auto spot = make(kKey);
    auto& edit = spot->edit_listener();
    edit.on_selected(nullptr);
    edit.on_key_pressed(nullptr, 37); // left over b
    edit.on_key_pressed(nullptr, 37); // left over the escaped break
    EXPECT_EQ(texts().text(kKey), L"a_\\nb");
    edit.on_key_pressed(nullptr, 39);
    EXPECT_EQ(texts().text(kKey), L"a\\n_b");
    edit.on_key_pressed(nullptr, 8);
    EXPECT_EQ(texts().text(kKey), L"a_b");

    // An empty clipboard changes nothing and pushes nothing.
    put_clipboard(L"");
    // The count is taken after the earlier backspace has pushed its own entry, so only the paste
    // of an empty text can change it.
    const std::size_t pushed = spot->history().undo_history().size();
    edit.set_ctrl_down(true);
    edit.on_key_pressed(nullptr, 'V');
    EXPECT_EQ(texts().text(kKey), L"a_b");
    EXPECT_EQ(spot->history().undo_history().size(), pushed);
    put_clipboard(L"XY");
    edit.on_key_pressed(nullptr, 'v');
    // The pasted text goes in at the marker, which ends up behind it.
    EXPECT_EQ(texts().text(kKey), L"aXY_b");
    // Characters typed with Ctrl down are shortcuts, not text.
    edit.on_char_typed(nullptr, L'q');
    EXPECT_EQ(texts().text(kKey), L"aXY_b");
    edit.set_ctrl_down(false);

    // Destroying the spot while editing takes the marker out.
    spot.reset();
    // The listener came from the destroyed spot, so from here on only the document is read.
    EXPECT_EQ(texts().text(kKey), L"aXYb");
}

// Runs without the fixture and needs a process with no skin; the fixture's TearDown resets the
// skin before this test can run.
TEST(UniversalFontLoader, SameNameLooksUpOnce)
{
    orvel::kiln::UniversalFontLoader loader;
    boost::shared_ptr<Kiln::Font> font;
    loader.load_font(font, "fonts/a.txt");
    // Without a skin nothing is found, and an empty result is looked up again.
    loader.load_font(font, "fonts/a.txt");
    EXPECT_EQ(loader.lookups(), 2);
    EXPECT_FALSE(font);
}
