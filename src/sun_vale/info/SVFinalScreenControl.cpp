/*
 * Plays the closing credits as three layers under one shared opacity: the credits animation, a
 * congratulation animation that joins later, and a tall picture that scrolls upwards in a loop.
 * Construction binds the timings, loads the art and paints the hero and the rivals into textures
 * of the credits animation. A select press opens the high scores window, which the arrive
 * controller slides in. Once its exit is pressed, on_update slides it out over several frames,
 * runs the finish callback and fades the screen until finished_ is set.
 */
#include "sun_vale/info/SVFinalScreenControl.h"

#include "a3d/Animation.h"
#include "a3d/AnimationRender.h"
#include "game/core/BaseGame.h"
#include "game/core/BaseGameSession.h"
#include "game/gui/resources/GameResources.h"
#include "game/logic/GameSession.h"
#include "game/logic/SceneResourcesObject.h"
#include "kiln/app/KilnAppBase.h"
#include "kiln/graphics/Graphics.h"
#include "kiln/graphics/Image.h"
#include "kiln/graphics/MemoryImage.h"
#include "orvel_kiln_gui/controls/InputEvents.h"
#include "orvel_kiln_gui/skin/ImageDrawing.h"
#include "properties/KilnPropertyHolder.h"
#include "sun_vale/app/HighScoresWindowView.h"
#include "sun_vale/catalogues/CatalogueBinding.h"
#include "sun_vale/characters/OpponentsSceneObject.h"
#include "sun_vale/characters/SubjectImage.h"
#include "sun_vale/hero/HeroSceneObject.h"
#include "sun_vale/hud/GameLayerServices.h"
#include "sun_vale/hud/MoveControlsController.h"
#include "sun_vale/scene/Scene.h"

#include <boost/make_shared.hpp>

#include <algorithm>

