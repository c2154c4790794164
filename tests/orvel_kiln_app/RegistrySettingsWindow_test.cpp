/*
 * Checks that a window's position is kept in the registry as text such as "120; 80", under a key
 * chosen from a width and height, and that an off-screen position is neither saved nor restored.
 * The fixture points the registry at a file in its scratch folder and creates a real window. The
 * test then moves that window and compares the stored text and the window's rectangle after the
 * calls.
 */
#include "orvel_kiln_app/RegistrySettingsWindow.h"

#include "kiln_demo/DemoTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(WindowPosition, AspectModes)
{
    struct Case
    {
        int width, height;
        const char* suffix;
    };
    const Case cases[] = {
        {1024, 768, "\\3x4"}, {800, 600, "\\3x4"}, {1280, 768, "\\widescreen"}, {0, 0, "\\3x4"}};
    for (const Case& c : cases)
        EXPECT_EQ(orvel::kiln::window_position_key(c.width, c.height),
                  std::string("Software\\Kestrel41\\CommonParam\\AppPos") + c.suffix)
            << c.width << "x" << c.height;
}

class WindowPositionTest : public demo_test::ScratchFolder
{
protected:
    void SetUp() override
    {
        ScratchFolder::SetUp();
        platform::set_registry_file(path("registry.dat"));
        WNDCLASSW window_class{};
        window_class.lpfnWndProc = DefWindowProcW;
        window_class.lpszClassName = L"WindowPositionTest";
        RegisterClassW(&window_class);
        window = CreateWindowExW(0, L"WindowPositionTest", L"", 0, 100, 50, 300, 200, nullptr, nullptr,
                                 nullptr, nullptr);
        ASSERT_NE(window, nullptr);
    }
    void TearDown() override
    {
        DestroyWindow(window);
        platform::set_registry_file("");
        ScratchFolder::TearDown();
    }
    std::string Stored()
    {
        char text[64] = {};
        LONG size = sizeof(text);
        // size goes in as the buffer's capacity, so it must be set before the call. A key that was
        // not written yet reads as "(none)", which no position text can equal.
        if (RegQueryValueA(HKEY_CURRENT_USER, key.c_str(), text, &size) != ERROR_SUCCESS)
            return "(none)";
        return text;
    }
    void Store(const char* text)
    {
        RegSetValueA(HKEY_CURRENT_USER, key.c_str(), REG_SZ, text, static_cast<DWORD>(std::strlen(text)));
    }
    RECT Rect()
    {
        RECT rect{};
        GetWindowRect(window, &rect);
        return rect;
    }

    HWND window = nullptr;
    std::string key = orvel::kiln::window_position_key(1024, 768);
};

TEST_F(WindowPositionTest, SavedAndRestoredWhileOnScreen)
{
    MoveWindow(window, 120, 80, 300, 200, TRUE);
    orvel::kiln::save_window_position(window, key);
    EXPECT_EQ(Stored(), "120; 80");

    MoveWindow(window, 5000, 80, 300, 200, TRUE);
    orvel::kiln::save_window_position(window, key);
    EXPECT_EQ(Stored(), "120; 80") << "a window at 5000 is not saved";

    orvel::kiln::restore_window_position(window, key);
    EXPECT_EQ(Rect().left, 120);
    EXPECT_EQ(Rect().top, 80);
    EXPECT_EQ(Rect().right - Rect().left, 300);

    // The window already stands at (120, 80), so a rejected text shows as no movement. At x = -300
    // a 300 wide window ends at column 0, and at y = -200 a 200 high one ends at row 0; "x" holds
    // no numbers.
    for (const char* off : {"-300; 10", "10; -200", "5000; 0", "x"}) {
        Store(off);
        orvel::kiln::restore_window_position(window, key);
        EXPECT_EQ(Rect().left, 120) << off;
        EXPECT_EQ(Rect().top, 80) << off;
    }
    // One pixel further in on both axes is enough: -299 + 300 leaves one column on the screen.
    Store("-299; -199");
    orvel::kiln::restore_window_position(window, key);
    EXPECT_EQ(Rect().left, -299);
}

} // namespace
