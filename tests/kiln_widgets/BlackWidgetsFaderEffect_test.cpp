/*
 * Checks a screen effect that dims whatever lies below one chosen widget. The pixel tests fill a
 * small image, let the widget manager draw into it and sample one point per region; the count of
 * capture images shows whether a capture took place. The last test swaps in an effect that only
 * logs, so the order of update, capture, backdrop and draw calls can be compared as a list of
 * strings.
 */
#include "kiln_widgets/WidgetTestSupport.h"

#include "kiln/widgets/BlackWidgetsFaderEffect.h"
#include "kiln/widgets/WidgetManager.h"

#include <gtest/gtest.h>

using namespace Kiln;
using widget_test::FakeApp;
using widget_test::LogWidget;

namespace {

class FaderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The layout gives every sampled point a known fill: `inner` covers x 25 to 29 at the top
        // of `back`, `faded` covers 10 to 19 both ways, and `top` starts at x 30, just past the
        // right edge of `back`.
        screen.Create(40, 30);
        manager.SetScreenImage(&screen);
        back.fill = Color(255, 0, 0);
        inner.fill = Color(255, 255, 0);
        faded.fill = Color(0, 255, 0);
        top.fill = Color(0, 0, 255);
        back.AddChild(&inner);
    }

    void Prefill(uint32_t pixel)
    {
        for (int i = 0; i < 40 * 30; ++i)
            screen.GetBits()[i] = pixel;
    }

    Color At(int x, int y) { return Color(screen.GetBits()[y * 40 + x]); }

    // The tolerance of 2 absorbs blend rounding, where half of 255 may come out as 127 or 128.
    static void ExpectNear(const Color& c, int r, int g, int b, const char* where)
    {
        EXPECT_NEAR(c.mRed, r, 2) << where;
        EXPECT_NEAR(c.mGreen, g, 2) << where;
        EXPECT_NEAR(c.mBlue, b, 2) << where;
    }

    FakeApp app;
    WidgetManager manager{&app};
    MemoryImage screen;
    LogWidget back{"back", nullptr, 0, 0, 30, 30};
    LogWidget inner{"inner", nullptr, 25, 0, 5, 5};
    LogWidget faded{"faded", nullptr, 10, 10, 10, 10};
    LogWidget top{"top", nullptr, 30, 20, 10, 10};
    boost::shared_ptr<BlackWidgetsFaderEffect> effect{new BlackWidgetsFaderEffect(&app)};
};

} // namespace

TEST_F(FaderTest, DimsWhatLiesBelowTheEffectWidgetOnly)
{
    manager.AddChild(&back);
    manager.AddChild(&faded);
    manager.AddChild(&top);
    manager.SetFaderEffect(&faded, effect);

    // The second pass starts from a fresh white screen and must look the same, so the effect has
    // to arm itself again for each draw.
    for (int pass = 0; pass < 2; ++pass) {
        Prefill(0xFFFFFFFFu);
        manager.DrawToScreen();
        ExpectNear(At(2, 2), 128, 0, 0, "the background, captured and dimmed");
        ExpectNear(At(27, 2), 128, 128, 0, "a nested widget captured at its absolute place");
        ExpectNear(At(15, 15), 0, 255, 0, "the effect widget draws normally");
        ExpectNear(At(35, 25), 0, 0, 255, "above the effect widget nothing is dimmed");
        EXPECT_FALSE(effect->IsPending());
    }
    EXPECT_EQ(app.targetsMade, 2) << "one capture image per pass";
}