namespace orvel::kiln_game::sun_vale {

namespace {

const char* const final_screen_manager = "common_property_manager_id";
const char* const final_screen_credits_path = "root/common/credits";
const char* const final_screen_arrive_path = "root/common/arrive_controllers/task_winner_highscore";
const orvel::math::Dimensions2<int> final_screen_default_place(172, 398);

// Climbs from the scene to its owning game and from there to the session; null when either owner
// is missing or of another type.
GameSession* final_screen_session(const Scene& scene)
{
    const auto* game = dynamic_cast<const logic::BaseGame*>(scene.owner());
    return game ? dynamic_cast<GameSession*>(game->owner()) : nullptr;
}

// Adding a half rounds to the nearest step instead of cutting down: 0.5 gives 128, and 1.0 gives
// 255.
int final_screen_alpha(float opacity)
{
    return static_cast<int>(opacity * 255.0f + 0.5f);
}

} // namespace

SVFinalScreenControl::SVFinalScreenControl(Scene& scene)
    : scene_(&scene), credits_player_(std::make_unique<orvel::kiln::a3d::AnimationRender>()),
      congratulation_player_(std::make_unique<orvel::kiln::a3d::AnimationRender>()),
      arrive_controller_(std::make_unique<MoveControlsController>(final_screen_arrive_path, final_screen_manager)),
      properties_(std::make_unique<orvel::kiln::KilnPropertyHolder>(final_screen_credits_path, final_screen_manager))
{
    // The bound members take their values from the credits design node; the start times are
    // compared with the credits animation's own clock.
    bind_float(*properties_, "scroll_speed", scroll_speed_);
    bind_int(*properties_, "credits_image_x_offset", credits_image_x_offset_);
    bind_float(*properties_, "congratulation_start_time", congratulation_start_time_);
    bind_float(*properties_, "credits_start_time", credits_start_time_);

    const boost::shared_ptr<GameResources> game = game_resources(scene);
    const boost::shared_ptr<SceneResourcesObject> resources = scene_resources(scene);
    if (game) {
        game->get_image(credits_image_, "credits/credits_image");
        // Must stay inside this check, as the method uses the game resources without testing them.
        // It also reads properties_, which the initialiser list has already made.
        set_credits_textures(scene);
    }
    if (resources) {
        if (auto congratulation = resources->animation("gui/windows/final/congratulation"))
            congratulation_player_->set_animation(congratulation);
    }

    int width = 0;
    int height = 0;
    if (const Kiln::KilnAppBase* app = Kiln::KilnAppBase::Get()) {
        width = app->GetWindowWidth();
        height = app->GetWindowHeight();
    }
    set_dimensions({width, height});
    // The picture starts just below the bottom edge, so it scrolls into view from there.
    credits_image_y_ = static_cast<float>(height);
}

// The window is attached to this screen by bare pointer, so it is taken off before the members are
// destroyed.
SVFinalScreenControl::~SVFinalScreenControl()
{
    if (high_scores_)
        high_scores_->detach();
}

// Paints the picture into a new image of the given size, shifted by offset and scaled. A null
// picture or an empty size gives a cleared image rather than null, and negative sizes count as
// zero.
boost::shared_ptr<Kiln::Image>
SVFinalScreenControl::make_texture_image(const boost::shared_ptr<Kiln::Image>& picture,
                                         const orvel::math::Dimensions2<int>& dimensions,
                                         const orvel::math::Vector2<int>& offset, float scale)
{
    auto texture = boost::make_shared<Kiln::MemoryImage>();
    texture->Create(std::max(dimensions.width, 0), std::max(dimensions.height, 0));
    // The picture need not cover the whole texture, so the rest has to start out blank.
    texture->ClearBits();
    if (picture && dimensions.width > 0 && dimensions.height > 0) {
        Kiln::Graphics graphics(texture.get());
        orvel::kiln::draw_image_scaled_alpha(picture.get(), &graphics, offset.x, offset.y, 1.0f, scale, 0);
    }
    return texture;
}

// Fills the animation's named texture places and only then gives it to the player. Without the
// credits animation the player is left as it was.
void SVFinalScreenControl::set_credits_textures(Scene& scene)
{
    boost::shared_ptr<orvel::kiln::a3d::Animation> credits;
    game_resources(scene)->get_animation(credits, "credits/credits");
    if (!credits)
        return;
    const boost::shared_ptr<GameResources> game = game_resources(scene);
    boost::shared_ptr<Kiln::Image> cup;
    boost::shared_ptr<Kiln::Image> flowers;
    game->get_image(cup, "credits/final_frame_cup");
    game->get_image(flowers, "credits/final_Frame_flowers");
    credits->set_texture("@final_frame_cup", cup);
    credits->set_texture("@final_Frame_flowers", flowers);

    if (scene.hero && scene.hero->image) {
        SubjectImage& hero = *scene.hero->image;
        // The offset is looked up per hero figure: a subject "x" reads the property "x_offset".
        const auto offset = properties_->value<orvel::math::Vector2<int>>(hero.subject() + "_offset", {0, 0});
        const auto dimensions =
            properties_->value<orvel::math::Dimensions2<int>>("hero_dimensions", final_screen_default_place);
        credits->set_texture("@1_place_opponent", make_texture_image(hero.create_image(), dimensions, offset, 1.0f));
    }
    if (scene.opponents) {
        const std::vector<std::string> rivals = scene.opponents->opponent_names;
        for (std::size_t i = 0; i < rivals.size(); ++i) {
            // First place belongs to the hero, so rivals start at two: i = 0 gives
            // "2_place_opponent", the texture "@2_place_opponent" and the properties
            // "2_place_opponent_dim" and "2_place_opponent_scale".
            const std::string name = std::to_string(i + 2) + "_place_opponent";
            const auto dimensions =
                properties_->value<orvel::math::Dimensions2<int>>(name + "_dim", final_screen_default_place);
            const float scale = properties_->float_value(name + "_scale", 0.2f);
            SubjectImage& rival = scene.character_generator.load_part_lists(rivals[i]);
            credits->set_texture("@" + name, make_texture_image(rival.create_image(), dimensions, {0, 0}, scale));
        }
    }
    credits_player_->set_animation(credits);
}

kiln::AcceptResult SVFinalScreenControl::accepts(const kiln::events::Event&)
{
    return kiln::AcceptResult().set(true);
}

kiln::HandleResult SVFinalScreenControl::handle(const kiln::events::Event& event)
{
    // A press while the window is open does not open a second one.
    if (dynamic_cast<const kiln::SelectPressEvent*>(&event) && !high_scores_)
        open_high_scores();
    // Modal: nothing below the screen sees the event.
    return true;
}

// With no session or no window made, high_scores_ stays null and a later press tries again.
void SVFinalScreenControl::open_high_scores()
{
    GameSession* session = final_screen_session(*scene_);
    if (!session)
        return;
    high_scores_ = make_high_scores_window(*session);
    if (!high_scores_)
        return;
    attach(high_scores_.get());
    // The window's own position is its resting place, so it is read before the window is moved.
    // The hidden place lies directly above the screen: a height of 300 gives y = -300.
    const orvel::math::Point2<int> shown = high_scores_->position();
    const orvel::math::Point2<int> hidden(shown.x, -high_scores_->dimensions().height);
    arrive_controller_->add_control(high_scores_name, high_scores_, shown, hidden);
    high_scores_->set_position(hidden);
    arrive_controller_->show(high_scores_name);
}

void SVFinalScreenControl::on_update(float seconds)
{
    // The speed is in pixels per second, so the scroll does not depend on the frame rate.
    if (credits_player_->time() >= credits_start_time_)
        credits_image_y_ -= scroll_speed_ * seconds;
    // Once the bottom edge has passed the top of the screen, the picture starts again from below:
    // a height of 1000 wraps at y = -1000.
    if (credits_image_ && static_cast<float>(credits_image_->GetHeight()) + credits_image_y_ <= 0)
        credits_image_y_ = static_cast<float>(dimensions().height);
    arrive_controller_->on_update(seconds);
    if (high_scores_ && high_scores_->exit_pressed()) {
        // Leaving takes several frames: the first one after the exit press starts the hiding,
        // those during the slide do nothing here, and the one that finds the window hidden
        // finishes.
        if (arrive_controller_->is_hidden(high_scores_name)) {
            // Copied: the callback may drop this screen's owner's reference.
            const boost::function<void()> callback = finish_callback_;
            fading_out_ = true;
            high_scores_->detach();
            high_scores_.reset();
            // Called last in this branch, so the callback finds the window already gone and the
            // fade already begun.
            if (callback)
                callback();
        } else if (!arrive_controller_->is_hiding(high_scores_name)) {
            arrive_controller_->hide(high_scores_name);
        }
    }
    // Opacity changes by one per second, so a full fade takes a second: a 0.25 s frame takes it
    // from 1.0 to 0.75.
    if (fading_out_) {
        opacity_ -= seconds;
        if (opacity_ <= 0) {
            finished_ = true;
            opacity_ = 0;
        }
    } else {
        opacity_ += seconds;
    }
    // The fade-in keeps adding time without a limit of its own, so the upper bound is kept here.
    opacity_ = std::clamp(opacity_, 0.0f, 1.0f);
    credits_player_->update(seconds);
    // This animation gets no time before its start, so it plays from its beginning when it
    // appears.
    if (credits_player_->time() >= congratulation_start_time_)
        congratulation_player_->update(seconds);
}

// Draws from back to front: the credits, the congratulation, then the scrolling picture, each with
// the same opacity.
void SVFinalScreenControl::on_draw(Kiln::Graphics* graphics)
{
    if (!graphics)
        return;
    const int alpha = final_screen_alpha(opacity_);
    credits_player_->set_color(255, 255, 255, alpha);
    credits_player_->render(*graphics);
    if (credits_player_->time() >= congratulation_start_time_) {
        congratulation_player_->set_color(255, 255, 255, alpha);
        congratulation_player_->render(*graphics);
    }
    if (credits_image_ && credits_player_->time() >= credits_start_time_) {
        // Centres the picture and then shifts it: a width of 800 and a picture of 500 give 150
        // plus the offset.
        const int x = (dimensions().width - credits_image_->GetWidth()) / 2 + credits_image_x_offset_;
        // Whole pixels are taken only for drawing; the float position keeps the fractions, so slow
        // scrolling still adds up.
        orvel::kiln::draw_image_alpha(credits_image_.get(), graphics, x, static_cast<int>(credits_image_y_),
                                      opacity_, 0);
    }
}

// Gives an empty pointer for a scene of another type, so the caller has to test the result.
boost::shared_ptr<FinalScreenControl> make_final_screen_control(logic::BaseScene& scene)
{
    auto* town = dynamic_cast<Scene*>(&scene);
    if (!town)
        return {};
    return boost::make_shared<SVFinalScreenControl>(*town);
}

} // namespace orvel::kiln_game::sun_vale
