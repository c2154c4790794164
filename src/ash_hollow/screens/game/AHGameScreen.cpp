/*
 * Runs the layer's game screen: the town's ambience, the step from the intro to the welcome, and
 * the messages to the tutorial. attach_game registers one handler for the session's actions, and
 * on_action sorts them by id, passing custom ones on to be sorted by name. Work that cannot be
 * done on the spot is left as a mark, such as ambient_stopping_, skip_label_done_, survey_pending_
 * or welcome_pending_, and on_calculate acts on it in a later frame. The scene is held from its
 * attach action to its detach action.
 */
#include "ash_hollow/screens/game/AHGameScreen.h"

#include "ash_hollow/hero/PlayerProfileObject.h"
#include "ash_hollow/menu/AHOptionsScreenControl.h"
#include "ash_hollow/scene/AHScene.h"
#include "ash_hollow/screens/AHLoadingProgressRenderable.h"
#include "ash_hollow/screens/game/AHIntro.h"
#include "ash_hollow/screens/game/AHIntroSkipControl.h"
#include "ash_hollow/sound/AmbientAudioPlayer.h"
#include "ash_hollow/tasks/AHTutorialSceneObject.h"
#include "game/core/BaseAction.h"
#include "game/core/BaseGameSession.h"
#include "game/core/PacketActionRegistrator.h"
#include "game/core/User.h"
#include "game/gui/common/NamedProperties.h"
#include "game/gui/screens/GameScreenSystem.h"
#include "game/gui/screens/LoadingScreen.h"
#include "game/gui/screens/SurveyScreen.h"
#include "game/logic/CustomAction.h"
#include "game/logic/GameScreenActions.h"
#include "game/logic/GameSession.h"
#include "game/logic/MusicSwitcher.h"
#include "orvel_kiln_gui/screens/ScreenControl.h"
#include "properties/PropertyManagerSelecter.h"
#include "webstats/WebStatistics.h"

#include <boost/make_shared.hpp>

