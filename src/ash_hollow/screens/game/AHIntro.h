#pragma once
// orvel::kiln_game::ash_hollow::AHIntro: the comic that opens the second
// layer's new game, the character set's "Intro/<set>/Intro.a3d" of the
// language data folder with its phrases file "Intro_phrases.bin", played
// full screen in a text-render control under the intro control of the game
// screen. The first mouse release over the intro brings up the skip button
// ("root/gui/intro/skip", text "root/common/@skip_intro"); a click on it
// ends the intro and posts "intro&skipped=true&time=" with the play time,
// and an intro watched to its end posts "intro&skipped=false", each once
// and never both. With "intro/@enabled" false the intro is over at once and
// shows and sends nothing.
//
// As the first layer's intro (src/sun_vale/app/SunValeIntro.h) it loads its
// animation on a loader thread, so the game screen keeps drawing meanwhile;
// the thread shares a data block with the intro and never writes into it
// after the intro's destruction set the block's stop flag and joined it (no
// thread is ever killed). An animation that cannot be loaded counts as
// loaded: the intro then has nothing to play and is over. Main thread only
// (but the loader).
#include "game/gui/screens/BaseIntro.h"

#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>

#include <atomic>
#include <memory>
#include <string>
#include <thread>

namespace orvel::kiln {
class Control;
class TextRenderControl;
namespace a3d {
class Animation;
class AnimationRender;
} // namespace a3d
} // namespace orvel::kiln
namespace orvel::kiln_game {
class GameResources;
}
namespace orvel::kiln_game::gui {
class ButtonWithSpots;
}

namespace orvel::kiln_game::ash_hollow {

class AHIntro : public gui::BaseIntro
{
public:
    // Loads the animation of a file (empty when it cannot); runs on the
    // loader thread.
    using Loader = boost::function<boost::shared_ptr<kiln::a3d::Animation>(const std::string& path)>;

    // What the loader thread fills; shared by the intro and the thread.
    struct Data
    {
        boost::shared_ptr<kiln::a3d::Animation> animation;
        std::atomic<bool> loaded{false};
        std::atomic<bool> stop{false};
    };

    // The pages go under `parent`; `loader` empty loads through the 3D
    // animation library with the animation's textures; `load_at_once` loads
    // on this thread, before the constructor returns (while a demo plays or
    // records, so that the intro's end falls on the same update in every
    // run of it).
    AHIntro(const std::string& character_set, const boost::shared_ptr<GameResources>& resources,
            kiln::Control& parent, const Loader& loader = Loader(),
            bool load_at_once = gui::intro_loads_at_once());
    ~AHIntro() override;

    // Hands the loaded animation to the text-render control once.
    void update(float seconds) override;
    void draw(Kiln::Graphics*) override {}
    bool finished(float* overshoot) override;
    // Shows the skip button; true once it was clicked.
    bool skip(bool background_available) override;
    // The skip button's click.
    void on_skip_pressed();

    // Language data folder + "/Intro/" + set + "/Intro.a3d".
    static std::string animation_path(const std::string& character_set);
    // The animation's path without its extension, then "_phrases.bin".
    static std::string phrases_path(const std::string& animation);

    bool enabled() const;
    bool animation_loaded() const;
    const boost::shared_ptr<kiln::TextRenderControl>& text_control() const;
    const boost::shared_ptr<kiln::a3d::AnimationRender>& animation_render() const;
    gui::ButtonWithSpots& skip_button() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace orvel::kiln_game::ash_hollow
