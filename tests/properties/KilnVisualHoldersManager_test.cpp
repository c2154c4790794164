/*
 * Drives the holder overlay as a user would, by feeding mouse, wheel and key events to a test
 * application's widget manager, and checks what comes of them. The fixture publishes one manager
 * through a global pointer and installs a fake property window library. A test then registers
 * holders, shows the manager, sends events, and reads back holder positions, the undo and redo
 * lists, the calls the library recorded or the strings a listener heard. Holders are locals of the
 * test body, so they are destroyed while the global manager is still set, before TearDown takes it
 * away.
 */
#include "properties/KilnVisualHoldersManager.h"

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>

#include "kiln/fonts/SysFont.h"
#include "kiln/graphics/Font.h"
#include "kiln/graphics/Graphics.h"
#include "kiln/graphics/MemoryImage.h"
#include "kiln/widgets/WidgetManager.h"
#include "kiln_app/KilnAppTestSupport.h"
#include "orvel_kiln/SystemFont.h"
#include "properties/KilnVisualHoldersEventListener.h"
#include "properties/PropertyManager.h"
#include "properties/PropertyValueSelecter.h"
#include "properties/RectanglePropertyHolderBase.h"
#include "tests/properties/FakePropertyWndLibrary.h"

#include "windows.h"
#include "win/cursor_info.h"

namespace {

using namespace orvel::kiln;
using orvel::math::Dimensions2;
using orvel::math::Point2;

// A holder backed by plain fields instead of a real control. Its absolute position equals its
// position, so the coordinates given in a test are also the window coordinates that the mouse
// events use.
class Holder : public RectanglePropertyHolderBase
{
public:
    Holder(orvel::properties::PropertyManager& manager, const std::string& path, int x, int y, int w, int h,
           bool visible = true)
        : RectanglePropertyHolderBase(&manager, path), at_(x, y), size_(w, h), visible_(visible)
    {
    }
    // As the controls' holders do.
    ~Holder() override
    {
        // The pointer is null once TearDown has reset it. Until then the holder has to unregister
        // itself, or the manager, which outlives the test body, would keep a dangling pointer.
        if (KilnVisualHoldersManager* manager = visual_holders_manager())
            manager->unregister_holder(this);
    }
    Point2<int> position() const override { return at_; }
    Dimensions2<int> dimensions() override { return size_; }
    void set_position(const Point2<int>& position) override { at_ = position; }
    void set_dimensions(const Dimensions2<int>& dimensions) override { size_ = dimensions; }
    Point2<int> absolute_position() const override { return at_; }
    bool visible() const override { return visible_; }

private:
    Point2<int> at_;
    Dimensions2<int> size_;
    bool visible_;
};

// Records events as strings in order of arrival. The tests look at the last one, so events that
// came earlier in the same gesture do not matter.
struct Listener : KilnVisualHoldersEventListener
{
    std::vector<std::string> heard;
    void on_key_pressed(RectanglePropertyHolderBase*, int key) override
    {
        heard.push_back("key " + std::to_string(key));
    }
    void on_char_typed(RectanglePropertyHolderBase*, wchar_t c) override
    {
        // The character is written as its number, so 'a' is heard as "char 97".
        heard.push_back("char " + std::to_string(c));
    }
    void on_selected(RectanglePropertyHolderBase*) override { heard.push_back("selected"); }
    void on_deselected(RectanglePropertyHolderBase*) override { heard.push_back("deselected"); }
};

// A font of fixed metrics whose drawing is recorded.
// A system font as the engine's cache holds it, with fixed metrics and a
// record of what was drawn in place of glyphs.
struct FixedFont : Kiln::SysFont
{
    FixedFont() : Kiln::SysFont(nullptr, "Courier New", 8, ANSI_CHARSET, false, false, false)
    {
        mHeight = 10;
        mAscent = 8;
    }
    // Six pixels for each character make label widths easy to work out by hand: "top" is 18 wide
    // and "200 x 590" is 54.
    int StringWidth(const std::wstring& text) override { return int(text.size()) * 6; }
    void DrawString(Kiln::Graphics*, int x, int y, const std::wstring& text, const Kiln::Color&,
                    const Kiln::Rect&) override
    {
        // Text, then x and y, as in "top @194,10". The wide string is narrowed one character at a
        // time, which keeps ASCII labels intact.
        drawn.push_back(std::string(text.begin(), text.end()) + " @" + std::to_string(x) + "," +
                        std::to_string(y));
    }
    Kiln::Font* Duplicate() override { return new FixedFont; }
    // Static, so that drawing through a copy made by Duplicate lands in the same record. It also
    // outlives a single font, so a test has to clear it before the drawing it wants to check.
    static std::vector<std::string> drawn;
};
std::vector<std::string> FixedFont::drawn;

// Owns the application, the property manager and the overlay manager. Members are destroyed in
// reverse order, so the overlay manager goes before the application whose widget tree it joins.
class OverlayTest : public testing::Test
{
protected:
    void SetUp() override
    {
        orvel::properties::create_value_selecters();
        library = &fake_wnd::install();
        app.mWidth = 800;
        app.mHeight = 600;
        // Holder destructors and visual_holders_manager_active() find the manager through this
        // global, so it has to be set before a test creates holders.
        set_visual_holders_manager(&manager);
    }
    void TearDown() override
    {
        // A test may end with the overlay still shown. It is hidden first, while the application,
        // the fake library and the global pointer are all still in place.
        if (manager.is_active())
            manager.hide();
        set_visual_holders_manager(nullptr);
        fake_wnd::uninstall();
        orvel::properties::destroy_value_selecters();
        // The cache is shared by the whole process, so a FixedFont put there by one test would
        // otherwise still be found by the next.
        orvel::kiln::system_font_cache().clear();
    }
    Kiln::WidgetManager& widgets() { return *app.mWidgetManager; }
    // Replaces the selection that the fake library reports. Order matters: the alignment keys take
    // the first holder as the reference and move the others to it.
    void select(std::initializer_list<Holder*> holders)
    {
        library->selection.clear();
        for (Holder* holder : holders)
            library->selection.push_back(holder->properties());
    }
    // A full press and release. Undo entries for arrow steps are closed at the release, so a test
    // of a held key calls OnKeyDown itself instead.
    void key(int code)
    {
        widgets().OnKeyDown(code);
        widgets().OnKeyUp(code);
    }
    // Moves to the start point before pressing, so that the holder under the pointer is known when
    // the button goes down. The end point is reached in a single move.
    void drag(int x0, int y0, int x1, int y1)
    {
        widgets().OnMouseMove(x0, y0);
        widgets().OnMouseDown(x0, y0, 1);
        widgets().OnMouseMove(x1, y1);
        widgets().OnMouseUp(x1, y1, 1);
    }

