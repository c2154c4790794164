#pragma once
// orvel::kiln_game::gui::SurveyScreen: the closing screen of the program.
// push_survey_screen (when the survey is enabled) stops the running game,
// removes every other screen and shows the pages named "survey", else
// "survey/survey", else the animations "survey/survey.a3d",
// "survey/survey_2.a3d" ... up to the first missing number. A click ends
// the survey; so does the end of the last page. The screen then pops itself
// and, with the stack empty, the application shuts down. At most one survey
// screen is made per run. Main thread only.
#include "orvel_kiln_gui/screens/BasicScreen.h"
#include <boost/shared_ptr.hpp>
#include <deque>
#include <string>

namespace orvel::kiln_game {
class BaseRenderable;
}

namespace orvel::kiln_game::gui {

class GameScreenSystem;

void set_survey_enabled(int enabled);
void reset_survey_screen();
// Builds and pushes the survey screen on the application's screen system;
// true when it was pushed.
bool push_survey_screen();
// As above on the given screen system (the application's main passes none).
bool push_survey_screen(GameScreenSystem& system);
// An image page for an image resource of the name, else an animation page
// for a 3D animation of the name, else empty.
boost::shared_ptr<BaseRenderable> make_survey_page(const std::string& name);

class SurveyScreen : public kiln::BasicScreen
{
public:
    explicit SurveyScreen(GameScreenSystem& system);
    ~SurveyScreen() override;

    void on_calculate() override;
    void draw(Kiln::Graphics* graphics) override;

    void add_page(const boost::shared_ptr<BaseRenderable>& page) { pages_.push_back(page); }
    const std::deque<boost::shared_ptr<BaseRenderable>>& pages() const { return pages_; }
    GameScreenSystem& game_screen_system() const { return system_; }

private:
    GameScreenSystem& system_;
    std::deque<boost::shared_ptr<BaseRenderable>> pages_;
    boost::shared_ptr<kiln::Control> input_handler_;
};

} // namespace orvel::kiln_game::gui
