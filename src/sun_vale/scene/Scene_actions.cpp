// The town scene's answers to its actions, its dialogs and the developer
// overlay of its ways.
#include "sun_vale/scene/Scene.h"

#include "game/core/ActionDispatcher.h"
#include "game/core/BaseAction.h"
#include "game/core/BaseGame.h"
#include "game/core/SetCursorAction.h"
#include "game/gui/common/ImageUtils.h"
#include "game/gui/dialogs/DialogControl.h"
#include "game/gui/renderables/Animation3DRenderable.h"
#include "game/gui/dialogs/DialogPage.h"
#include "game/gui/dialogs/DialogPageImageSpot.h"
#include "game/gui/resources/ResourcesLoader.h"
#include "game/gui/screens/GameActions.h"
#include "game/gui/ways/DesignSubjectWaysControl.h"
#include "game/logic/CustomAction.h"
#include "game/logic/SceneDialogs.h"
#include "game/logic/SceneResourcesObject.h"
#include "kiln/app/KilnAppBase.h"
#include "kiln/graphics/Graphics.h"
#include "kiln/graphics/MemoryImage.h"
#include "orvel/Profiler.h"
#include "orvel_kiln_sound/Sound.h"
#include "orvel_kiln_sound/SoundFunctions.h"
#include "properties/KilnPropertyHolder.h"
#include "properties/PropertyValueSelecter.h"
#include "game/gui/dialogs/DialogPageBaloonSpot.h"
#include "orvel/TextParams.h"
#include "sun_vale/hero/HeroSceneObject.h"
#include "sun_vale/hero/NotEatAlarmRenderable.h"
#include "sun_vale/hud/GameLayerServices.h"
#include "sun_vale/hud/InterfaceSceneObject.h"
#include "sun_vale/scene/LayerActions.h"
#include "sun_vale/scene/PacketRenderables.h"
#include "sun_vale/scene/RenderableSceneObject.h"
#include "sun_vale/scene/SceneDispatch.h"
#include "sun_vale/scene/ScenePaths.h"

#include <boost/make_shared.hpp>

#include <algorithm>

