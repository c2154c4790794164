/*
 * Finds the survey's pages by resource name, puts them in a queue and shows them one after another
 * as the last screen of the program. push_survey_screen builds the screen, clears the stack and
 * pushes it; from then on on_calculate advances the front page and drops it once dead. The screen
 * leaves the stack when the queue is empty or when its input handler sees a press.
 */
#include "game/gui/screens/SurveyScreen.h"

#include "a3d/AnimationRender.h"
#include "a3d/ResourceA3d.h"
#include "game/core/BaseGameSession.h"
#include "game/gui/screens/App.h"
#include "game/gui/screens/AppSize.h"
#include "game/gui/renderables/BaseRenderable.h"
#include "game/gui/screens/GameGuiActions.h"
#include "game/gui/screens/GameScreenSystem.h"
#include "kiln/app/KilnAppBase.h"
#include "kiln/app/ResourceImage.h"
#include "orvel_kiln_gui/controls/Control.h"
#include "orvel_kiln_gui/common/GuiApp.h"
#include "orvel_kiln_gui/skin/ImageDrawing.h"
#include "orvel_kiln_gui/controls/InputEvents.h"

namespace orvel::kiln_game::gui {

namespace {

int survey_enabled = 0;
// Holds the screen after it has been popped too, which is what keeps a second survey from being
// made.
boost::shared_ptr<SurveyScreen> survey_screen;

// Adds no end of its own, unlike the animation page, so a picture stays until a press.
class ImageSurveyRenderable : public BaseRenderable
{
public:
    explicit ImageSurveyRenderable(const boost::shared_ptr<Kiln::Image>& image) : image_(image) {}

protected:
    void on_draw(Kiln::Graphics* graphics) override { kiln::draw_image(image_, graphics, 0, 0); }

private:
    boost::shared_ptr<Kiln::Image> image_;
};

class AnimationSurveyRenderable : public BaseRenderable
{
public:
    explicit AnimationSurveyRenderable(const boost::shared_ptr<kiln::a3d::Animation>& animation)
    {
        render_.set_animation(animation);
    }

protected:
    void on_update(float seconds) override
    {
        // An animation of 4 seconds dies at time 4 if it is silent, but with one sound still
        // playing at time 5 it remains.
        render_.update(seconds);
        // A page whose sounds still play stays until they end.
        if (render_.playing_sound_count() == 0 && render_.play_time() <= render_.time())
            die();
    }
    void on_draw(Kiln::Graphics* graphics) override
    {
        if (graphics)
            render_.render(*graphics);
    }

private:
    kiln::a3d::AnimationRender render_;
};

// Pops the survey at the first press; never marks an event handled.
class SurveyInputHandler : public kiln::Control
{
public:
    explicit SurveyInputHandler(SurveyScreen& screen) : screen_(screen) {}
    kiln::AcceptResult accepts(const kiln::events::Event&) override { return kiln::AcceptResult().set(true); }
    kiln::HandleResult handle(const kiln::events::Event& event) override
    {
        // For a screen made by push_survey_screen, survey_screen still owns it after the pop, so
        // this handler is not destroyed inside its own call.
        if (dynamic_cast<const kiln::SelectPressEvent*>(&event))
            screen_.game_screen_system().pop();
        return false;
    }

private:
    SurveyScreen& screen_;
};

boost::shared_ptr<Kiln::Image> image_by_resource_name(const std::string& name)
{
    // The failure becomes an empty pointer, which lets make_survey_page try the name as an
    // animation next.
    try {
        return kiln::get_image_resource(name);
    } catch (const std::exception&) {
        // A resource that cannot be read is no page.
        return {};
    }
}

boost::shared_ptr<kiln::a3d::Animation> animation_by_resource_name(const std::string& name)
{
    try {
        return kiln::load_a3d_animation(name);
    } catch (const std::exception&) {
        return {};
    }
}

} // namespace

void set_survey_enabled(int enabled)
{
    survey_enabled = enabled;
}

// Gives up the held screen, after which push_survey_screen can make another in the same run.
void reset_survey_screen()
{
    survey_screen.reset();
}

boost::shared_ptr<BaseRenderable> make_survey_page(const std::string& name)
{
    if (const boost::shared_ptr<Kiln::Image> image = image_by_resource_name(name))
        return boost::shared_ptr<BaseRenderable>(new ImageSurveyRenderable(image));
    if (const boost::shared_ptr<kiln::a3d::Animation> animation = animation_by_resource_name(name))
        return boost::shared_ptr<BaseRenderable>(new AnimationSurveyRenderable(animation));
    return {};
}

bool push_survey_screen()
{
    // The cast gives null when there is no application or it is of another type, and the call then
    // returns false.
    auto* app = dynamic_cast<App*>(kiln::gui_app());
    GameScreenSystem* system = app ? app->game_screen_system() : nullptr;
    return system && push_survey_screen(*system);
}

bool push_survey_screen(GameScreenSystem& system)
{
    if (survey_enabled == 0 || survey_screen)
        return false;
    survey_screen.reset(new SurveyScreen(system));
    // The first name that gives a page wins, and the later names are not tried.
    if (boost::shared_ptr<BaseRenderable> page = make_survey_page("survey")) {
        survey_screen->add_page(page);
    } else if ((page = make_survey_page("survey/survey"))) {
        survey_screen->add_page(page);
    } else if ((page = make_survey_page("survey/survey.a3d"))) {
        survey_screen->add_page(page);
        // The first page has no number, so counting starts at 2. With survey_2 and survey_3
        // present and survey_4 missing there are three pages, and a survey_5 is not looked for.
        for (int number = 2;; ++number) {
            page = make_survey_page("survey/survey_" + std::to_string(number) + ".a3d");
            if (!page)
                break;
            survey_screen->add_page(page);
        }
    } else {
        // With no page found the pointer is cleared, so a later call may try again.
        survey_screen.reset();
    }
    if (!survey_screen)
        return false;
    // The session hears of the survey while its screens are still on the stack.
    if (system.session())
        system.session()->dispatcher().dispatch(logic::BaseAction(survey_screen_pushing_action));
    // Must come before the push, or it would remove the survey as well.
    system.pop_all();
    system.push(survey_screen);
    return true;
}

// The handler receives a screen still under construction, so its constructor may do no more than
// store the reference.
SurveyScreen::SurveyScreen(GameScreenSystem& system)
    : system_(system), input_handler_(new SurveyInputHandler(*this))
{
    control().set_dimensions(app_effective_size());
    control().attach(input_handler_.get());
    // The handler is as large as the screen, so that a press anywhere can reach it.
    input_handler_->set_dimensions(app_effective_size());
}

SurveyScreen::~SurveyScreen() = default;

void SurveyScreen::on_calculate()
{
    kiln::BasicScreen::on_calculate();
    const float seconds = system_.frame_seconds();
    // The last page is dropped in one step and the screen popped in the next; a draw between the
    // two shows nothing.
    if (pages_.empty()) {
        system_.pop();
        return;
    }
    // A copy of the pointer, so the page outlives its removal from the queue below.
    const boost::shared_ptr<BaseRenderable> front = pages_.front();
    front->update(seconds);
    if (front->is_dead())
        pages_.pop_front();
}

void SurveyScreen::draw(Kiln::Graphics* graphics)
{
    if (!pages_.empty())
        pages_.front()->draw(graphics);
}

} // namespace orvel::kiln_game::gui
