/*
 * Checks which of the existing language folders PathLocalizer picks and how it puts that folder in
 * place of the data folder in a path. The folders are looked up by relative names, so the test
 * runs with a scratch directory as the current one.
 */
#include "orvel_kiln/PathLocalizer.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "XmlTestFiles.h"

namespace {

using orvel::kiln::PathLocalizer;
using orvel_kiln_test::ScratchDir;

class InFolder
{
public:
    explicit InFolder(const std::string& folder) : saved_(std::filesystem::current_path())
    {
        std::filesystem::current_path(folder);
    }
    ~InFolder() { std::filesystem::current_path(saved_); }

private:
    std::filesystem::path saved_;
};

TEST(PathLocalizer, FirstExistingLanguageFolder)
{
    ScratchDir dir;
    // Declared after dir and therefore destroyed first: the process leaves the scratch directory
    // before that is cleaned up.
    InFolder here(dir.file(""));
    std::filesystem::create_directories("data_de");
    std::filesystem::create_directories("data-de");
    std::filesystem::create_directories("data-fr");
    std::filesystem::create_directories("data/ru");
    std::filesystem::create_directories("data_ru");

    // Where two candidates exist, data_de wins over data-de and data/ru over data_ru. No candidate
    // gives an empty name, and localize then returns its path unchanged.
    EXPECT_EQ(PathLocalizer("de").data_folder(), "data_de");
    EXPECT_EQ(PathLocalizer("fr").data_folder(), "data-fr");
    EXPECT_EQ(PathLocalizer("ru").data_folder(), "data/ru");
    EXPECT_EQ(PathLocalizer("it").data_folder(), "");

    PathLocalizer de("de");
    EXPECT_EQ(de.localize("data/img/a.png"), "data_de/img/a.png");
    // Only the first separator of a backslash path is replaced.
    EXPECT_EQ(de.localize("data\\img\\b.png"), "data_de/img\\b.png");
    EXPECT_EQ(de.localize("other/a.png"), "other/a.png");
    PathLocalizer ru("ru");
    EXPECT_EQ(ru.localize("./data/x/y.png"), "./data/ru/x/y.png");
    PathLocalizer none("it");
    EXPECT_EQ(none.localize("data/img/a.png"), "data/img/a.png");
}

} // namespace