    app_test::ClockApp app;
    fake_wnd::Library* library = nullptr;
    orvel::properties::PropertyManager properties;
    KilnVisualHoldersManager manager;
};

TEST_F(OverlayTest, PickingScansFromTheTopmostVisibleHolder)
{
    Holder below(properties, "below", 10, 10, 100, 50);
    Holder above(properties, "above", 50, 30, 100, 50);
    // Registered last, so it is topmost, and it covers every point in the table. The results below
    // hold only if invisible holders are skipped.
    Holder hidden(properties, "hidden", 0, 0, 400, 400, false);
    manager.register_holder(&below);
    manager.register_holder(&above);
    manager.register_holder(&hidden);
    // Left and top edges count as inside, right and bottom edges do not. The upper holder spans 50
    // to 149 and 30 to 79, so (149, 79) hits while (150, 40) and (60, 80) miss. At (60, 40) both
    // visible holders overlap and the later one wins.
    const struct
    {
        int x, y;
        RectanglePropertyHolderBase* expected;
    } cases[] = {
        {60, 40, &above},   {20, 20, &below},  {10, 10, &below}, {149, 79, &above},
        {150, 40, nullptr}, {60, 80, nullptr}, {5, 5, nullptr},
    };
    KilnVisualHoldersManager::Impl& impl = manager.impl();
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        EXPECT_EQ(impl.holder_at(c.x, c.y), c.expected);
    }
    // One wheel notch up sends the topmost one under the pointer to the bottom.
    manager.show();
    widgets().OnMouseMove(60, 40);
    EXPECT_EQ(impl.hovered, &above);
    widgets().OnMouseWheel(1);
    EXPECT_EQ(impl.hovered, &below);
    // A notch down undoes the step, bringing the holder at the bottom back to the top.
    widgets().OnMouseWheel(-1);
    EXPECT_EQ(impl.hovered, &above);
    // Registering again makes it the topmost and drops its listeners.
    Listener listener;
    manager.add_listener(&below, &listener);
    manager.register_holder(&below);
    EXPECT_EQ(impl.holder_at(60, 40), &below);
    EXPECT_EQ(impl.listeners.count(&below), 0u);
    manager.unregister_holder(&below);
    EXPECT_EQ(impl.holder_at(60, 40), &above);
}

