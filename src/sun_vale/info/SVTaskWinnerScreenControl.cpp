/*
 * Shows the podium of a finished task, then the high scores if the hero's row has changed, then
 * fades out. The constructor prepares the podium pictures and the bonus text; afterwards time_
 * decides what a press or an update does. Both handle and on_update can start show_highscores and
 * close, so flags keep each to a single run. While a panel is up, presses do not close the screen:
 * on_update waits for the panel to be done, slides it out and only then begins the fade.
 */
#include "sun_vale/info/SVTaskWinnerScreenControl.h"

#include "a3d/AnimationRender.h"
#include "game/gui/spots/SpotsPanel.h"
#include "game/gui/spots/SpotsPanelTextSpot.h"
#include "game/logic/SceneLookups.h"
#include "game/logic/SceneResourcesObject.h"
#include "kiln/graphics/Graphics.h"
#include "kiln/graphics/MemoryImage.h"
#include "orvel/TextParams.h"
#include "orvel_kiln_gui/controls/InputEvents.h"
#include "sun_vale/characters/SubjectImage.h"
#include "sun_vale/hero/HeroSceneObject.h"
#include "sun_vale/hud/GameLayerServices.h"
#include "sun_vale/hud/MoveControlsController.h"
#include "sun_vale/info/HighScoresPanelView.h"
#include "sun_vale/scene/Scene.h"
#include "sun_vale/scene/ScenePaths.h"
#include "sun_vale/screens/PanelKit.h"
#include "sun_vale/tasks/TasksSceneObject.h"

#include <boost/make_shared.hpp>

#include <cmath>

