#pragma once
// orvel::kiln::TextRenderControl plays a 3D cut-scene like a comic strip:
// it draws the animation and over it the phrases (speech texts) that appear
// and disappear at their times, each revealed by the typewriter effect of a
// property-bound text spot. Loops repeat a section of the control's clock
// until the player clicks into the control. The phrases and loops live in
// the animation's phrases file (ComicsPhrasesFile.h). Main thread only.

#include <string>
#include <vector>

#include <boost/shared_ptr.hpp>

#include "orvel_kiln_gui/text/ComicsPhrasesFile.h"
#include "orvel_kiln_gui/controls/Control.h"

namespace Kiln {
class Font;
}

namespace orvel::kiln::a3d {
class Animation;
class AnimationRender;
} // namespace orvel::kiln::a3d

namespace orvel::kiln {

class FontLoader;
class TextSpotProp;

class TextRenderControl : public Control
{
public:
    using ComicsPhrase = orvel::kiln::ComicsPhrase;
    using ComicsLoop = orvel::kiln::ComicsLoop;

    // Gives the animation of a path, or an empty pointer.
    class AnimationLoader
    {
    public:
        virtual ~AnimationLoader() = default;
        virtual boost::shared_ptr<a3d::Animation> load(const std::string& path) = 0;
    };

    // Without parent; the default font is the system's "Courier New", 12
    // points.
    explicit TextRenderControl(const boost::shared_ptr<FontLoader>& font_loader);
    // Attached to the parent; no default font. The animation comes from the
    // loader (else the skin) when its file exists; then the phrases file is
    // loaded, and a phrases file that exists but does not read raises a
    // runtime error naming it.
    TextRenderControl(Control* parent, const boost::shared_ptr<FontLoader>& font_loader,
                      const std::string& animation_path, AnimationLoader* animation_loader);
    ~TextRenderControl() override;

    AcceptResult accepts(const events::Event& event) override;
    HandleResult handle(const events::Event& event) override;
    void on_update(float seconds) override;
    void on_draw(Kiln::Graphics* graphics) override;

    // Replaces the phrases and loops from the file when it exists (false
    // when it does not), then remakes the phrase spots. A file that cannot
    // be read raises a runtime error; the phrases stay as they were.
    bool load_phrases(const std::string& path);
    // Saves the safe way (temporary file renamed over the old one), then the
    // language texts, then tells the developer "Saved". Raises a runtime
    // error naming the file on failure.
    void save_phrases(const std::string& path);

    void set_animation(const boost::shared_ptr<a3d::Animation>& animation);
    void seek(float seconds);
    void restart();
    void pause();
    void resume();
    void set_animation_hidden(bool hidden);
    float time() const;
    int current_loop() const;
    bool skip_requested() const;

    ComicsPhrases& phrases();
    ComicsLoops& loops();
    const std::vector<boost::shared_ptr<TextSpotProp>>& phrase_spots() const;
    const boost::shared_ptr<a3d::AnimationRender>& animation() const;
    const std::string& animation_path() const;
    // Remakes the phrase spots from the phrases.
    void make_phrase_spots();

    struct Impl;

private:
    std::unique_ptr<Impl> m_impl;
};

} // namespace orvel::kiln