TEST_F(FaderTest, HiddenOrRemovedEffectWidgetLeavesTheScreenAlone)
{
    manager.AddChild(&back);
    manager.AddChild(&faded);
    manager.SetFaderEffect(&faded, effect);
    faded.SetVisible(false);
    Prefill(0xFFFFFFFFu);
    manager.DrawToScreen();
    ExpectNear(At(2, 2), 255, 0, 0, "hidden effect widget");

    faded.SetVisible(true);
    manager.RemoveChild(&faded);
    EXPECT_EQ(manager.mEffectWidget, nullptr);
    // No new Prefill is needed because `back` repaints the sampled point itself; dimming would
    // show as about 128 instead of 255.
    manager.DrawToScreen();
    ExpectNear(At(2, 2), 255, 0, 0, "removed effect widget");
    EXPECT_TRUE(effect->IsPending()) << "armed but without a widget to apply to";
    EXPECT_EQ(app.targetsMade, 0);
}

TEST_F(FaderTest, LowestEffectWidgetOnlyCoversTheOldScreen)
{
    manager.AddChild(&faded);
    manager.AddChild(&top);
    manager.SetFaderEffect(&faded, effect);
    // Nothing sits below `faded`, so there is nothing to capture and the cover goes straight over
    // the white fill: 255 * (255 - 128) / 255 = 127.
    Prefill(0xFFFFFFFFu);
    manager.DrawToScreen();
    ExpectNear(At(2, 2), 127, 127, 127, "the cover at alpha 128 over what the screen held");
    ExpectNear(At(15, 15), 0, 255, 0, "the effect widget");
    EXPECT_EQ(app.targetsMade, 0);
}

TEST(WidgetsFaderEffect, DrawPassCapturesBelowDrawsBackdropAtTheEffectWidgetAndAdvancesPerUpdate)
{
    class LogEffect : public WidgetsFaderEffect
    {
    public:
        explicit LogEffect(widget_test::Log* l) : log(l) {}
        bool IsPending() override { return pending; }
        void DrawBackdrop(Graphics&) override
        {
            log->push_back("backdrop");
            pending = false;
        }
        void CaptureWidget(WidgetContainer& c) override
        {
            // The cast holds because each container in this test is a LogWidget.
            log->push_back("capture " + static_cast<LogWidget&>(c).name);
        }
        void BeginFrame() override
        {
            log->push_back("begin");
            pending = true;
        }
        void Advance(float seconds) override
        {
            log->push_back("advance " + std::to_string(int(seconds * 1000)));
        }
        widget_test::Log* log;
        bool pending = false;
    };
    widget_test::Log log;
    FakeApp app;
    app.frameMs = 20;
    WidgetManager manager(&app);
    LogWidget back("back", &log, 0, 0, 10, 10), child("child", &log, 0, 0, 5, 5), faded("faded", &log),
        top("top", &log);
    back.AddChild(&child);
    for (LogWidget* w : {&back, &faded, &top})
        manager.AddChild(w);
    boost::shared_ptr<LogEffect> effect(new LogEffect(&log));
    manager.SetFaderEffect(&faded, effect);
    // A first update and draw run before the log is cleared, so the list below describes one later
    // frame.
    manager.UpdateFrame();
    for (LogWidget* w : {&back, &child, &faded, &top})
        w->quiet = true;
    manager.DrawToScreen();
    for (LogWidget* w : {&back, &child, &faded, &top}) {
        w->quiet = false;
        w->logPrepare = false;
    }
    log.clear();
    manager.UpdateFrame();
    manager.DrawToScreen();
    // `back` and `child` have no draw entry, since they are handed to CaptureWidget, which only
    // logs here; `faded` and `top` draw after the backdrop. The 20 comes from frameMs: 0.02
    // seconds times 1000.
    EXPECT_EQ(log, (std::vector<std::string>{"advance 20", "back:update", "child:update", "faded:update",
                                             "top:update", "begin", "capture back", "capture child",
                                             "backdrop", "faded:draw", "top:draw"}));
    manager.SetFaderEffect(nullptr, boost::shared_ptr<WidgetsFaderEffect>());
    log.clear();
    manager.DrawToScreen();
    EXPECT_EQ(log, (std::vector<std::string>{"back:draw", "child:draw", "faded:draw", "top:draw"}));
}