namespace orvel::kiln_game::sun_vale {

namespace {

// money_spent and job_maked are both sent and answered here: spend_money and make_job change the
// hero's money and dispatch them, and handle_action shows the effect when they arrive.
const logic::ActionId custom_action_action("custom_action");
const logic::ActionId toggle_design_subject_way_action("toggle_design_subject_way");
const logic::ActionId new_day_action("new_day");
const logic::ActionId set_cursor_action("set_cursor");
const logic::ActionId money_spent_action("money_spent");
const logic::ActionId job_maked_action("job_maked");
const logic::ActionId spend_stat_param_effect_action("spend_stat_param_effect");
const logic::ActionId not_eat_alarm_action("not_eat_alarm");

// A parameter that is present and not empty.
bool text_parameter(const NamedProperties& action, const std::string& key, std::string& value)
{
    // A parameter that is present but empty counts as absent, though `value` has then been
    // overwritten with the empty text. Use `value` only when this returns true.
    return action.get_value(key, value) && !value.empty();
}

// A bool parameter: present, and true only for the text "true".
bool bool_parameter(const NamedProperties& action, const std::string& key, bool& value)
{
    std::string text;
    if (!action.get_value(key, text))
        return false;
    // The return value tells presence, `value` the meaning. The comparison is exact, so "1" or
    // "True" is present yet false: enable_dusk with enable "1" calls set_dusk(false).
    value = text == "true";
    return true;
}

} // namespace

// The id decides which record the action is cast to, and the casts are unchecked. A sender must
// therefore use FloatAction for job_maked and NameValueAction for spend_stat_param_effect; another
// record under those ids would be read as the wrong type. Ids not listed are ignored.
void Scene::handle_action(const logic::BaseAction& action)
{
    if (action.id == toggle_design_subject_way_action) {
        toggle_design_ways();
    } else if (action.id == new_day_action) {
        ++days;
    } else if (action.id == money_spent_action) {
        show_money_spent();
    } else if (action.id == job_maked_action) {
        // Only the display is touched here. When make_job is the sender, the hero's money has
        // already been raised, so adding it again would count it twice.
        if (flying_texts_ && interface)
            interface->add_money(static_cast<const FloatAction&>(action).value, 1.15f);
    } else if (action.id == spend_stat_param_effect_action) {
        show_spent_stat(static_cast<const NameValueAction&>(action).name);
    } else if (action.id == not_eat_alarm_action) {
        show_not_eat_alarm();
    } else if (action.id == custom_action_action) {
        // "custom_action" always travels as the custom-action record.
        run_custom_action(static_cast<const CustomAction&>(action).properties);
    }
}

// Chooses the command by the record's own name and reads its arguments from the same record. A
// command whose argument is absent does nothing, so a faulty script line has no partial effect.
// Note that action.name is the command, while the "name" argument is the object, dialog or mark it
// concerns.
void Scene::run_custom_action(const NamedProperties& action)
{
    std::string name;
    bool flag = false;
    // Both names lead to the same call, so this handler makes no difference between the two kinds
    // of dusk.
    if (action.name == "enable_dusk" || action.name == "enable_blood_dusk") {
        if (bool_parameter(action, "enable", flag))
            set_dusk(flag);
    } else if (action.name == "show_object") {
        if (!text_parameter(action, "name", name) || !bool_parameter(action, "show", flag))
            return;
        // Stops at the first renderable object of that name; a later one with the same name keeps
        // its visibility. Objects that are not RenderableSceneObject are passed over.
        for (const Entry& entry : objects()) {
            auto* object = dynamic_cast<RenderableSceneObject*>(entry.get());
            if (object && object->name() == name) {
                object->set_visible(flag);
                return;
            }
        }
    } else if (action.name == "show_dialog") {
        if (text_parameter(action, "name", name))
            push_dialog(name);
    } else if (action.name == "show_opponent_dialog") {
        if (!text_parameter(action, "name", name))
            return;
        // The dialog must be pushed before it is dressed, because dress_opponent_dialog works on
        // the current dialog.
        push_dialog(name);
        dress_opponent_dialog();
    } else if (action.name == "set_mark") {
        if (text_parameter(action, "name", name))
            marks.insert(name);
    } else if (action.name == "reset_mark") {
        if (text_parameter(action, "name", name))
            marks.erase(name);
    } else if (action.name == "current_dialog_next_page") {
        if (dialogs_.has_dialog())
            dialogs_.current_dialog_control()->next_page();
    } else if (action.name == "spend_money") {
        float value = 0;
        if (action.get_value("value", value))
            spend_money(value);
    } else if (action.name == "make_job") {
        float earned = 0;
        if (action.get_value("earned_money", earned))
            make_job(earned);
    }
    // Other names belong to other handlers of "custom_action".
}

// Refuses a sum larger than the hero has, but lets the whole amount go: with 50, spending 50
// leaves 0 and spending 51 changes nothing and sends no action.
void Scene::spend_money(float value)
{
    if (!hero || value > hero->params.money)
        return;
    // Receives the new total, not the difference: with 50 and a value of 20 the argument is 30.
    // The money is changed before the action goes out, so a handler that looks at the hero finds
    // the new state.
    hero->params.accumulate_increase(hero->params.money - value);
    if (logic::ActionDispatcher* dispatcher = find_scene_dispatcher(*this))
        dispatcher->dispatch(NameValueAction(money_spent_action, "", value));
}

// Written as a negated comparison so that NaN is refused together with zero and negative sums. As
// in spend_money, the new total is set first and the action sent afterwards; without a dispatcher
// the money still changes, only the effect is not announced.
void Scene::make_job(float earned)
{
    if (!hero || !(earned > 0))
        return;
    hero->params.accumulate_increase(hero->params.money + earned);
    if (logic::ActionDispatcher* dispatcher = find_scene_dispatcher(*this))
        dispatcher->dispatch(FloatAction(job_maked_action, earned));
}

// Only "time_units" gets past this test, so the animation asked for below is
// "gui/common/spend_time_units". Supporting another stat needs both a change here and an animation
// of that name.
void Scene::show_spent_stat(const std::string& name)
{
    if (!flying_texts_ || name != "time_units")
        return;
    auto spent = boost::make_shared<Animation3DRenderable>();
    spent->set_animation(scene_resources ? scene_resources->animation("gui/common/spend_" + name)
                                         : boost::shared_ptr<orvel::kiln::a3d::Animation>());
    spent->set_die_at_end();
    // The interface gives the stat's position, and the game area's offset is added to x only. A
    // stat at (40, 10) with an offset of 160 puts the effect at (200, 10). Without an interface
    // the start is (0, 0).
    orvel::math::Point2<int> at = interface ? interface->stat_position(name) : orvel::math::Point2<int>(0, 0);
    if (Kiln::KilnAppBase* app = Kiln::KilnAppBase::Get())
        at.x += static_cast<int>(app->GameAreaOffset().x);
    set_render_position(spent->render(), at);
    flying_texts_->add(spent, 1, 0);
}

void Scene::show_not_eat_alarm()
{
    if (!flying_texts_)
        return;
    // Keeps to one alarm at a time: the earlier one, if it still exists, is told to die before
    // another is made. The member is weak, so an alarm that has already gone locks to null here.
    if (const boost::shared_ptr<NotEatAlarmRenderable> previous = alarm_renderable.lock())
        previous->die();
    auto alarm = boost::make_shared<NotEatAlarmRenderable>(wide_resource_name("root/scenes/main/not-eat-alarm"),
                                                           name());
    alarm->set_animation(scene_resources ? scene_resources->animation("gui/common/not_eat_alarm")
                                         : boost::shared_ptr<orvel::kiln::a3d::Animation>());
    alarm->set_die_at_end();
    flying_texts_->add(alarm, 1, 0);
    // Remembers the alarm for the next call without keeping it alive; the owner is whoever shares
    // the pointer given to flying_texts_.
    alarm_renderable = alarm;
    // Notes the hero's time units at the moment of the alarm, or 0 without a hero, so that later
    // code can compare against them.
    alarm_time_units = hero ? hero->params.time_units : 0.0f;
}

void Scene::show_money_spent()
{
    if (flying_texts_) {
        auto lost = boost::make_shared<Animation3DRenderable>();
        lost->set_animation(scene_resources ? scene_resources->animation("gui/common/lost_money")
                                            : boost::shared_ptr<orvel::kiln::a3d::Animation>());
        lost->set_die_at_end();
        Kiln::KilnAppBase* app = Kiln::KilnAppBase::Get();
        // The picture starts at the left edge of the game area, not of the window: an offset of
        // 160 gives (160, 0), and without an app it is (0, 0).
        set_render_position(lost->render(), {app ? static_cast<int>(app->GameAreaOffset().x) : 0, 0});
        flying_texts_->add(lost, 1, 0);
    }
    // Outside the block above on purpose of order: the sound plays even when there is no
    // flying_texts_ to show the picture in.
    play_sound("money_spent", *this, false);
}

// Finds the shared pointer that already owns this scene by searching the owner's list. Wrapping
// `this` in a new shared pointer instead would start a second count and delete the scene twice.
// The result is empty when the scene has no owner or is not in its list.
boost::shared_ptr<logic::BaseScene> Scene::self() const
{
    if (const logic::BaseGame* game = owner())
        for (const logic::BaseGame::Entry& entry : game->scenes())
            if (entry.get() == this)
                return boost::dynamic_pointer_cast<logic::BaseScene>(entry);
    return {};
}

void Scene::push_dialog(const std::string& name)
{
    push_scene_dialog(dialogs_, self(), name);
}

// Prepares the current dialog for an opponent: balloons get the hero's name for %hero_name%, and
// image spots named after an opponent get that opponent's framed portrait. It walks all pages at
// once, so pages shown later are ready too.
void Scene::dress_opponent_dialog()
{
    // A dialog just pushed may not be current yet. An update with a zero step lets the dialogs
    // take it up without time passing, and the test is repeated because there may still be none.
    if (!dialogs_.has_dialog())
        dialogs_.update(0.0f);
    if (!dialogs_.has_dialog())
        return;
    const std::vector<std::string> opponents = opponent_names();
    std::string choices;
    // Joins the names with "; " between them and none at the ends: a, b and c become "a; b; c".
    for (const std::string& opponent : opponents)
        choices += (choices.empty() ? "" : "; ") + opponent;
    // One parameter object is shared by every balloon, so a later change to it would show in all
    // of them. Without a hero the placeholder is replaced by empty text.
    auto hero_name = boost::make_shared<orvel::TextParams>();
    hero_name->set_text(L"%hero_name%", hero ? hero->name : std::wstring());
    for (const auto& page : dialogs_.current_dialog_control()->pages()) {
        if (!page)
            continue;
        for (const auto& [spot_name, spot] : page->spots()) {
            // Casting an empty spot gives null, so both casts also serve as the check for spots
            // that are not set.
            if (auto* balloon = dynamic_cast<gui::DialogPageBaloonSpot*>(spot.get()))
                balloon->set_text_params(hero_name);
            auto* image_spot = dynamic_cast<gui::DialogPageImageSpot*>(spot.get());
            if (!image_spot)
                continue;
            const std::string& image = image_spot->image_name();
            // The image name doubles as the opponent's name. Spots with any other image, or none,
            // keep what they have, so ordinary pictures in the dialog are left alone.
            if (!image.empty() && std::find(opponents.begin(), opponents.end(), image) != opponents.end())
                image_spot->set_image(boost::dynamic_pointer_cast<Kiln::MemoryImage>(opponent_frame(image)));
            // Done for each image spot, whether or not its image was replaced, so that any of them
            // can be set to an opponent. Skipped when there is no registry.
            if (orvel::properties::ValueSelecters* registry = orvel::properties::value_selecters())
                orvel::properties::value_selecters_register(
                    *registry, image_spot->property_path(), "image",
                    orvel::properties::make_strings_selecter(choices, false, false, false));
        }
    }
}

bool Scene::opponent_dialog_active() const
{
    orvel::ProfileScope profile("Scene::opponent_dialog_active()");
    // Recognises the dialog by its path. The closing slash matters: "dialogs/opponent/x" matches,
    // while a dialog named "dialogs/opponents" does not. has_dialog must come first, since the
    // control is dereferenced after it.
    return dialogs_.has_dialog() &&
           dialogs_.current_dialog_control()->base_path().find("dialogs/opponent/") != std::string::npos;
}

// Must be called while a dialog is current, because the control is fetched without a has_dialog
// test.
void Scene::on_dialog_shown()
{
    logic::ActionDispatcher* dispatcher = find_scene_dispatcher(*this);
    if (!dispatcher)
        return;
    dispatcher->dispatch(SetCursorEvent(set_cursor_action, "normal"));
    // The event carries a bare pointer and no ownership, so the control must be kept alive by
    // dialogs_ while it is attached.
    dispatcher->dispatch(AttachControlEvent(dialogs_.current_dialog_control().get(), 0, 7));
}

// Prefers the sound held by the resource loader and falls back to playing the file when there is
// no loader, no record for the path or no usable sound in it. The caller gets the result of
// whichever play call was made.
int Scene::play_dialog_sound(const std::string& name)
{
    const std::string path = sound_path(name);
    ResourcesLoader* loader = scene_resources ? scene_resources->loader().get() : nullptr;
    if (loader) {
        if (const ResourcesLoader::Record record = loader->find(path)) {
            // Loaded again for the dialog: released again once no dialog runs.
            if (record->released) {
                // The path is noted before the flag is cleared; afterwards nothing in the record
                // would tell that the sound had been released and was brought back only for a
                // dialog.
                dialog_sounds_.insert(path);
                record->released = false;
            }
            if (!record->sound)
                loader->load_record(*record);
            // An id of -1 is treated as no sound, even when the sound object exists, and leads to
            // the file below.
            if (record->sound && record->sound->id != -1)
                return orvel::kiln::sound::play_sound(record->sound->id, false);
        }
    }
    return orvel::kiln::sound::play_sound_file(scene_sound_path(*this, name), false, true);
}

// Each call turns the overlay to its other state: the first makes the control over the current
// ways, the next drops it.
void Scene::toggle_design_ways()
{
    if (design_ways_control_) {
        design_ways_control_.reset();
        return;
    }
    // Stored in the member before it is announced, because the event takes only a bare pointer and
    // the member is what keeps the control alive.
    design_ways_control_ = boost::make_shared<gui::DesignSubjectWaysControl>(current_ways_);
    if (logic::ActionDispatcher* dispatcher = find_scene_dispatcher(*this))
        dispatcher->dispatch(AttachControlEvent(design_ways_control_.get(), 2, 0));
}

// Builds an opponent's portrait once and then returns the kept one, so a change to the offsets or
// images does not reach a frame already made.
boost::shared_ptr<Kiln::Image> Scene::opponent_frame(const std::string& opponent)
{
    const auto cached = opponent_frames_.find(opponent);
    if (cached != opponent_frames_.end())
        return cached->second;
    bool boy = false;
    // Also sets `boy`, which picks the offset parameter below, so the offset can only be read
    // after this call.
    const boost::shared_ptr<Kiln::Image> character = opponent_character(opponent, boy);
    // Returns before anything is stored, so an opponent without a picture is tried again on the
    // next call instead of being remembered as empty.
    if (!character)
        return {};
    orvel::kiln::KilnPropertyHolder params(scene_params_path(name()), name());
    const auto offset = params.value<orvel::math::Vector2<int>>(
        boy ? "dialog_frame_boy_offset" : "dialog_frame_girl_offset", orvel::math::Vector2<int>(0, 0));
    // Both stay empty without scene resources. compose_opponent_frame accepts that: no mask means
    // no cutting, no window means the portrait alone.
    boost::shared_ptr<Kiln::Image> window, mask;
    if (scene_resources) {
        window = scene_resources->image("gui/interface/dialogs/talk_window");
        mask = scene_resources->image("gui/interface/dialogs/talk_window_mask");
    }
    boost::shared_ptr<Kiln::Image> frame =
        compose_opponent_frame(*character, offset, window.get(), mask.get());
    opponent_frames_[opponent] = frame;
    return frame;
}

// Cuts the character to the mask's shape and lays it on the window. `offset` is the portrait's
// place in window coordinates, and the mask is drawn in those same coordinates. With offset (20,
// 30) the portrait's corner falls on window pixel (20, 30) and is cut by mask pixel (20, 30).
boost::shared_ptr<Kiln::MemoryImage> Scene::compose_opponent_frame(Kiln::Image& character,
                                                                   const orvel::math::Vector2<int>& offset,
                                                                   Kiln::Image* window, Kiln::Image* mask)
{
    // Negative sizes are raised to 0, so Create never receives one.
    const int width = std::max(character.GetWidth(), 0);
    const int height = std::max(character.GetHeight(), 0);
    auto portrait = boost::make_shared<Kiln::MemoryImage>();
    portrait->Create(width, height);
    portrait->ClearBits();
    {
        // The graphics object lives only inside this block, so drawing into the portrait is over
        // before the mask is applied to it. The later blocks do the same.
        Kiln::Graphics graphics(portrait.get());
        graphics.DrawImage(&character, 0, 0);
    }
    if (mask) {
        auto cut = boost::make_shared<Kiln::MemoryImage>();
        cut->Create(width, height);
        cut->ClearBits();
        {
            Kiln::Graphics graphics(cut.get());
            // The offset is negated to bring the mask from window to portrait coordinates: at
            // (-20, -30) its pixel (20, 30) lands on (0, 0). The cut image then has the portrait's
            // size, and the two can be combined from (0, 0).
            graphics.DrawImage(mask, -offset.x, -offset.y);
        }
        apply_alpha_mask(portrait.get(), cut.get(), {0, 0}, 0);
    }
    // Without a window the result has the character's size rather than a window's, so callers
    // cannot count on one size.
    if (!window)
        return portrait;
    auto frame = boost::make_shared<Kiln::MemoryImage>();
    frame->Create(std::max(window->GetWidth(), 0), std::max(window->GetHeight(), 0));
    frame->ClearBits();
    {
        Kiln::Graphics graphics(frame.get());
        // The window goes first and the portrait over it; in the other order an opaque window
        // would hide the character.
        graphics.DrawImage(window, 0, 0);
        graphics.DrawImage(portrait.get(), offset.x, offset.y);
    }
    return frame;
}

} // namespace orvel::kiln_game::sun_vale