namespace orvel::kiln_game::ash_hollow {

namespace {

using logic::ActionId;

const ActionId attach_game_id("attach_game");
const ActionId detach_game_id("detach_game");
const ActionId attach_scene_id("attach_scene");
const ActionId detach_scene_id("detach_scene");
const ActionId custom_action_id("custom_action");
const ActionId building_screen_closed_id("building_screen_closed");
const ActionId hide_city_id("hide_city");
const ActionId restart_current_scene_id("restart_current_scene");

} // namespace

AHGameScreen::AHGameScreen(gui::GameScreenSystem& system) : GameScreen(system) {}

// The control tree was given a bare pointer to the label, so the label is detached before this
// screen lets go of it.
AHGameScreen::~AHGameScreen()
{
    scene_.reset();
    if (skip_label_)
        skip_label_->detach();
    skip_label_.reset();
    ambient_player_.reset();
    registrator_.reset();
}

void AHGameScreen::attach_game(gui::GameScreenSystem& system)
{
    GameScreen::attach_game(system);
    const boost::shared_ptr<logic::BaseGameSession>& session = system.session();
    if (!session)
        return;
    registrator_ = std::make_unique<logic::PacketActionRegistrator>(session->dispatcher());
    // One handler serves all the ids and holds a bare this, so the registrations must not outlive
    // the screen.
    const auto handler = [this](const logic::BaseAction& action) { on_action(action); };
    for (const ActionId& id : {attach_game_id, detach_game_id, attach_scene_id, detach_scene_id, custom_action_id,
                               building_screen_closed_id, hide_city_id, restart_current_scene_id})
        registrator_->register_action(id, handler);
}

void AHGameScreen::detach_game()
{
    GameScreen::detach_game();
}

void AHGameScreen::on_action(const logic::BaseAction& action)
{
    if (action.id == restart_current_scene_id) {
        // Only remembered here: the action is meant for the tutorial of the next scene and is
        // added when that scene is attached.
        map_activation_pending_ = true;
    } else if (action.id == custom_action_id) {
        on_custom_action(action);
    } else if (action.id == building_screen_closed_id) {
        start_ambience();
    } else if (action.id == attach_game_id) {
        // Registered before any player is made, because start_ambience gives each player this
        // manager's id.
        if (kiln::PropertyManagerSelecter* selecter = kiln::PropertyManagerSelecter::instance())
            selecter->register_property_manager(ambient_manager_id, ambient_file);
    } else if (action.id == detach_game_id) {
        // The player was made with the manager's id, so it goes before the manager is
        // unregistered.
        ambient_player_.reset();
        if (kiln::PropertyManagerSelecter* selecter = kiln::PropertyManagerSelecter::instance())
            selecter->unregister_property_manager(ambient_manager_id);
    } else if (action.id == attach_scene_id) {
        // The static cast relies on the id: an attach_scene action must be an ObjectAction. An
        // object that is not an AHScene leaves scene_ empty.
        scene_ = boost::dynamic_pointer_cast<AHScene>(static_cast<const logic::ObjectAction&>(action).object);
        if (const boost::shared_ptr<AHTutorialSceneObject> tutorial = AHTutorialSceneObject::find(scene_.get())) {
            const boost::shared_ptr<AHGameScreen> self = self_.lock();
            auto* root = self ? dynamic_cast<kiln::ScreenControl*>(&control()) : nullptr;
            // Shares the screen's life: the tutorial's weak copy expires with it.
            tutorial->set_screen(root ? boost::shared_ptr<kiln::ScreenControl>(self, root)
                                      : boost::shared_ptr<kiln::ScreenControl>());
            // The mark is cleared only when a tutorial was found; otherwise it waits for the next
            // scene.
            if (map_activation_pending_) {
                tutorial->add_action(map_activated_action);
                map_activation_pending_ = false;
            }
        }
    } else if (action.id == detach_scene_id) {
        scene_.reset();
    } else if (action.id == hide_city_id) {
        // The game is saved when the city is shown again, not when it is hidden, and only if the
        // session is a sun_vale one.
        if (!static_cast<const sun_vale::HideCityAction&>(action).hide)
            if (auto* session = dynamic_cast<sun_vale::GameSession*>(game_screen_system().session().get()))
                session->save(session->game(), session->user());
    }
}

void AHGameScreen::on_custom_action(const logic::BaseAction& action)
{
    const NamedProperties& custom = static_cast<const sun_vale::CustomAction&>(action).properties;
    if (custom.name == "visit_building") {
        stop_ambience();
    } else if (custom.name == "show_survey_screen") {
        survey_pending_ = true;
    } else if (custom.name == "animation3d_control_activated") {
        std::string text;
        // Reading the value as text first tells a missing "active" from a false one: an action
        // without it changes nothing.
        if (!custom.get_value("active", text))
            return;
        bool active = false;
        custom.get_value("active", active);
        // Set before the ambience is touched: start_ambience returns at once while this flag is
        // up, so at the end of a cut-scene it must already be down.
        cutscene_active_ = active;
        auto* session = dynamic_cast<sun_vale::GameSession*>(game_screen_system().session().get());
        sun_vale::MusicSwitcher* music = session ? session->music_switcher().get() : nullptr;
        if (active) {
            stop_ambience();
            // Mode 0 fades the playing track out and stops it once silent.
            if (music && music->mode != 0)
                music->set_mode(0);
        } else {
            start_ambience();
            if (music)
                music->set_mode(town_music_mode);
        }
    }
}

// Only asks the player to stop; on_calculate releases it once it is no longer playing. Without a
// player the mark has no effect, as it is read only beside one and start_ambience clears it.
void AHGameScreen::stop_ambience()
{
    if (ambient_player_)
        ambient_player_->stop();
    ambient_stopping_ = true;
}

void AHGameScreen::start_ambience()
{
    // A building screen closed during a cut-scene also leads here, and must not bring the ambience
    // back under it.
    if (cutscene_active_)
        return;
    auto player = std::make_unique<AmbientAudioPlayer>(ambient_path, ambient_manager_id);
    ambient_player_ = std::move(player);
    // The mark belonged to the player just replaced: kept, it would release
    // this one in the next frame.
    ambient_stopping_ = false;
    ambient_player_->start();
}

// Looks the tutorial up at each call; if there is none, the action is dropped.
void AHGameScreen::add_tutorial_action(const char* name)
{
    if (const boost::shared_ptr<AHTutorialSceneObject> tutorial = AHTutorialSceneObject::find(scene_.get()))
        tutorial->add_action(name);
}

void AHGameScreen::on_calculate()
{
    GameScreen::on_calculate();
    if (ambient_player_) {
        // Updated before the test below, so a player that falls silent in this frame is released
        // in the same frame.
        ambient_player_->update(game_screen_system().frame_seconds());
        if (ambient_stopping_ && !ambient_player_->is_playing()) {
            ambient_stopping_ = false;
            ambient_player_.reset();
        }
    }
    // The label is released here rather than in its own callback, where the reset would destroy
    // the label while its code is still running.
    if (skip_label_done_) {
        if (skip_label_)
            skip_label_->detach();
        skip_label_.reset();
        skip_label_done_ = false;
    }
    if (survey_pending_) {
        // Cleared before the screen is pushed, so one request opens one survey.
        survey_pending_ = false;
        ::WebStatistics::instance().post_event("show_survey_screen");
        gui::push_survey_screen(game_screen_system());
    }
    if (welcome_pending_ && welcome_may_show()) {
        // Copied out before the reset, which empties the value.
        const bool skipped = *welcome_pending_;
        welcome_pending_.reset();
        welcome(skipped);
    }
}

void AHGameScreen::intro_finished(bool skipped)
{
    // The first layer's step: the town's music playlist.
    GameScreen::intro_finished(skipped);
    start_ambience();
    if (welcome_may_show())
        welcome(skipped);
    else
        welcome_pending_ = skipped;
}

bool AHGameScreen::welcome_may_show() const
{
    // A switched-off or short intro ends while the town still loads: a
    // welcome shown then stood over the loading picture, and over the
    // loading picture as it fades into the town once the loading ends.
    return !loading() && !showing_control();
}

void AHGameScreen::welcome(bool skipped)
{
    // After a watched intro the tutorial is told at once. After a skipped one the label comes
    // first, and the same action follows when the label is done.
    if (!skipped) {
        add_tutorial_action(map_activated_action);
        return;
    }
    skip_label_ = boost::make_shared<AHIntroSkipControl>(scene_.get());
    skip_label_->set_on_done([this] {
        if (skip_label_)
            skip_label_->hide();
        skip_label_done_ = true;
        add_tutorial_action(map_activated_action);
    });
    // The parent gets a bare pointer; skip_label_ keeps the label alive until it is detached.
    control().attach(skip_label_.get());
}

boost::shared_ptr<gui::BaseIntro> AHGameScreen::create_intro(kiln::Control& parent)
{
    // There may be no session: the intro then gets null resources, and player_character_set is
    // called with null.
    const boost::shared_ptr<logic::BaseGameSession>& session = game_screen_system().session();
    return boost::make_shared<AHIntro>(player_character_set(session.get()),
                                       session ? session->game_resources() : nullptr, parent);
}

boost::shared_ptr<sun_vale::OptionsView> AHGameScreen::create_options_control(gui::GameScreenSystem& system)
{
    return make_options_screen(system);
}

boost::shared_ptr<BaseProgressRenderable> AHGameScreen::create_loading_renderable()
{
    return make_loading_progress();
}

// The picture comes from make_loading_progress, as in create_loading_renderable, so a change there
// reaches both.
boost::shared_ptr<orvel::screens::Screen> AHGameScreen::create_loading_screen()
{
    return boost::shared_ptr<orvel::screens::Screen>(new gui::LoadingScreen(make_loading_progress()));
}

} // namespace orvel::kiln_game::ash_hollow
