#pragma once
// The first layer's trophy room: a full-window room with one 3D animation
// per trophy won, the hero's portrait in a painting and, after a won task
// set, a ceremony (a speaker's two talks with recorded voices, the new
// trophy revealed during them, the exit button arriving when they are
// over). Browsing (from the home) has no ceremony: the exit button arrives
// at once. Pointing at a trophy highlights it ("_active" animation) and
// grows its tooltip; the exit button fades the room out over one second and
// then reports it closed.
//
// The ceremony clock waits for a voice still playing at its talk's end and
// jumps to the end when the voice stops early; a press jumps it to the next
// talk. The place phrases and task talks come from the language file once
// per process. A phrase is drawn with platform::rand(); a place without
// phrases shows none and plays no voice. A trophy's voice path is made
// from its name only when the name is plain (no "/", "\" or ".."): the
// name comes from the saved game. Main thread only.
#include "orvel_kiln_gui/controls/ControlPropertyHolder.h"
#include "sun_vale/info/TaskWindows.h"
#include "sun_vale/info/TrophyTooltip.h"

#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Kiln {
class Image;
}
namespace orvel::kiln {
class AnimationLoader;
class FontLoader;
class ImageLoader;
namespace a3d {
class AnimationRender;
}
} // namespace orvel::kiln
namespace orvel::kiln_game::gui {
class ButtonWithSpots;
class SpotsPanel;
} // namespace orvel::kiln_game::gui

namespace orvel::kiln_game::sun_vale {

class MoveControlsController;

class SVTrophyRoomScreenControl : public TrophyRoomScreenControl
{
public:
    using TooltipRenderable = TrophyTooltipRenderable;
    using Player = boost::shared_ptr<orvel::kiln::a3d::AnimationRender>;

    // The place phrases (0-based place to its phrases) and the task talks
    // (trophy name to its text), read from the language file.
    struct TaskTexts
    {
        std::map<int, std::vector<std::wstring>> place_phrases;
        std::map<std::string, std::wstring> task_talks;
        // How often the file was read (once per process unless forgotten).
        int reads = 0;
    };

    // `hero_image` may be empty (no painting then); `hero_set` prefixes the
    // painting's layout keys.
    SVTrophyRoomScreenControl(const std::vector<Trophies::Trophy>& trophies,
                              const boost::shared_ptr<orvel::kiln::AnimationLoader>& animations,
                              const boost::shared_ptr<orvel::kiln::ImageLoader>& images,
                              const boost::shared_ptr<orvel::kiln::FontLoader>& fonts,
                              const boost::shared_ptr<Kiln::Image>& hero_image, const std::string& hero_set);
    ~SVTrophyRoomScreenControl() override;

    // Starts the ceremony for the trophy just won (right after construction).
    void set_new_trophy(const Trophies::Trophy& trophy);

    // ClosingWindow / TrophyRoomScreenControl
    bool closed() const override { return finished_; }
    // Called once, when the exit button is pressed.
    void set_on_close(const boost::function<void()>& callback) override { exit_callback_ = callback; }
    void add_newest_trophy(const Trophies::Trophy& trophy) override { set_new_trophy(trophy); }
    void enter_final_set_mode() override;

    orvel::kiln::AcceptResult accepts(const orvel::kiln::events::Event& event) override;
    orvel::kiln::HandleResult handle(const orvel::kiln::events::Event& event) override;
    void on_update(float seconds) override;
    void on_draw(Kiln::Graphics* graphics) override;

    // The trophy under a window point ("" for none): the newest drawn first,
    // the new trophy left out while it still appears.
    std::string trophy_at(const orvel::math::Point2<int>& point);
    void on_exit_pressed();

    // What the room shows, for its owner and tests.
    float clock() const { return clock_; }
    bool ceremony() const { return ceremony_; }
    bool final_set_mode() const { return final_; }
    bool closing() const { return closing_; }
    float fade() const { return fade_; }
    bool first_text_shown() const { return static_cast<bool>(first_panel_); }
    bool second_text_shown() const { return static_cast<bool>(second_panel_); }
    const std::wstring& first_text() const { return first_text_; }
    const std::wstring& second_text() const { return second_text_; }
    bool trophy_shown() const { return trophy_shown_; }
    bool trophy_appearing() const { return static_cast<bool>(appearing_); }
    const std::string& hovered_name() const { return hovered_name_; }
    const boost::shared_ptr<TooltipRenderable>& trophy_tooltip() const { return tooltip_; }
    const std::vector<std::pair<std::string, Player>>& trophy_animations() const { return trophy_players_; }
    bool has_painting() const;
    gui::ButtonWithSpots& exit_button() const { return *exit_button_; }
    MoveControlsController& exit_controller() const { return *arrive_; }
    float time_to_show_trophy() const { return time_to_show_trophy_; }

