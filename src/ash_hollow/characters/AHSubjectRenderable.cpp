/*
 * Draws a walking or standing character with the effects its vehicle leaves behind. The
 * constructor looks up the animations and effect settings; after that on_update ages the effects,
 * advances the clock and spawns new effects, and on_draw paints from that state. The clock
 * elapsed_ sets both the body's pose and the spot where an effect appears, so the two match.
 * Effects are kept in two lists, one painted before the body and one after it.
 */
#include "ash_hollow/characters/AHSubjectRenderable.h"

#include "a3d/Animation.h"
#include "a3d/AnimationRender.h"
#include "game/logic/SceneLookups.h"
#include "game/logic/SceneResourcesObject.h"
#include "kiln/app/KilnAppBase.h"
#include "kiln/graphics/Graphics.h"
#include "orvel/ListText.h"
#include "orvel/Profiler.h"
#include "properties/KilnPropertyHolder.h"
#include "properties/PropertyManagerSelecter.h"
#include "properties/ValueUpdaters.h"
#include "sun_vale/characters/SubjectSceneObject.h"

#include <boost/make_shared.hpp>

#include <algorithm>

namespace orvel::kiln_game::ash_hollow {

namespace {

using orvel::kiln::a3d::Animation;
using orvel::kiln::a3d::AnimationRender;

// The name is a suffix for the animation folder: left on foot becomes "subjects/hero/foot/right",
// drawn mirrored. That way five animations serve eight directions.
struct DirectionAnimation
{
    const char* name;
    bool mirrored;
};

// By the walker's direction code: left, right, up, down, up-left, down-left,
// up-right, down-right.
constexpr DirectionAnimation direction_animations[AHSubjectRenderable::direction_count] = {
    {"/right", true},    {"/right", false},      {"/up", false},         {"/down", false},
    {"/up_right", true}, {"/down_right", true}, {"/up_right", false}, {"/down_right", false},
};

// Gives direction_render something lasting to refer to when the code is out of range, since it
// returns a reference.
const boost::shared_ptr<AnimationRender> no_render;

// Advances each effect and drops those that have played through.
void advance_effects(std::vector<AHSubjectRenderable::Effect>& effects, float seconds)
{
    // The predicate also advances the effect, which works because remove_if calls it exactly once
    // per element. A speed_k of 2 turns a step of 0.1 s into 0.2 s of play.
    effects.erase(std::remove_if(effects.begin(), effects.end(),
                                 [seconds](const AHSubjectRenderable::Effect& effect) {
                                     effect.render->update(seconds * effect.speed_k);
                                     return effect.render->play_time() <= effect.render->time();
                                 }),
                  effects.end());
}

void render_effects(const std::vector<AHSubjectRenderable::Effect>& effects, Kiln::Graphics& graphics)
{
    for (const AHSubjectRenderable::Effect& effect : effects)
        effect.render->render(graphics);
}

} // namespace

std::string AHSubjectRenderable::animation_folder(const std::string& subject, const std::string& vehicle)
{
    return "subjects/" + subject + "/" + (vehicle.empty() ? std::string("foot") : vehicle);
}

AHSubjectRenderable::AHSubjectRenderable(sun_vale::SubjectSceneObject* subject)
    : SubjectRenderable(subject), subject_(subject)
{
    const boost::shared_ptr<sun_vale::SceneResourcesObject> resources = sun_vale::object_scene_resources(*subject_);
    const std::string& vehicle = subject_->current_vehicle();
    const std::string folder = animation_folder(subject_->subject_name(), vehicle);
    // Without scene resources every lookup comes back empty: the direction slots stay empty and no
    // particle is kept.
    const auto animation = [&](const std::string& name) {
        return resources ? resources->animation(name) : boost::shared_ptr<Animation>();
    };

    for (int i = 0; i < direction_count; ++i)
        if (const boost::shared_ptr<Animation> found = animation(folder + direction_animations[i].name)) {
            auto render = boost::make_shared<AnimationRender>();
            render->set_animation(found);
            render->set_mirrored(direction_animations[i].mirrored);
            direction_renders_[static_cast<std::size_t>(i)] = render;
        }
    // Made even when the idle animation is missing, so a standing character never gets the red
    // square that on_draw uses for an empty render.
    idle_render_ = boost::make_shared<AnimationRender>();
    idle_render_->set_animation(animation(folder + "/idle"));

    const std::string particles_path =
        "root/common/vehicle_particles/" + (vehicle.empty() ? std::string("foot") : vehicle);
    orvel::kiln::KilnPropertyHolder particles_node(particles_path, orvel::kiln::kCommonPropertyManagerId);
    std::vector<std::string> names;
    orvel::split_list(names, particles_node.value("particles", std::string()));
    for (const std::string& name : names) {
        orvel::kiln::KilnPropertyHolder node(particles_path + "/" + name, orvel::kiln::kCommonPropertyManagerId);
        VehicleParticle particle;
        particle.name = name;
        particle.over_subject = node.bool_value("over_subject", true);
        particle.speed_k = node.float_value("play_time_k", 1.0f);
        // The default as a text of its own: the float form would keep six
        // digits and lose the pace's last place.
        particle.delay = default_effect_delay;
        orvel::properties::convert_text(node.value("time_delay", std::string("0.13333334")), particle.delay, false);
        // Starts with a full delay, so the first effect appears only after the character has been
        // moving that long.
        particle.timer = particle.delay;
        particle.animation = animation(folder + "/" + name);
        // Particles without an animation are dropped here, so spawn_effects can use the animation
        // without testing it.
        if (particle.animation)
            particles_.push_back(particle);
    }

    scale_holder_ = boost::make_shared<orvel::kiln::KilnPropertyHolder>("root/common/subject-vehicle/deep-scale",
                                                                        orvel::kiln::kCommonPropertyManagerId);
    // The updater holds the address of the member, so later edits of the node reach depth_scale
    // without another lookup.
    far_scale_ = scale_holder_->float_value("far", 1.0f, orvel::properties::make_value_updater(&far_scale_));
    near_scale_ = scale_holder_->float_value("near", 2.0f, orvel::properties::make_value_updater(&near_scale_));
}

AHSubjectRenderable::~AHSubjectRenderable()
{
    // The updaters write into this object: the holder goes first.
    scale_holder_.reset();
}

const boost::shared_ptr<AnimationRender>& AHSubjectRenderable::direction_render(int direction) const
{
    if (direction < 0 || direction >= direction_count)
        return no_render;
    return direction_renders_[static_cast<std::size_t>(direction)];
}

float AHSubjectRenderable::depth_scale(float y, float height) const
{
    // Guards the division below; on_draw passes zero when there is no application object.
    if (height <= 0)
        return near_scale_;
    // Linear in y: with far 1, near 2 and a height of 600, y = 0 gives 1, y = 300 gives 1.5 and y
    // = 600 gives 2. Nothing is clamped, so y = 660 gives 2.1.
    return near_scale_ - (1.0f - y / height) * (near_scale_ - far_scale_);
}

void AHSubjectRenderable::on_update(float seconds)
{
    orvel::ProfileScope profile("AHSubjectRenderable::on_update");
    // Existing effects age before new ones are spawned, so a new effect is first drawn at its
    // beginning. This also runs while the walker stands still, letting effects already left behind
    // play out.
    advance_effects(effects_over_, seconds);
    advance_effects(effects_under_, seconds);
    elapsed_ += seconds;
    gui::WayWalkController& walker = subject_->subject_walker();
    if (!walker.is_stopped())
        spawn_effects(seconds);
    set_deep_level(walker.deep_level());
}

void AHSubjectRenderable::spawn_effects(float seconds)
{
    gui::WayWalkController& walker = subject_->subject_walker();
    const int direction = walker.direction();
    for (VehicleParticle& particle : particles_) {
        // Timers run only while the character moves, as on_update skips this method otherwise.
        particle.timer -= seconds;
        if (particle.timer > 0)
            continue;
        // Set back to the full delay without carrying over the remainder, so a long frame yields
        // at most one effect per particle. It happens before the checks below, so a direction
        // without the named spot also waits a full delay before the next try.
        particle.timer = particle.delay;
        const boost::shared_ptr<AnimationRender>& walking = direction_render(direction);
        if (!walking || !walking->animation() || !walking->animation()->has_named_transformation(particle.name))
            continue;
        const orvel::math::Vec3 spot = walking->animation()->named_point(particle.name, elapsed_);
        // The spot is relative to the walker and has to be flipped along with a mirrored
        // animation. A spot at (12, -5) with the walker at (100, 200) lands at (88, 195) when
        // mirrored.
        float x = walking->mirrored() ? -spot.x : spot.x;
        float y = spot.y;
        x += static_cast<float>(walker.position().x);
        y += static_cast<float>(walker.position().y);
        auto effect = boost::make_shared<AnimationRender>();
        effect->set_animation(particle.animation);
        // Set once and not updated afterwards, so the effect stays where it was left while the
        // character moves on.
        effect->set_position(x, y);
        (particle.over_subject ? effects_over_ : effects_under_).push_back(Effect{effect, particle.speed_k});
    }
}

void AHSubjectRenderable::on_draw(Kiln::Graphics* graphics)
{
    orvel::ProfileScope profile("AHSubjectRenderable::on_draw");
    if (!graphics)
        return;
    render_effects(effects_under_, *graphics);
    gui::WayWalkController& walker = subject_->subject_walker();
    const boost::shared_ptr<AnimationRender>& chosen =
        walker.is_stopped() ? idle_render_ : direction_render(walker.direction());
    const float x = static_cast<float>(walker.position().x);
    const float y = static_cast<float>(walker.position().y);
    if (chosen) {
        Kiln::KilnAppBase* app = Kiln::KilnAppBase::Get();
        const float height = app ? static_cast<float>(app->EffectiveHeight()) : 0.0f;
        // Every render gets the shared clock just before drawing, so a change of direction carries
        // on at the same moment of the step instead of restarting.
        chosen->set_time(elapsed_);
        chosen->set_position(x, y);
        chosen->set_scale(depth_scale(y, height));
        chosen->render(*graphics);
    } else {
        // The colour is put back afterwards so that the square does not tint what is drawn next.
        const Kiln::Color before = graphics->GetColor();
        graphics->SetColor(Kiln::Color(255, 0, 0, 255));
        graphics->FillRect(walker.position().x - 10, walker.position().y - 10, 20, 20);
        graphics->SetColor(before);
    }
    render_effects(effects_over_, *graphics);
}

} // namespace orvel::kiln_game::ash_hollow