TEST_F(OverlayTest, ShowAndHideJoinTheWidgetTreeAndKeepTheCursor)
{
    app.SetCustomCursorsEnabled(true);
    app.SetCursorKind(5);
    CURSORINFO before{};
    // GetCursorInfo fails unless the structure's size is filled in beforehand.
    before.cbSize = sizeof before;
    ASSERT_TRUE(GetCursorInfo(&before));
    manager.show();
    EXPECT_TRUE(visual_holders_manager_active());
    EXPECT_EQ(manager.impl().mParent, app.mWidgetManager.get());
    EXPECT_EQ(manager.impl().mWidth, 800);
    // While shown, the overlay uses cursor kind 0 with custom cursors off. Hiding has to bring
    // back both earlier values, 5 and true, not just defaults.
    EXPECT_EQ(app.GetCursorKind(), 0);
    EXPECT_FALSE(app.mCustomCursors);
    manager.hide();
    EXPECT_FALSE(visual_holders_manager_active());
    EXPECT_EQ(manager.impl().mParent, nullptr);
    EXPECT_EQ(app.GetCursorKind(), 5);
    EXPECT_TRUE(app.mCustomCursors);
    CURSORINFO after{};
    after.cbSize = sizeof after;
    ASSERT_TRUE(GetCursorInfo(&after));
    // The flags tell whether the system cursor is showing, so a show and hide pair must leave that
    // as it was.
    EXPECT_EQ(after.flags, before.flags);
}

TEST_F(OverlayTest, DragsUndoAndRedo)
{
    Holder holder(properties, "screen/button", 100, 100, 50, 20);
    manager.register_holder(&holder);
    manager.show();
    // A drag that ends where it began leaves no undo entry.
    drag(110, 110, 110, 110);
    EXPECT_TRUE(manager.impl().undo_list.empty());
    // The pointer moves by (30, 15), so the holder goes from (100, 100) to (130, 115). The grab
    // point within the holder plays no part.
    drag(110, 110, 140, 125);
    EXPECT_EQ(holder.position(), Point2<int>(130, 115));
    ASSERT_EQ(manager.impl().undo_list.size(), 1u);
    widgets().OnKeyChar(26); // Ctrl+Z
    EXPECT_EQ(holder.position(), Point2<int>(100, 100));
    // Shift does not change the character, which is 26 in both cases. The key has to be held down
    // for it to mean redo.
    widgets().OnKeyDown(VK_SHIFT);
    widgets().OnKeyChar(26); // Ctrl+Shift+Z
    widgets().OnKeyUp(VK_SHIFT);
    EXPECT_EQ(holder.position(), Point2<int>(130, 115));
    // Undoes the move again, which fills the redo list and puts the holder back at (100, 100),
    // where the next drag can grab it at (105, 105).
    widgets().OnKeyChar(26);
    ASSERT_EQ(manager.impl().redo_list.size(), 1u);
    // A new move clears the redo list.
    drag(105, 105, 106, 105);
    EXPECT_TRUE(manager.impl().redo_list.empty());
    // A holder that goes takes its records with it.
    manager.unregister_holder(&holder);
    EXPECT_TRUE(manager.impl().undo_list.empty());
}

