#pragma once
// orvel::kiln_game::sun_vale::SunValeIntro: the comic that opens a new game.
// Nine pages, each a full-window frame animation and, on some, a talking
// head over it; a page stays "page_time_<n>" seconds (default 5) and a click
// within its first "smart_skip_time_<n>" seconds (default 1) ends the whole
// intro, a later click turns the page ("root/common/intro" of the common
// properties). Nothing runs until the first page's animations are loaded; a
// page turns only once its animations are.
//
// A loader thread loads the ten animations in page order into a data block
// it shares with the intro: the counts and the first-page flag are atomics
// of that block, raised only after the animations below them are stored.
// The intro's destruction sets the block's stop flag and joins the thread,
// which stops between two loads. An animation that fails to load is counted
// as loaded with an empty page (and logged), so that its page still turns.
// While a named demo plays or records (gui::intro_loads_at_once) the animations
// load before the constructor returns and no thread runs: every page is
// then ready when its time comes, in every run of the demo.
#include "game/gui/screens/BaseIntro.h"
#include "orvel_kiln_gui/skin/FontLoader.h"
#include "orvel_kiln_gui/text/TextRenderControl.h"

#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>

#include <array>
#include <atomic>
#include <cstdint>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace Kiln {
class Font;
}

namespace orvel::kiln {
class Control;
}

namespace orvel::kiln_game::sun_vale {

class SunValeIntro : public gui::BaseIntro
{
public:
    static constexpr int animation_count = 5;
    static constexpr int page_count = 9;

    // Loads the animation of a file (empty when it cannot); runs on the
    // loader thread.
    using Loader = boost::function<boost::shared_ptr<kiln::a3d::Animation>(const std::string& path)>;

    struct Page
    {
        std::int32_t frame = -1;
        std::int32_t talker = -1;
        float time = 0;
    };

    struct PageTiming
    {
        float page_time = 5.0f;
        float smart_skip_time = 1.0f;
    };

    // What the loader thread fills; shared by the intro and the thread.
    struct Data
    {
        std::array<boost::shared_ptr<kiln::a3d::Animation>, animation_count> frames;
        std::array<boost::shared_ptr<kiln::a3d::Animation>, animation_count> talkers;
        std::atomic<std::int32_t> frames_loaded{0};
        std::atomic<std::int32_t> talkers_loaded{0};
        std::atomic<bool> first_page_ready{false};
        std::atomic<bool> stop{false};
    };

    // Serves the page controls the animations of the data block by name.
    class AnimLoader : public kiln::TextRenderControl::AnimationLoader
    {
    public:
        explicit AnimLoader(const boost::shared_ptr<Data>& data);
        boost::shared_ptr<kiln::a3d::Animation> load(const std::string& name) override;

    private:
        boost::shared_ptr<Data> data_;
        std::map<std::string, int> frames_;
        std::map<std::string, int> talkers_;
    };

    // The first font found in the language's intro folder serves every name.
    class IntroFontLoader : public kiln::FontLoader
    {
    public:
        void load_font(boost::shared_ptr<Kiln::Font>& font, const std::string& name) override;

    private:
        boost::shared_ptr<Kiln::Font> font_;
    };

    // The pages go under `parent`; `loader` empty loads through the 3D
    // animation library; `load_at_once` loads on this thread, before the
    // constructor returns.
    explicit SunValeIntro(kiln::Control& parent, const Loader& loader = Loader(),
                          bool load_at_once = gui::intro_loads_at_once());
    ~SunValeIntro() override;

    void update(float seconds) override;
    void draw(Kiln::Graphics*) override {}
    bool finished(float* overshoot) override;
    bool skip(bool background_available) override;
    // Turns to the next page once its animations are loaded.
    void next_page();

    // The names under which the page controls ask for their animations.
    static std::string frame_name(int index);
    static std::string talker_name(int index);

    const std::vector<Page>& pages() const { return pages_; }
    const std::vector<PageTiming>& timings() const { return timings_; }
    std::int32_t current() const { return current_; }
    bool first_page_shown() const { return first_page_shown_; }
    const boost::shared_ptr<Data>& data() const { return data_; }
    const boost::shared_ptr<kiln::TextRenderControl>& frame_control() const { return frame_control_; }
    const boost::shared_ptr<kiln::TextRenderControl>& talker_control() const { return talker_control_; }

private:
    static void load_animations(const boost::shared_ptr<Data>& data, const Loader& loader);
    boost::shared_ptr<kiln::TextRenderControl> make_control(const std::string& name);
    void show_page(const Page& page, const Page* previous);

    kiln::Control& parent_;
    boost::shared_ptr<Data> data_;
    std::vector<Page> pages_;
    std::int32_t current_ = 0;
    std::vector<PageTiming> timings_;
    bool first_page_shown_ = false;
    boost::shared_ptr<AnimLoader> anim_loader_;
    boost::shared_ptr<IntroFontLoader> font_loader_;
    boost::shared_ptr<kiln::TextRenderControl> frame_control_;
    boost::shared_ptr<kiln::TextRenderControl> talker_control_;
    std::thread thread_;
};

} // namespace orvel::kiln_game::sun_vale
