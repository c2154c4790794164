// One mouse event dispatched through 1,000 controls on 3 stacked screens,
// next to a plain hit-test loop over the same 1,000 rectangles.

#include <boost/make_shared.hpp>

#include <memory>
#include <vector>

#include "BenchCommon.h"
#include "bench/orvel_kiln_gui/GuiBenchCases.h"
#include "kiln/app/KilnAppBase.h"
#include "kiln/widgets/WidgetManager.h"
#include "orvel_kiln_gui/screens/BasicScreen.h"
#include "orvel_kiln_gui/controls/Control.h"
#include "orvel_kiln_gui/controls/InputEvents.h"
#include "orvel_kiln_gui/screens/KilnScreenSystem.h"

namespace {

using orvel::kiln::Control;

// Exists to set protected state from a constructor: the same 1280 x 768 that the screens and
// cursor positions use. Its widget manager is what the screen system is built on, so it must
// outlive that system.
class BenchApp : public Kiln::KilnAppBase
{
public:
    BenchApp()
    {
        mWidth = 1280;
        mHeight = 768;
        mDemoLink = nullptr;
    }
};

// Takes cursor events and handles those over it, as a button does.
class HitControl : public Control
{
public:
    orvel::kiln::AcceptResult accepts(const orvel::kiln::events::Event& event) override
    {
        // The pointer form of the cast gives null for other kinds of event, which turns into a
        // refusal here.
        return orvel::kiln::AcceptResult().set(dynamic_cast<const orvel::kiln::CursorEvent*>(&event) != nullptr);
    }
    orvel::kiln::HandleResult handle(const orvel::kiln::events::Event& event) override
    {
        // The reference form throws std::bad_cast on anything but a cursor event, so this relies
        // on `accepts` having refused those.
        const auto& cursor = dynamic_cast<const orvel::kiln::CursorEvent&>(event);
        const bool over = inside(cursor.position());
        // Counted even when another control has already handled the event; only the returned
        // result looks at `handled()`.
        hits += over;
        return orvel::kiln::HandleResult(over && event.handled() == 0);
    }
    int hits = 0;
};

// Covers x up to but not including x + w, and likewise for y, as the reference loop tests it.
struct Rect
{
    int x, y, w, h;
};

// Builds the control tree and a flat list of the same rectangles side by side, then times the same
// cursor path over each. `controls` owns the controls; screens and panels are given raw pointers,
// which stay valid when the vector grows because only the unique_ptrs move.
void dispatch_case()
{
    BenchApp app;
    orvel::kiln::ScreenSystem system(app.mWidgetManager.get());
    std::vector<boost::shared_ptr<orvel::kiln::BasicScreen>> screens;
    std::vector<std::unique_ptr<HitControl>> controls;
    std::vector<Rect> rects;
    for (int s = 0; s < 3; ++s) {
        auto screen = boost::make_shared<orvel::kiln::BasicScreen>();
        screen->control().set_dimensions({1280, 768});
        system.push(screen);
        system.calculate();
        screens.push_back(screen);
        const int count = s < 2 ? 333 : 334;
        // Panels of ten controls each: a panel and nine children.
        HitControl* panel = nullptr;
        // Index 0 always creates a panel, so `panel` is set before the first child needs it. The
        // last panel on a screen is short: with 333 controls it has two children, with 334 three.
        for (int i = 0; i < count; ++i) {
            auto control = std::make_unique<HitControl>();
            const int x = (i * 37) % 1200;
            const int y = (i * 53) % 700;
            if (i % 10 == 0) {
                screen->control().attach(control.get());
                control->set_position({x, y});
                control->set_dimensions({80, 60});
                panel = control.get();
                rects.push_back({x, y, 80, 60});
            } else {
                panel->attach(control.get());
                // Offsets within the panel run from (7, 5) to (63, 45), so even the ninth 12 x 10
                // child ends at (75, 55), inside the panel's 80 x 60.
                const int cx = (i % 10) * 7;
                const int cy = (i % 10) * 5;
                control->set_position({cx, cy});
                control->set_dimensions({12, 10});
                // Read after attaching and positioning, so that the flat list holds screen
                // coordinates for the reference loop.
                const orvel::math::Point2<int> at = control->absolute_position();
                rects.push_back({at.x, at.y, 12, 10});
            }
            controls.push_back(std::move(control));
        }
    }
    orvel::kiln::Input& input = system.input();
    const int events = 2000;
    const double ours = bench::best_seconds([&] {
        for (int e = 0; e < events; ++e) {
            // Must match the formula in the reference loop. Event 14 lands on (78, 86), and the
            // pairs would repeat only after 3,840 events, so all 2,000 points differ.
            input.set_cursor_position((e * 97) % 1280, (e * 61) % 768);
            orvel::kiln::PositionEvent event(input, {1, 1});
            system.dispatch(event);
        }
    });
    int reference_hits = 0;
    const double reference = bench::best_seconds([&] {
        for (int e = 0; e < events; ++e) {
            const int px = (e * 97) % 1280;
            const int py = (e * 61) % 768;
            // Tests every rectangle without stopping at a hit, and knows nothing of screens,
            // parents or handled events.
            for (const Rect& r : rects)
                reference_hits += px >= r.x && px < r.x + r.w && py >= r.y && py < r.y + r.h;
        }
        bench::keep(reference_hits);
    });
    bench::report("dispatch_1000_controls_3_screens", ours, reference);
    for (auto& screen : screens)
        screen->close();
    system.calculate();
}

// The map key decides the running order and must be unique, since registering a name again
// replaces the earlier case. It is separate from the name passed to `bench::report`.
gui_bench::GuiBenchCase dispatch_registration("dispatch", dispatch_case);

} // namespace
