/*
 * Widgets write text entries into a vector owned by the test, and several widgets may share it, so
 * a single comparison shows the order of calls across a whole tree. The application answers size
 * and frame time from plain fields a test can change, and keeps its own records apart from that
 * log. Updates, focus changes and key presses still run the base class behaviour, while the other
 * overrides replace it.
 */
#pragma once
// Widgets and an application that record what the widget layer asks of them,
// for the widget tree, manager and fader tests.

#include "kiln/graphics/Graphics.h"
#include "kiln/graphics/MemoryImage.h"
#include "kiln/widgets/Widget.h"
#include "kiln/widgets/WidgetApp.h"

#include <boost/shared_ptr.hpp>

#include <functional>
#include <string>
#include <vector>

namespace widget_test {

using Log = std::vector<std::string>;

class FakeApp : public Kiln::WidgetApp
{
public:
    void SetCursorKind(int kind) override { cursorKinds.push_back(kind); }
    int GetFrameTimeMs() const override { return frameMs; }
    int GetWindowWidth() const override { return width; }
    int GetWindowHeight() const override { return height; }
    // The count rises on each call, so a test can tell a reused target from a newly made one.
    boost::shared_ptr<Kiln::Image> CreateRenderTargetImage(int w, int h) override
    {
        ++targetsMade;
        boost::shared_ptr<Kiln::MemoryImage> image(new Kiln::MemoryImage());
        image->Create(w, h);
        return image;
    }

    std::vector<int> cursorKinds;
    int frameMs = 10;
    int width = 40;
    int height = 30;
    int targetsMade = 0;
};

// Logs "<name>:<event>[ args]" for every notification; Draw fills the
// widget's rectangle with its fill colour when one is set.
class LogWidget : public Kiln::Widget
{
public:
    // The log is borrowed and must outlive the widget; a null one turns recording off.
    LogWidget(std::string widgetName, Log* eventLog, int x = 0, int y = 0, int w = 0, int h = 0)
        : name(std::move(widgetName)), log(eventLog)
    {
        mX = x;
        mY = y;
        mWidth = w;
        mHeight = h;
    }

    void Update() override
    {
        Kiln::Widget::Update();
        // Recorded before onUpdate runs, so entries the callback adds come after this one.
        Add("update");
        if (onUpdate)
            onUpdate();
    }
    void Draw(Kiln::Graphics& g) override
    {
        Add("draw");
        if (fill.mAlpha != 0) {
            g.SetColor(fill);
            // Starts at 0,0 and not at mX,mY, so g must already be shifted to the widget's corner.
            g.FillRect(0, 0, mWidth, mHeight);
        }
    }
    void Prepare() override
    {
        if (logPrepare)
            Add("prepare");
    }
    void GotFocus() override
    {
        Kiln::Widget::GotFocus();
        Add("gotfocus");
    }
    void LostFocus() override
    {
        Kiln::Widget::LostFocus();
        Add("lostfocus");
    }
    void MouseEntered() override { Add("enter"); }
    void MouseLeft() override { Add("leave"); }
    void MouseMoved(int x, int y) override { Add("move " + Pt(x, y)); }
    void MousePressed(int x, int y, int button, int clicks) override
    {
        Add("press " + Pt(x, y) + " b" + std::to_string(button) + " c" + std::to_string(clicks));
    }
    void MouseReleased(int x, int y, int button, int clicks) override
    {
        Add("release " + Pt(x, y) + " b" + std::to_string(button) + " c" + std::to_string(clicks));
    }
    void MouseDragged(int x, int y) override { Add("drag " + Pt(x, y)); }
    void MouseWheeled(int delta) override { Add("wheel " + std::to_string(delta)); }
    void KeyPressed(int key) override
    {
        // Logged ahead of the base handler, so whatever that triggers comes after the key; the
        // focus handlers use the opposite order.
        Add("keydown " + std::to_string(key));
        Kiln::Widget::KeyPressed(key);
    }
    void KeyReleased(int key) override { Add("keyup " + std::to_string(key)); }
    void CharTyped(wchar_t c) override { Add("char " + std::to_string(int(c))); }
    void OrderChanged() override { Add("order"); }

    // A press at 3,4 with button 0 and one click on a widget named a becomes "a:press 3,4 b0 c1".
    void Add(const std::string& event)
    {
        if (log != nullptr && !quiet)
            log->push_back(name + ":" + event);
    }
    static std::string Pt(int x, int y) { return std::to_string(x) + "," + std::to_string(y); }

    std::string name;
    Log* log = nullptr;
    bool quiet = false;
    bool logPrepare = true;
    Kiln::Color fill{0, 0, 0, 0};
    std::function<void()> onUpdate;
};

} // namespace widget_test
