#pragma once
// orvel::kiln::KilnInputProcessor: the engine's input processor. The widget
// manager reports every mouse, wheel, hover, key and character input to it;
// it keeps the input state (Input), turns each report into one event of its
// own kind and hands it to the screen system's dispatch, and drives the
// tooltips on cursor moves and hovers.
//
// Input that arrives while stack commands are queued reaches no control,
// with one exception: button and key releases, and the key states that
// later reports change, are kept in order and delivered once the commands
// have run (flush_deferred), so that no control is left holding a press
// whose release was lost. While the developer visual-holders tool is
// active every report is ignored. Main thread only.

#include <deque>

#include "kiln/widgets/InputProcessorBase.h"
#include "orvel_kiln_gui/screens/Input.h"

namespace orvel::kiln {

class ScreenSystem;

class KilnInputProcessor : public Kiln::InputProcessorBase
{
public:
    explicit KilnInputProcessor(ScreenSystem& system);

    void mouse_moved(int x, int y) override;
    // Click codes: 1 select, 2 select double, 3 middle, -1 context,
    // -2 context double. A select double is its open event alone; a
    // context double is a context press, then its open event.
    void mouse_pressed(int x, int y, int click_code) override;
    void mouse_released(int x, int y, int click_code) override;
    // Steps of the wheel; events carry steps x 120.
    void wheel(int steps) override;
    void mouse_hover(int x, int y) override;
    // The pointer left the window's client area: the tooltip leave test.
    void mouse_left_window() override;
    void key_released(int key) override;
    void key_pressed(int key) override;
    void character(wchar_t code) override;
    // Renews the hover request.
    void hover_track();

    // Delivers the releases and key states kept while commands were
    // queued, as far as no new command is queued meanwhile.
    void flush_deferred();
    bool has_deferred() const { return !deferred_.empty(); }

    Input& input() { return input_; }

private:
    enum class Deferred
    {
        select_release,
        context_release,
        middle_release,
        key_release,
        key_state_down,
    };
    struct DeferredReport
    {
        Deferred kind;
        int key;
    };

    // True when reports must wait (commands queued or older ones waiting).
    bool must_defer() const;
    void deliver(const DeferredReport& report);

    ScreenSystem& system_;
    Input input_;
    std::deque<DeferredReport> deferred_;
    bool flushing_ = false;
};

} // namespace orvel::kiln
