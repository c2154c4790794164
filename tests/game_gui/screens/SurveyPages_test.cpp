// The survey's pages found through the application's resources: the
// numbered animations up to the first missing number, a picture page that
// only a click ends, and the game stopped as the survey replaces the stack.

#include "game/gui/screens/SurveyScreen.h"

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>

#include <filesystem>
#include <sstream>
#include <unistd.h>

#include "a3d/A3dWriter.h"
#include "a3d/ResourceA3d.h"
#include "game/core/BaseGame.h"
#include "game/core/BaseGameSession.h"
#include "game/gui/screens/GameScreenSystem.h"
#include "kiln_app/KilnAppTestSupport.h"
#include "kiln_graphics/PictureFixtures.h"
#include "orvel_kiln_gui/controls/Control.h"
#include "orvel_kiln_gui/controls/Control_Impl_.h"
#include "orvel_kiln_gui/screens/Input.h"
#include "orvel_kiln_gui/controls/InputEvents.h"

namespace {

namespace fs = std::filesystem;
using namespace orvel::kiln_game;
using namespace orvel::kiln_game::gui;

// Builds a scene with one textured quad and serialises it in memory before writing the file. The
// texture is named t.png without a folder; SetUp writes a picture of that name into survey/, where
// these animations go. Paths are relative, so call this after SetUp has changed the current
// directory.
void write_animation(const std::string& path)
{
    a3dwriter::Scene scene;
    scene.objects.push_back(a3dwriter::textured_quad("body", "t.png", 8));
    std::ostringstream bytes;
    a3dwriter::write_a3d(bytes, scene);
    a3dwriter::write_file(path, bytes.str());
}

// Runs each test in a scratch folder that is also the current directory, because the files are
// written and the pages found by relative names. The process id in the folder's name keeps
// parallel runs apart.
class SurveyPagesTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The current directory belongs to the whole process, so the old one is kept for TearDown
        // to restore.
        previous = fs::current_path();
        folder = fs::temp_directory_path() / ("game_survey_" + std::to_string(::getpid()));
        fs::remove_all(folder);
        fs::create_directories(folder / "survey");
        fs::current_path(folder);
        fixtures::write_png("survey/t.png", fixtures::pattern(8, 8, false), 6);
        app.mWidth = 800;
        app.mHeight = 600;
        app.MakeResourceManager();
        app.RegisterResourceLoaders();
        // Registered on the manager made two lines earlier, so the order matters.
        app.mResourceManager->register_loader(
            orvel::kiln::a3d_animation_type(),
            boost::shared_ptr<orvel::resources::ResourceLoader>(new orvel::kiln::ResourceA3dLoader));
        system.start();
        set_survey_enabled(1);
    }
    void TearDown() override
    {
        // That a survey was already shown is remembered outside the fixture. Without this reset
        // the next test's push would be refused.
        reset_survey_screen();
        set_survey_enabled(0);
        app.DeleteResourceManagerObject();
        // Leaves the scratch folder before it is deleted.
        fs::current_path(previous);
        fs::remove_all(folder);
    }

    fs::path previous;
    fs::path folder;
    app_test::ClockApp app;
    GameScreenSystem system{nullptr};
};

TEST_F(SurveyPagesTest, NumberedAnimationsPlayInTurnUpToTheFirstGap)
{
    write_animation("survey/survey.a3d");
    write_animation("survey/survey_2.a3d");
    write_animation("survey/survey_4.a3d"); // after the gap: never shown
    auto game = boost::make_shared<logic::BaseGame>();
    // A running game is needed here so that the check after the push can show it was stopped.
    system.session()->start_game(game, true);
    system.calculate();

    ASSERT_TRUE(push_survey_screen(system));
    EXPECT_FALSE(system.session()->game()) << "the running game is stopped";
    EXPECT_FALSE(push_survey_screen(system)) << "one survey per run";
    system.calculate();
    auto survey = boost::dynamic_pointer_cast<SurveyScreen>(system.top());
    ASSERT_TRUE(survey);
    EXPECT_EQ(system.stack().size(), 1u) << "every other screen is gone";
    EXPECT_EQ(survey->pages().size(), 1u) << "two pages; the first played its still animation";
    // The limit of four frames makes a survey that never ends fail the check below instead of
    // looping for ever.
    for (int frame = 0; frame < 4 && !system.empty(); ++frame)
        system.calculate();
    EXPECT_TRUE(system.empty()) << "the survey pops itself after its last page";
}

TEST_F(SurveyPagesTest, APicturePageWaitsForAClick)
{
    fixtures::write_png("./survey.png", fixtures::pattern(8, 8, false), 6);
    ASSERT_TRUE(make_survey_page("survey")) << "an image resource named survey";
    ASSERT_TRUE(push_survey_screen(system));
    // Three frames are more than a still animation lasts: in the test above, one frame was enough
    // to finish such a page.
    for (int frame = 0; frame < 3; ++frame)
        system.calculate();
    auto survey = boost::dynamic_pointer_cast<SurveyScreen>(system.top());
    ASSERT_TRUE(survey);
    ASSERT_EQ(survey->pages().size(), 1u) << "a picture never ends by itself";
    // The press goes straight to the control behind the survey's first child, with no input
    // processor or hit test between.
    orvel::kiln::Input input;
    orvel::kiln::Control* handler =
        orvel::kiln::Control::control_of(survey->control().impl().Children().front());
    handler->handle(orvel::kiln::SelectPressEvent(input));
    // The page's end is acted on in the next frame, not inside the press handler.
    system.calculate();
    EXPECT_TRUE(system.empty());
}

} // namespace
