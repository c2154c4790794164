/*
 * Tests a store of texts kept in an XML file and addressed by path, where a last part starting
 * with @ names an attribute. A store loads its file, answers reads, takes changes in memory and
 * writes them back on save. While saving is enabled it also keeps the file open, so that others
 * can read it but not write to it. The tests use real files in a folder of their own and look at
 * the file, its lock and the store's modified mark.
 */
#include "orvel_kiln_gui/skin/LanguageText.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>

#include "TestFiles.h"
#include "win/errors.h"
#include "win/files.h"

namespace orvel::kiln {
namespace {

namespace fs = std::filesystem;

class LanguageTextTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The process id and the test name keep runs and tests apart.
        folder_ = fs::temp_directory_path() / ("lang_text_" + std::to_string(::getpid()) + "_" +
                                               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an interrupted run with the same name may have left behind.
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        file_ = (folder_ / "en.xml").string();
    }
    void TearDown() override
    {
        // The switch is static and would otherwise stay on for later tests, where missing texts
        // must not be created.
        LanguageText::set_create_missing_texts(false);
        fs::remove_all(folder_);
    }
    void write(const std::string& xml) { test_files::write_file(file_, xml); }

    fs::path folder_;
    std::string file_;
};

// Whether a writer (through the platform's file layer) may open the file now.
bool writable(const std::string& file)
{
    // Asks for write access, which fails with a sharing violation while the store has the file
    // open without sharing writes. OPEN_EXISTING makes a missing file fail too and never creates
    // one.
    HANDLE h = CreateFileA(file.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    // An open write handle left behind could stop the store from taking its hold again.
    CloseHandle(h);
    return true;
}

TEST_F(LanguageTextTest, ReadsElementsTrimmedAndAttributesAsStored)
{
    write("<root><messages not_enough_mana=\"  No mana \"/><help>\n   Word \n </help></root>");
    LanguageText store;
    store.load(file_);
    // Attribute values keep their outer spaces, while the text of an element loses its outer
    // spaces and line breaks.
    EXPECT_EQ(store.text("root/messages/@not_enough_mana"), L"  No mana ");
    EXPECT_EQ(store.text("root/help"), L"Word");
    EXPECT_TRUE(store.exists("root/help"));
    EXPECT_TRUE(store.exists("root/messages/@not_enough_mana"));
    EXPECT_FALSE(store.exists("root/messages/@other"));
    EXPECT_FALSE(store.modified());
}

TEST_F(LanguageTextTest, MissingTextsReadAsTheirPathOrAreCreatedWhenSwitchedOn)
{
    write("<root/>");
    LanguageText store;
    store.load(file_);
    EXPECT_EQ(store.text("root/food_names/@apple"), L"root/food_names/@apple");
    // The failed read must not leave a half-built path in the document.
    EXPECT_FALSE(store.exists("root/food_names"));
    EXPECT_FALSE(store.modified());

    LanguageText::set_create_missing_texts(true);
    // The same path was read before the switch was on, so that earlier answer must not stick. A
    // created attribute gets its own name as its value, while a created element is empty.
    EXPECT_EQ(store.text("root/food_names/@apple"), L"apple");
    EXPECT_TRUE(store.exists("root/food_names/@apple"));
    EXPECT_EQ(store.text("root/new/element"), L"");
    EXPECT_TRUE(store.exists("root/new/element"));
    EXPECT_TRUE(store.modified());
}

TEST_F(LanguageTextTest, MissingFileGivesAnEmptyStoreAndMalformedFileThrows)
{
    LanguageText store;
    store.load((folder_ / "none.xml").string());
    EXPECT_EQ(store.text("root/a/@b"), L"root/a/@b");
    // There was no file to open, so there is no hold, and save must not create the file.
    EXPECT_FALSE(store.file_held());
    store.set_text("root/a/@b", L"x");
    store.save(); // not held: nothing written
    EXPECT_FALSE(fs::exists(folder_ / "none.xml"));

    write("<root><open></root>");
    LanguageText broken;
    try {
        broken.load(file_);
        FAIL() << "a malformed file must throw";
    } catch (const std::exception& error) {
        // The message has to say that loading failed, not only repeat the parser's complaint.
        EXPECT_NE(std::string(error.what()).find("Error loading "), std::string::npos) << error.what();
    }
}

TEST_F(LanguageTextTest, SetTextRules)
{
    write("<root><e a=\"1\" b=\"2\" c=\"3\"/></root>");
    LanguageText store;
    store.load(file_);

    store.set_text("root/e/@a", L"changed");
    // An empty value for a new attribute is replaced by the attribute's name, so this one reads as
    // new.
    store.set_text("root/e/@new", L"");
    // With no name after the @ the call is ignored as a whole, and the elements on the way are not
    // created either.
    store.set_text("root/deep/er/@", L"ignored");
    store.set_text("", L"ignored");
    const std::wstring cyrillic = L"\x041f\x0440\x0438\x0432\x0435\x0442 \x00e9";
    // Neither element exists yet; both are created. The text goes beyond ASCII, so it also tests
    // the encoding on the way to the file and back.
    store.set_text("root/words/hello", cyrillic);

    EXPECT_EQ(store.text("root/e/@a"), L"changed");
    EXPECT_EQ(store.text("root/e/@new"), L"new");
    EXPECT_FALSE(store.exists("root/deep"));
    EXPECT_EQ(store.text("root/words/hello"), cyrillic);
    store.save();

    // The changed attribute moved behind the others; the text survives the file.
    const std::string saved = test_files::read_file(file_);
    EXPECT_NE(saved.find("b=\"2\" c=\"3\" a=\"changed\" new=\"new\""), std::string::npos) << saved;
    // Loads while the first store still holds the file, which works because reading stays shared.
    LanguageText again;
    again.load(file_);
    EXPECT_EQ(again.text("root/words/hello"), cyrillic);
    EXPECT_EQ(again.text("root/e/@a"), L"changed");
}

TEST_F(LanguageTextTest, RemoveChangesOnlyWhatExists)
{
    write("<root><e a=\"1\"/><f/></root>");
    LanguageText store;
    store.load(file_);
    store.remove("root/none");
    store.remove("root/e/@none");
    // Removing what is not there must not set the mark, or the next save would rewrite the file
    // for nothing.
    EXPECT_FALSE(store.modified());
    store.remove("root/e/@a");
    store.remove("root/f");
    EXPECT_TRUE(store.modified());
    EXPECT_FALSE(store.exists("root/e/@a"));
    EXPECT_FALSE(store.exists("root/f"));
    // Removing its last attribute leaves the element itself in place.
    EXPECT_TRUE(store.exists("root/e"));
}

// Texts read once are answered again from memory: a second read gives what
// a store reading the document afresh gives, and every change of the
// document (set_text, remove, a load) shows at the next read.
TEST_F(LanguageTextTest, RepeatedReadsFollowEveryChangeOfTheDocument)
{
    write("<root><e a=\"1\" b=\" two \"/><help> Word </help></root>");
    LanguageText store;
    store.load(file_);
    const char* const paths[] = {"root/e/@a", "root/e/@b", "root/help", "root/e/@none", "root/none"};
    // The first reads fill the memory; in the comparison below this store answers for the second
    // time and the fresh one for the first.
    for (const char* path : paths)
        store.text(path);
    LanguageText fresh;
    fresh.load(file_);
    for (const char* path : paths)
        EXPECT_EQ(store.text(path), fresh.text(path)) << path;

    store.set_text("root/e/@a", L"changed");
    store.set_text("root/help", L"Help");
    EXPECT_EQ(store.text("root/e/@a"), L"changed");
    EXPECT_EQ(store.text("root/help"), L"Help");

    store.remove("root/e/@b");
    // After a removal the path reads as missing again, so the remembered value has to go with it.
    EXPECT_EQ(store.text("root/e/@b"), L"root/e/@b");
    store.remove("root/help");
    EXPECT_EQ(store.text("root/help"), L"root/help");

    const std::string other = (folder_ / "other.xml").string();
    test_files::write_file(other, "<root><e a=\"other\"/></root>");
    // Loading another file replaces the document and must also drop the texts remembered from the
    // old one.
    store.load(other);
    EXPECT_EQ(store.text("root/e/@a"), L"other");

    // A text created by the switch is read as created, and then from memory.
    LanguageText::set_create_missing_texts(true);
    EXPECT_EQ(store.text("root/e/@made"), L"made");
    store.set_text("root/e/@made", L"set");
    EXPECT_EQ(store.text("root/e/@made"), L"set");
}

TEST_F(LanguageTextTest, HoldsItsFileWhileSavingIsEnabled)
{
    write("<root><e a=\"1\"/></root>");
    LanguageText store;
    store.load(file_);
    EXPECT_TRUE(store.file_held());
    EXPECT_FALSE(writable(file_));
    // Checked straight after the failed open, since a later system call could replace the error
    // code.
    EXPECT_EQ(GetLastError(), DWORD(ERROR_SHARING_VIOLATION));
    // Reading stays possible.
    EXPECT_NE(test_files::read_file(file_).find("a=\"1\""), std::string::npos);

    store.set_saving_enabled(false);
    EXPECT_FALSE(store.file_held());
    EXPECT_TRUE(writable(file_));

    // Another program writes the file; save does nothing until enabled again.
    store.set_text("root/e/@a", L"2");
    // Possible only because disabling saving has released the file.
    test_files::write_file(file_, "<root><e a=\"other\"/></root>");
    store.save();
    EXPECT_NE(test_files::read_file(file_).find("other"), std::string::npos);

    // Takes the hold again but does not read the file, so the store still has its own 2, and the
    // save below overwrites the other program's text.
    store.set_saving_enabled(true);
    EXPECT_TRUE(store.file_held());
    store.save();
    EXPECT_NE(test_files::read_file(file_).find("a=\"2\""), std::string::npos);
    EXPECT_TRUE(store.file_held());
    // The mark stays: a later save writes again.
    EXPECT_TRUE(store.modified());
}

// An editor that saves by writing a new file and renaming it over the old
// one leaves the store holding a file that is gone; holding again takes the
// new one. A store that does not hold its file holds nothing afterwards.
TEST_F(LanguageTextTest, ReopeningTheHeldFileHoldsTheReplacedFile)
{
    write("<root><e a=\"1\"/></root>");
    LanguageText store;
    store.load(file_);
    const std::string replacement = file_ + ".new";
    test_files::write_file(replacement, "<root><e a=\"edited\"/></root>");
    // The rename swaps the name to a new file, while the store's handle stays on the old one, so
    // nothing guards the new file.
    fs::rename(replacement, file_);
    EXPECT_TRUE(writable(file_)) << "the hold stayed on the replaced file";

    store.reopen_held_file();
    EXPECT_TRUE(store.file_held());
    EXPECT_FALSE(writable(file_));

    store.set_saving_enabled(false);
    // With saving disabled there is no hold to renew, and the call must not create one.
    store.reopen_held_file();
    EXPECT_FALSE(store.file_held());
    EXPECT_TRUE(writable(file_));
}

TEST_F(LanguageTextTest, SaveWritesOnlyAfterAChange)
{
    write("<root a=\"1\"/>");
    const auto before = fs::last_write_time(file_);
    LanguageText store;
    store.load(file_);
    store.save();
    EXPECT_EQ(fs::last_write_time(file_), before);
    // Comparing the bytes as well catches a rewrite that the file time is too coarse to show.
    EXPECT_EQ(test_files::read_file(file_), "<root a=\"1\"/>");
}

TEST_F(LanguageTextTest, RegistryKeepsLoadedStoresUntilDestroyed)
{
    write("<root a=\"1\"/>");
    ASSERT_NE(language_texts(), nullptr);
    // The registry is shared by the whole process and may already contain stores, so only the
    // growth by one is checked.
    const size_t before = language_texts()->size();
    boost::shared_ptr<LanguageText> store = load_text(file_);
    EXPECT_EQ(language_texts()->size(), before + 1);
    // The registry holds the same object that was returned, added at the end, so changes made
    // through either are seen by both.
    EXPECT_EQ(language_texts()->back(), store);
    EXPECT_EQ(store->text("root/@a"), L"1");
}

} // namespace
} // namespace orvel::kiln
