// The tour language's steps as a tour file writes them.
#include "TourScript.h"

#include <gtest/gtest.h>

namespace {

using game_tour::TourStep;

TEST(TourScript, ReadsTypedWordsAndTheKeysThatEditThem)
{
    std::vector<TourStep> steps;
    std::string error;
    ASSERT_TRUE(
        game_tour::parse_tour("click 10 20\nkey backspace  # the old name\ntype Mira\n", steps, error))
        << error;
    ASSERT_EQ(steps.size(), 3u);
    EXPECT_EQ(steps[1].kind, TourStep::Kind::key);
    // 0 is the code of an unknown name, so this shows that the name kept in the step can still be
    // turned into a key when the step runs.
    EXPECT_NE(game_tour::tour_key_code(steps[1].name), 0);
    EXPECT_EQ(steps[2].kind, TourStep::Kind::type);
    EXPECT_EQ(steps[2].name, "Mira");
    // Lines are counted from 1, and blank or comment lines count too, so the number matches the
    // tour file.
    EXPECT_EQ(steps[2].line, 3);
}

TEST(TourScript, ReadsAConfigurationKeyAndItsText)
{
    std::vector<TourStep> steps;
    std::string error;
    ASSERT_TRUE(game_tour::parse_tour("config intro/@enabled true  # the intro plays\n", steps, error)) << error;
    ASSERT_EQ(steps.size(), 1u);
    EXPECT_EQ(steps[0].kind, TourStep::Kind::config);
    EXPECT_EQ(steps[0].name, "intro/@enabled");
    EXPECT_EQ(steps[0].value, "true");
}

TEST(TourScript, RefusesATypeOrConfigStepWithoutItsWords)
{
    // Both directions are covered: a word too few ("type", "config" without its value) and a word
    // too many. "key tab" has its word, but tour_key_code does not know it.
    for (const char* text : {"type\n", "type two words\n", "key tab\n", "config intro/@enabled\n",
                             "config intro/@enabled true false\n", "counts town\n"}) {
        std::vector<TourStep> steps;
        std::string error;
        EXPECT_FALSE(game_tour::parse_tour(text, steps, error)) << text;
        EXPECT_NE(error.find("line 1"), std::string::npos) << error;
    }
}

} // namespace