TEST_F(OverlayTest, ShiftStepsAndControlAlignsTheSelection)
{
    Holder first(properties, "a", 10, 10, 100, 20);
    Holder second(properties, "b", 50, 40, 30, 10);
    Holder third(properties, "c", 70, 80, 60, 30);
    for (Holder* holder : {&first, &second, &third})
        manager.register_holder(holder);
    manager.show();
    select({&first, &second, &third});

    // Shift+Right held for three repeats, then released: one entry of (3, 0).
    widgets().OnKeyDown(VK_SHIFT);
    for (int i = 0; i < 3; ++i)
        widgets().OnKeyDown(VK_RIGHT);
    widgets().OnKeyUp(VK_RIGHT);
    EXPECT_EQ(first.position(), Point2<int>(13, 10));
    ASSERT_EQ(manager.impl().undo_list.size(), 1u);
    EXPECT_EQ(manager.impl().undo_list.back().dx, 3);
    // Three separate presses: three entries.
    for (int i = 0; i < 3; ++i)
        key(VK_DOWN);
    widgets().OnKeyUp(VK_SHIFT);
    // One entry from the held key plus three from the separate presses.
    EXPECT_EQ(manager.impl().undo_list.size(), 4u);
    EXPECT_EQ(second.position(), Point2<int>(53, 43));

    // Control+arrows line the others up on the first; no undo entry.
    widgets().OnKeyDown(VK_CONTROL);
    key(VK_LEFT);
    EXPECT_EQ(second.position().x, 13);
    EXPECT_EQ(third.position().x, 13);
    key(VK_RIGHT);
    // Right edges meet: 13 + 100 is the first holder's right edge, and taking off each width gives
    // 83 and 53.
    EXPECT_EQ(second.position().x, 13 + 100 - 30);
    EXPECT_EQ(third.position().x, 13 + 100 - 60);
    key(VK_UP);
    EXPECT_EQ(third.position().y, 13);
    key(VK_DOWN);
    // Bottom edges meet at 13 + 20 = 33, so a holder 30 high starts at 3.
    EXPECT_EQ(third.position().y, 13 + 20 - 30);
    widgets().OnKeyUp(VK_CONTROL);
    EXPECT_EQ(first.position(), Point2<int>(13, 13));
    EXPECT_EQ(manager.impl().undo_list.size(), 4u);

    // Shift-drag moves the selection as a group, one entry at the key release.
    widgets().OnKeyDown(VK_SHIFT);
    // This point lies outside all three holders, so with Shift held the drag acts on the selection
    // and not on what is under the pointer.
    widgets().OnMouseMove(500, 500);
    widgets().OnMouseDown(500, 500, 1);
    widgets().OnMouseMove(505, 502);
    widgets().OnMouseMove(510, 504);
    widgets().OnMouseUp(510, 504, 1);
    widgets().OnKeyUp(VK_SHIFT);
    EXPECT_EQ(first.position(), Point2<int>(23, 17));
    // The two moves of (5, 2) are merged into a single entry of (10, 4).
    EXPECT_EQ(manager.impl().undo_list.back().dx, 10);
    EXPECT_EQ(manager.impl().undo_list.back().dy, 4);
}

TEST_F(OverlayTest, RightClickSelectsThroughThePropertyWindow)
{
    orvel::properties::PropertyManager& common = properties;
    Holder holder(common, "screen/button", 100, 100, 50, 20);
    Listener listener;
    manager.register_holder(&holder);
    manager.add_listener(&holder, &listener);
    manager.show();
    widgets().OnMouseMove(120, 110);
    widgets().OnMouseDown(120, 110, -1);
    widgets().OnMouseUp(120, 110, -1);
    EXPECT_NE(std::find(library->calls.begin(), library->calls.end(), "select_nodes screen/button"),
              library->calls.end());
    // Selecting comes first and showing the nodes is the last call, both with the holder's full
    // path.
    EXPECT_EQ(library->calls.back(), "show_nodes_at screen/button");
    EXPECT_EQ(listener.heard.back(), "selected");
    key('A');
    EXPECT_EQ(listener.heard.back(), "key 65");
    // Empty space clears the selection.
    widgets().OnMouseDown(700, 500, -1);
    widgets().OnMouseUp(700, 500, -1);
    EXPECT_EQ(library->calls.back(), "clear_selection");
    EXPECT_EQ(listener.heard.back(), "deselected");
}

TEST_F(OverlayTest, LabelsMoveInsideNearTheWindowEdges)
{
    // Put in the cache under this family and size before anything is drawn, so that the labels use
    // the fixed metrics and not a real font.
    orvel::kiln::system_font_cache()["Courier New"][8] = boost::make_shared<FixedFont>();
    // Touches the top of the window and ends 10 pixels above the bottom of the 600 high window,
    // leaving no room for labels outside on either side.
    Holder top(properties, "screen/top", 100, 0, 200, 590);
    manager.register_holder(&top);
    manager.show();
    widgets().OnMouseMove(150, 100);
    Kiln::MemoryImage image;
    image.Create(800, 600);
    Kiln::Graphics graphics(&image);
    graphics.BeginDraw();
    FixedFont::drawn.clear();
    manager.impl().Draw(graphics);
    graphics.EndDraw();
    // Position "100; 0" (6 chars, 36 wide) inside at (101, 1), text at
    // (103, 0 + 8 + 2); the name centred and moved inside as well; the size
    // label inside the bottom edge.
    EXPECT_EQ(FixedFont::drawn,
              (std::vector<std::string>{"100; 0 @103,10", "top @194,10", "200 x 590 @243,587"}));
}

} // namespace
