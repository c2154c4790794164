#pragma once
// orvel::kiln_game::ash_hollow::AHGameScreen: the screen the second layer's
// game is played on. It is the first layer's game screen
// (src/game/logic/GameScreen.h) with the second layer's intro, options
// screen, loading screen and loading progress, and adds the town map's
// ambience ("root/ambient-sounds/map/ambient" of "xml/ambient/map.xml"):
// it plays from the start of the town, stops for a cut-scene
// ("animation3d_control_activated") and a building visit, and starts again
// when the cut-scene ends or the building screen closes; the music is
// silenced for a cut-scene and goes back to the town's playlist after it.
// The screen links the scene's tutorial to itself, sends "map-activated" to
// it once the town shows (after a restart of the scene, or after the intro
// and its skip label, once the town's loading has ended), shows the survey screen when the game asks, and
// saves the game each time the town is shown again ("hide_city" false).
//
// A stopped ambience is released once it has gone silent; starting a new one
// clears the stopping mark, so a quick stop and start never releases the
// new ambience. Main thread only.
#include "game/logic/GameScreen.h"

#include <boost/shared_ptr.hpp>
#include <boost/weak_ptr.hpp>

#include <memory>
#include <optional>

namespace orvel::kiln_game::ash_hollow {

class AHIntroSkipControl;
class AHScene;
class AmbientAudioPlayer;

class AHGameScreen : public sun_vale::GameScreen
{
public:
    static constexpr const char* ambient_path = "root/ambient-sounds/map/ambient";
    static constexpr const char* ambient_manager_id = "map-audio-ambient";
    static constexpr const char* ambient_file = "xml/ambient/map.xml";
    static constexpr const char* map_activated_action = "map-activated";
    static constexpr int town_music_mode = 3;

    explicit AHGameScreen(gui::GameScreenSystem& system);
    ~AHGameScreen() override;

    // The screen system keeps the screen by shared pointer; the screen hands
    // out shared pointers through this weak one (the tutorial holds it).
    void set_self(const boost::weak_ptr<AHGameScreen>& self) { self_ = self; }

    void on_calculate() override;
    void attach_game(gui::GameScreenSystem& system) override;
    void detach_game() override;
    void intro_finished(bool skipped) override;
    boost::shared_ptr<gui::BaseIntro> create_intro(kiln::Control& parent) override;
    boost::shared_ptr<sun_vale::OptionsView> create_options_control(gui::GameScreenSystem& system) override;
    boost::shared_ptr<BaseProgressRenderable> create_loading_renderable() override;
    boost::shared_ptr<orvel::screens::Screen> create_loading_screen() override;

    // Does nothing while a cut-scene plays; otherwise a new ambience
    // replaces the current one and starts.
    void start_ambience();

    AmbientAudioPlayer* ambient_player() const { return ambient_player_.get(); }
    bool ambient_stopping() const { return ambient_stopping_; }
    bool cutscene_active() const { return cutscene_active_; }
    const boost::shared_ptr<AHIntroSkipControl>& skip_label() const { return skip_label_; }
    const boost::shared_ptr<AHScene>& scene() const { return scene_; }

private:
    void on_action(const logic::BaseAction& action);
    void on_custom_action(const logic::BaseAction& action);
    void stop_ambience();
    void add_tutorial_action(const char* name);
    // The town's welcome after the intro: the skip label of a skipped one,
    // else the tutorial's "map-activated". It waits for the town's loading
    // and the fade into the town.
    bool welcome_may_show() const;
    void welcome(bool skipped);

    boost::weak_ptr<AHGameScreen> self_;
    std::unique_ptr<logic::PacketActionRegistrator> registrator_;
    std::unique_ptr<AmbientAudioPlayer> ambient_player_;
    bool ambient_stopping_ = false;
    boost::shared_ptr<AHIntroSkipControl> skip_label_;
    bool skip_label_done_ = false;
    boost::shared_ptr<AHScene> scene_;
    bool map_activation_pending_ = false;
    // The skip flag of an intro's end whose welcome waits.
    std::optional<bool> welcome_pending_;
    bool survey_pending_ = false;
    bool cutscene_active_ = false;
};

} // namespace orvel::kiln_game::ash_hollow
