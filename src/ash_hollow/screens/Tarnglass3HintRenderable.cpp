/*
 * Runs the hint through flight, stay and fade from on_update, with star_ as the switch between the
 * first two: while it is set the star flies, and once it is reset the hint animation takes over in
 * both updating and drawing. Trail pieces run on their own and leave the list when their animation
 * has played out. Call load before the first update, because without star_ the flight is skipped,
 * and set the target before set_start, which measures the distance to it.
 */
#include "ash_hollow/screens/Tarnglass3HintRenderable.h"

#include "a3d/Animation.h"
#include "a3d/AnimationRender.h"
#include "game/gui/resources/GameResources.h"
#include "kiln/graphics/Graphics.h"

#include <boost/make_shared.hpp>

#include <algorithm>
#include <cmath>

namespace orvel::kiln_game::ash_hollow {

Tarnglass3HintRenderable::Tarnglass3HintRenderable() = default;

Tarnglass3HintRenderable::~Tarnglass3HintRenderable() = default;

void Tarnglass3HintRenderable::load(GameResources& resources)
{
    hint_anim_ = boost::make_shared<orvel::kiln::a3d::AnimationRender>();
    star_ = boost::make_shared<orvel::kiln::a3d::AnimationRender>();
    track_.reset();
    boost::shared_ptr<orvel::kiln::a3d::Animation> animation;
    resources.get_animation(animation, "hint/hint_anim");
    hint_anim_->set_animation(animation);
    // Emptied so that the star's lookup does not start with the hint's animation in the pointer.
    animation.reset();
    resources.get_animation(animation, "hint/hint_anim_star");
    star_->set_animation(animation);
    resources.get_animation(track_, "hint/hint_anim_track");
    on_loaded(resources);
}

void Tarnglass3HintRenderable::set_start(float x, float y)
{
    start_x_ = x;
    start_y_ = y;
    const float dx = static_cast<float>(target.x) - x;
    const float dy = static_cast<float>(target.y) - y;
    // From (0, 0) to (300, 400) the distance is 500 pixels, which gives 0.5 s.
    flight_time_ = std::sqrt(dx * dx + dy * dy) / 1000.0f;
    flight_left_ = flight_time_;
}

void Tarnglass3HintRenderable::on_update(float dt)
{
    BaseHintRenderable::on_update(dt);

    if (star_) {
        if (flight_left_ > 0.0f)
            flight_left_ -= dt;
        // A start on the target gives a flight time of 0 and ends here at once, so the division by
        // flight_time_ below is not reached.
        if (flight_left_ <= 0.0f) {
            flight_left_ = 0.0f;
            star_.reset();
        } else {
            // The share of the way covered: with 0.1 s left of 0.5 s, k is 0.8.
            const float k = 1.0f - flight_left_ / flight_time_;
            const float x = start_x_ + (static_cast<float>(target.x) - start_x_) * k;
            const float y = start_y_ + (static_cast<float>(target.y) - start_y_) * k;
            star_->set_position(x, y);
            star_->update(dt);
            trail_left_ -= dt;
            // At most one piece is added per update, however long the update was.
            if (trail_left_ <= 0.0f) {
                trail_left_ = trail_interval_;
                if (track_) {
                    auto piece = boost::make_shared<orvel::kiln::a3d::AnimationRender>();
                    piece->set_animation(track_);
                    piece->set_position(x, y);
                    trail_.push_back(piece);
                }
            }
        }
    }

    // Tested anew rather than as an else, so the update in which the star arrives already runs the
    // hint animation and the stay.
    if (!star_) {
        if (hint_anim_) {
            hint_anim_->set_position(static_cast<float>(target.x), static_cast<float>(target.y));
            hint_anim_->update(dt);
        }
        if (stay_left_ > 0.0f) {
            stay_left_ -= dt;
            if (stay_left_ <= 0.0f) {
                stay_left_ = 0.0f;
                fading_ = true;
            }
        }
    }

    for (auto piece = trail_.begin(); piece != trail_.end();) {
        (*piece)->update(dt);
        // A finished piece is erased, and erase returns the next one, so the loop must not advance
        // again.
        if ((*piece)->time() >= (*piece)->play_time())
            piece = trail_.erase(piece);
        else
            ++piece;
    }

    if (fading_) {
        fade_left_ -= dt;
        if (fade_left_ <= 0.0f) {
            die();
            return;
        }
        // Rounds to the nearest step: 0.5 s left gives an alpha of 128.
        set_alpha_(static_cast<int>(std::clamp(fade_left_, 0.0f, 1.0f) * 255.0f + 0.5f));
    }
}

void Tarnglass3HintRenderable::set_alpha_(int alpha)
{
    if (hint_anim_)
        hint_anim_->set_color(255, 255, 255, alpha);
    if (star_)
        star_->set_color(255, 255, 255, alpha);
    for (const auto& piece : trail_)
        piece->set_color(255, 255, 255, alpha);
}

void Tarnglass3HintRenderable::on_draw(Kiln::Graphics* graphics)
{
    if (!graphics)
        return;
    if (star_)
        star_->render(*graphics);
    else if (hint_anim_)
        hint_anim_->render(*graphics);
    // The trail is drawn after the star or the hint, and so over it, in every phase.
    for (const auto& piece : trail_)
        piece->render(*graphics);
}

} // namespace orvel::kiln_game::ash_hollow
