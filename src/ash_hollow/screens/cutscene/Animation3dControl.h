#pragma once
// orvel::kiln_game::ash_hollow::Animation3dControl: a full-screen cut-scene,
// a 3D animation (".a3d" below the language data folder) with the comic
// phrases of its "<stem>_phrases.bin", played by a text-render child. It
// never removes itself: it raises its finished flag once the animation has
// played to its end, on its skip button, or at once when there is nothing to
// play; the owner polls it. When skipping is allowed the first press shows
// the skip button, which ends the cut-scene; Escape is swallowed and never
// skips. The web statistics hear once per cut-scene whether it was watched
// or skipped. Phrase fonts are loaded from "<language>/fonts/<name>.txt" and
// kept by name. Main thread only.
#include "ash_hollow/scene/LayerScreenMakers.h"

#include <boost/shared_ptr.hpp>

#include <memory>
#include <string>

namespace Kiln {
class Graphics;
}
namespace orvel::kiln {
class TextRenderControl;
namespace a3d {
class Animation;
}
} // namespace orvel::kiln
namespace orvel::kiln_game {
class GameResources;
namespace gui {
class ButtonWithSpots;
}
} // namespace orvel::kiln_game

namespace orvel::kiln_game::ash_hollow {

class Animation3dControl : public CutSceneView
{
public:
    Animation3dControl(const std::string& name, bool can_skip,
                       const boost::shared_ptr<GameResources>& resources);
    ~Animation3dControl() override;

    bool is_finished() const;
    bool finished() const override { return is_finished(); }
    void set_hero_face(const boost::shared_ptr<Kiln::Image>& face) override;
    boost::shared_ptr<orvel::kiln::a3d::Animation> animation() const;

    orvel::kiln::AcceptResult accepts(const orvel::kiln::events::Event& event) override;
    orvel::kiln::HandleResult handle(const orvel::kiln::events::Event& event) override;
    void on_update(float seconds) override;
    void on_draw(Kiln::Graphics* graphics) override;

    // The scale the scene is drawn at: below one in a game area narrower
    // than the scene, which then shows it whole, scaled to the area's
    // width, in the middle of its height, over a dark ground, its phrases
    // with it; one where it fits.
    float scale() const;

    // The animation path (language folder, "/", name) and its phrase file.
    static std::string animation_path(const std::string& name);
    static std::string phrase_path(const std::string& animation_path);

    const std::string& statistics_id() const;
    // Empty when the name was empty.
    const boost::shared_ptr<orvel::kiln::TextRenderControl>& text_render_control() const;
    gui::ButtonWithSpots& skip_button();
    void on_skip_pressed();

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

// Installs the control as the scene's cut-scene maker.
void install_cut_scene_maker();

} // namespace orvel::kiln_game::ash_hollow