    // The process-wide tables, read from the language file when empty.
    static const TaskTexts& task_texts();
    // Empties them, so that the next room reads the file again (the
    // language changed).
    static void forget_task_texts();
    // Whether a trophy name may become part of a file path.
    static bool plain_voice_name(const std::string& name);

protected:
    // The voices, over the engine's sound functions: a sound id (-1 none)
    // and a play handle (0 none).
    virtual int load_voice(const std::string& path);
    virtual int play_voice(int id);
    virtual bool voice_playing(int handle);
    virtual void stop_voice(int handle);
    virtual void release_voice(int id);

private:
    struct Voice
    {
        int id = -1;
        int handle = 0;
    };

    Player load_player(const std::string& name, bool at_end) const;
    void start_voice(Voice& voice, const std::string& path);
    void end_voice(Voice& voice);
    void hold_clock(const boost::shared_ptr<gui::SpotsPanel>& panel, Voice& voice, float end, float seconds);
    boost::shared_ptr<gui::SpotsPanel> make_text_panel(const std::string& spot,
                                                       const std::wstring& text) const;
    void run_ceremony(float seconds);
    void show_exit_button();
    void update_hover_and_tooltip(float seconds);
    const Trophies::Trophy* find_shown_trophy(const std::string& name) const;
    bool pixel_set(std::size_t entry, const orvel::math::Point2<int>& point);

    std::vector<Trophies::Trophy> trophies_;
    boost::shared_ptr<orvel::kiln::AnimationLoader> animations_;
    boost::shared_ptr<orvel::kiln::ImageLoader> images_;
    boost::shared_ptr<orvel::kiln::FontLoader> fonts_;
    std::string path_;
    std::string folder_ = "gui/windows/trophies";
    bool finished_ = false;
    bool closing_ = false;
    float fade_ = 1.0f;
    boost::shared_ptr<Kiln::Image> snapshot_;
    boost::function<void()> exit_callback_;
    boost::shared_ptr<Trophies::Trophy> new_trophy_;
    bool ceremony_ = false;
    bool final_ = false;
    float clock_ = 0.0f;
    float time_to_first_talk_ = 3.0f;
    float time_to_end_first_talk_ = 10.0f;
    float time_to_second_talk_ = 11.0f;
    float time_to_end_second_talk_ = 30.0f;
    float time_to_show_trophy_ = 5.0f;
    bool first_talk_started_ = false;
    bool second_talk_started_ = false;
    bool trophy_shown_ = false;
    bool exit_text_made_ = false;
    Voice first_voice_;
    Voice second_voice_;
    boost::shared_ptr<Kiln::Image> room_;
    Player speaker_;
    Player dust_;
    Player painting_;
    Player appearing_;
    Player hovered_player_;
    std::string hovered_name_;
    orvel::math::Point2<int> pointer_{0, 0};
    boost::shared_ptr<TooltipRenderable> tooltip_;
    float show_scale_k_ = 5.0f;
    float show_alpha_k_ = 5.0f;
    float hide_scale_k_ = 5.0f;
    float hide_alpha_k_ = 5.0f;
    boost::shared_ptr<gui::SpotsPanel> first_panel_;
    boost::shared_ptr<gui::SpotsPanel> second_panel_;
    std::wstring first_text_;
    std::wstring second_text_;
    std::vector<std::pair<std::string, Player>> trophy_players_;
    // Per trophy entry, the pixels already tested at the player's time:
    // 0 unknown, 1 clear, 2 set (the trophies stand still, so a pointer
    // moving over them asks each pixel of the animation once).
    struct HitCache
    {
        float time = -1.0f;
        int left = 0;
        int top = 0;
        int width = 0;
        int height = 0;
        std::vector<std::uint8_t> pixels;
    };
    std::vector<HitCache> hits_;
    boost::shared_ptr<gui::ButtonWithSpots> exit_button_;
    std::unique_ptr<MoveControlsController> arrive_;
    // Last: its value updaters point at the fields above.
    std::unique_ptr<orvel::kiln::PropertyControlHolder> holder_;
};

} // namespace orvel::kiln_game::sun_vale