namespace orvel::kiln_game::sun_vale {

namespace {

const std::string winner_manager = "common_property_manager_id";
const std::string winner_panel_name = "highscore_screen";
// Size in pixels of the picture made for each podium place, whatever the size of the character
// image.
constexpr int winner_picture_width = 208;
constexpr int winner_picture_height = 406;

} // namespace

SVTaskWinnerScreenControl::SVTaskWinnerScreenControl(Scene& scene)
    : scene_(&scene), podium_(boost::make_shared<orvel::kiln::a3d::AnimationRender>()),
      place_text_panel_(std::make_unique<gui::SpotsPanel>()),
      slider_(std::make_unique<MoveControlsController>("root/common/arrive_controllers/task_winner_highscore",
                                                       winner_manager))
{
    set_position({0, 0});
    set_dimensions({window_width(), window_height()});
    if (const boost::shared_ptr<SceneResourcesObject> resources = scene_resources(scene))
        podium_->set_animation(resources->animation("gui/windows/task_winner/anims/task_winner"));

    std::vector<std::string> places;
    task_places(scene, places);
    for (std::size_t i = 0; i < places.size(); ++i) {
        // Places count from 1 while the list counts from 0: the first entry becomes place 1 and
        // fills the texture "@1_place".
        const int place = static_cast<int>(i) + 1;
        boost::shared_ptr<Kiln::Image> character;
        if (places[i] == "hero") {
            hero_place_ = place;
            if (scene.hero && scene.hero->image)
                character = scene.hero->image->create_image();
        } else {
            character = scene.character_generator.load_part_lists(places[i]).create_image();
        }
        // Also made when there is no character image, so the place gets an empty picture instead
        // of keeping the animation's own texture.
        const boost::shared_ptr<Kiln::Image> picture =
            make_centered_image(winner_picture_width, winner_picture_height, character);
        podium_pictures_.push_back(picture);
        // The player's own override: the animation resource may be shared.
        podium_->set_texture_override("@" + std::to_string(place) + "_place", picture);
    }

    if (hero_place_ > 0) {
        // The bonus lookups take an index from 0, while the text and layout names use the place
        // from 1: place 2 asks for index 1 and the text "@task_winner_place_2".
        const auto index = static_cast<std::uint32_t>(hero_place_ - 1);
        const float morale = scene.tasks ? scene.tasks->morale_bonus_for_place(index) : 0.0f;
        const std::uint32_t score = scene.tasks ? scene.tasks->score_bonus_for_place(index) : 0;
        orvel::TextParams params;
        params.set_int(L"%morale%", round_for_text(morale));
        params.set_uint(L"%score%", score);
        const std::string place = std::to_string(hero_place_);
        place_text_panel_->add_spot(gui::make_spots_panel_text_spot(
            screen_text("root/common/@task_winner_place_" + place, params),
            game_screen_path("task_winner") + "/morale_bonus_" + place, winner_manager, game_font_loader(scene)));
    }
}

SVTaskWinnerScreenControl::~SVTaskWinnerScreenControl()
{
    if (panel_)
        panel_->detach();
}

boost::shared_ptr<Kiln::Image>
SVTaskWinnerScreenControl::make_centered_image(int width, int height, const boost::shared_ptr<Kiln::Image>& picture)
{
    auto image = boost::make_shared<Kiln::MemoryImage>();
    image->Create(width, height);
    image->ClearBits();
    if (picture) {
        Kiln::Graphics graphics(image.get());
        // Centred across but standing on the bottom edge: a 108 x 300 picture in 208 x 406 is
        // drawn at (50, 106). A taller picture gets a negative y and loses its top.
        graphics.DrawImage(picture.get(), (width - picture->GetWidth()) / 2, height - picture->GetHeight());
    }
    return image;
}

bool SVTaskWinnerScreenControl::place_text_shown() const
{
    // The first fade step takes the opacity below 1, so the text vanishes at once while the podium
    // fades gradually.
    return time_ >= podium_seconds && opacity_ == 1.0f;
}

void SVTaskWinnerScreenControl::show_highscores()
{
    // Set before anything else, so the attempt counts as made even when no panel stays up.
    high_scores_shown_ = true;
    panel_ = make_high_scores_panel(*scene_);
    const int now = panel_ ? panel_->hero_row() : hero_high_score_row(*scene_);
    HeroSceneObject* hero = scene_->hero.get();
    // Read before it is overwritten below. The new row is stored even if the panel is then
    // dropped, so the next win compares with this one.
    const int before = hero ? hero->last_winner_place : -1;
    if (hero)
        hero->last_winner_place = now;
    // The panel is kept only for a real move between two known rows: 5 to 3 shows it, while 3 to 3
    // or a first win (-1) does not. The next press then closes the screen.
    if (before == -1 || now == -1 || before == now) {
        panel_.reset();
        return;
    }
    if (!panel_)
        return;
    panel_->animate_row_move(before, now);
    attach(panel_.get());
    const orvel::math::Point2<int> shown = panel_->position();
    // Minus the panel's height puts its bottom edge on the window's top edge, just out of sight: a
    // 400 pixel high panel starts at y -400.
    const orvel::math::Point2<int> hidden(shown.x, -panel_->dimensions().height);
    slider_->add_control(winner_panel_name, panel_, shown, hidden);
    panel_->set_position(hidden);
    slider_->show(winner_panel_name);
}

void SVTaskWinnerScreenControl::close()
{
    if (fading_)
        return;
    // Set before the callback runs, so a second call, even one made from inside the callback,
    // returns early and the callback is not repeated.
    fading_ = true;
    if (on_close_)
        on_close_();
}

orvel::kiln::AcceptResult SVTaskWinnerScreenControl::accepts(const orvel::kiln::events::Event&)
{
    return orvel::kiln::AcceptResult().set(true);
}

orvel::kiln::HandleResult SVTaskWinnerScreenControl::handle(const orvel::kiln::events::Event& event)
{
    if (event.handled() != 0)
        return false;
    if (dynamic_cast<const orvel::kiln::SelectPressEvent*>(&event)) {
        // The first press only skips ahead, moving the screen's clock and the animation together
        // so that the text and the podium agree.
        if (time_ < podium_seconds) {
            time_ = podium_seconds;
            podium_->set_time(podium_seconds);
        } else {
            if (!high_scores_shown_)
                show_highscores();
            // Tested after show_highscores, so one press can both find that there is nothing to
            // show and close the screen.
            if (!panel_)
                close();
        }
    }
    return true;
}

void SVTaskWinnerScreenControl::on_update(float seconds)
{
    Control::on_update(seconds);
    slider_->on_update(seconds);
    time_ += seconds;
    podium_->update(seconds);
    if (!high_scores_shown_ && !panel_ && time_ >= podium_seconds + panel_delay)
        show_highscores();
    // Takes several updates: the first starts the slide out, later ones wait while it is hiding,
    // and the one that finds it hidden closes the screen and releases the panel.
    if (panel_ && panel_->done()) {
        if (slider_->is_hidden(winner_panel_name)) {
            close();
            panel_->detach();
            panel_.reset();
        } else if (!slider_->is_hiding(winner_panel_name)) {
            slider_->hide(winner_panel_name);
        }
    }
    if (fading_ && !finished_) {
        // One unit of opacity per second: updates of 0.25 s go 0.75, 0.5, 0.25, 0, and the fourth
        // sets the finish flag.
        opacity_ -= seconds;
        if (opacity_ <= 0.0f) {
            opacity_ = 0.0f;
            finished_ = true;
        }
    }
}

void SVTaskWinnerScreenControl::on_draw(Kiln::Graphics* graphics)
{
    if (!graphics)
        return;
    // Adding 0.5 rounds to the nearest alpha: an opacity of 0.5 gives 128.
    if (opacity_ < 1.0f)
        podium_->set_color(255, 255, 255, static_cast<int>(opacity_ * 255.0f + 0.5f));
    if (opacity_ > 0.0f && podium_->has_animation())
        podium_->render(*graphics);
    if (place_text_shown())
        place_text_panel_->draw(graphics);
}

} // namespace orvel::kiln_game::sun_vale
