/*
 * Checks how the debug window wrapper loads, opens, hides and lets go of its library, with fake
 * load, find and free functions in place of the real ones. The fakes and the fake interface append
 * their calls to g_calls, so a test can compare the exact sequence. The wrapper is one shared
 * instance, so the fixture installs the fakes before a test and releases the wrapper afterwards.
 */
#include "orvel_kiln_app/DebugLuaWndCallback.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using orvel::lua_debug_wnd::DebugLuaWndCallback;

std::vector<std::string> g_calls;
bool g_library_present = false;
bool g_interface_present = true;
HMODULE const kLibrary = reinterpret_cast<HMODULE>(0x4242);

class FakeDebugInterface : public orvel::luadebug_wnd::LuaDebugInterface
{
public:
    void reserved() override { g_calls.push_back("reserved"); }
    void set_callback(orvel::luadebug_wnd::LuaDebugCallback* callback) override
    {
        g_calls.push_back(callback ? "set_callback" : "set_callback null");
        // A null callback means detaching, so callback_value keeps the last value read.
        if (callback)
            callback_value = callback->value();
    }
    void show() override { g_calls.push_back("show"); }
    void hide() override { g_calls.push_back("hide"); }
    // Starts at -1, so the 0 expected after opening must have come from a callback.
    int32_t callback_value = -1;
};

FakeDebugInterface g_interface;

orvel::luadebug_wnd::LuaDebugInterface* get_interface()
{
    return g_interface_present ? &g_interface : nullptr;
}

HMODULE fake_load(LPCSTR name)
{
    g_calls.push_back(std::string("load ") + name);
    return g_library_present ? kLibrary : nullptr;
}

FARPROC fake_find(HMODULE module, LPCSTR name)
{
    g_calls.push_back(std::string("find ") + name);
    // The address travels as an untyped FARPROC, so the caller must cast it back to
    // get_interface's own signature.
    return module == kLibrary ? reinterpret_cast<FARPROC>(&get_interface) : nullptr;
}

BOOL fake_free(HMODULE module)
{
    g_calls.push_back("free");
    return module == kLibrary;
}

struct LuaDebugWindow : ::testing::Test
{
    void SetUp() override
    {
        g_calls.clear();
        g_interface_present = true;
        DebugLuaWndCallback::Loader loader;
        loader.load = &fake_load;
        loader.find = &fake_find;
        loader.free = &fake_free;
        DebugLuaWndCallback::set_loader(loader);
    }
    void TearDown() override
    {
        // Release comes while the fakes are still installed, because it frees the fake handle
        // through the loader's free.
        DebugLuaWndCallback::release();
        DebugLuaWndCallback::set_loader(DebugLuaWndCallback::Loader());
    }
};

// F8 toggles: close when open, else open.
void toggle()
{
    DebugLuaWndCallback& window = DebugLuaWndCallback::instance();
    if (window.is_open())
        window.close();
    else
        window.open();
}

TEST_F(LuaDebugWindow, MissingLibraryIsTriedOnce)
{
    g_library_present = false;
    toggle();
    toggle();
    EXPECT_FALSE(DebugLuaWndCallback::instance().is_open());
    EXPECT_EQ(g_calls, std::vector<std::string>{"load LuaDebug"});
    DebugLuaWndCallback::release();
    // The second toggle added no load, so the failed attempt is remembered. Release adds no free,
    // as no module was held.
    EXPECT_EQ(g_calls.size(), 1u);
}

TEST_F(LuaDebugWindow, LibraryShowsAndHidesAndIsReleasedInOrder)
{
    g_library_present = true;
    toggle();
    EXPECT_TRUE(DebugLuaWndCallback::instance().is_open());
    EXPECT_EQ(g_interface.callback_value, 0);
    toggle();
    EXPECT_FALSE(DebugLuaWndCallback::instance().is_open());
    EXPECT_NE(DebugLuaWndCallback::instance().strings(), nullptr);
    DebugLuaWndCallback::release();
    // The callback is detached before the module is freed. The second toggle only hid the window
    // and kept both.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"load LuaDebug", "find lua_debug_interface", "set_callback",
                                                 "show", "hide", "set_callback null", "free"}));
}

TEST_F(LuaDebugWindow, NoInterfaceMeansNothingOpens)
{
    g_library_present = true;
    g_interface_present = false;
    toggle();
    EXPECT_FALSE(DebugLuaWndCallback::instance().is_open());
    DebugLuaWndCallback::release();
    // Without an interface there is nothing to detach, yet the module that did load is still
    // freed.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"load LuaDebug", "find lua_debug_interface", "free"}));
}

TEST_F(LuaDebugWindow, PlatformHasNoLibrary)
{
    DebugLuaWndCallback::set_loader(DebugLuaWndCallback::Loader());
    DebugLuaWndCallback::instance().open();
    EXPECT_FALSE(DebugLuaWndCallback::instance().is_open());
}

} // namespace
