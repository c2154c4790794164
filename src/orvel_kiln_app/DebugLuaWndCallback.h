#pragma once
// The hooks of the optional script debugging window. The window lives in the
// library "LuaDebug", which the program loads on first use and asks, through
// its export "lua_debug_interface", for its debug interface; the program
// hands it a callback object and asks it to show or hide the window. A build
// without the library (every Linux build) detects that once and then does
// nothing. Main thread only.

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "windows.h"
#include "win/library.h"

namespace orvel::luadebug_wnd {

// What the library may ask the program.
class LuaDebugCallback
{
public:
    virtual ~LuaDebugCallback() = default;
    virtual int32_t value() = 0;
    virtual std::map<std::string, std::string>* strings() = 0;
};

// The library's debug interface, as far as the program uses it.
class LuaDebugInterface
{
public:
    // Never called by the program.
    virtual void reserved() = 0;
    // Null unregisters.
    virtual void set_callback(LuaDebugCallback* callback) = 0;
    virtual void show() = 0;
    virtual void hide() = 0;
};

using LuaDebugInterfaceGetter = LuaDebugInterface* (*)();

} // namespace orvel::luadebug_wnd

namespace orvel::lua_debug_wnd {

class DebugLuaWndCallback : public luadebug_wnd::LuaDebugCallback
{
public:
    // How the library is reached; the platform's loader unless a test
    // replaces it.
    struct Loader
    {
        HMODULE (*load)(LPCSTR name) = &LoadLibraryA;
        FARPROC (*find)(HMODULE module, LPCSTR name) = &GetProcAddress;
        BOOL (*free)(HMODULE module) = &FreeLibrary;
    };

    // Made on first call.
    static DebugLuaWndCallback& instance();
    // Unregisters the callback, frees the library and destroys the instance.
    static void release();
    static void set_loader(const Loader& loader);
    ~DebugLuaWndCallback() override = default;

    int32_t value() override { return value_; }
    std::map<std::string, std::string>* strings() override { return &strings_; }

    // Both load the library on their first call (one attempt per instance),
    // then show or hide the window when the library gives an interface.
    void open();
    void close();
    bool is_open() const { return open_; }

private:
    DebugLuaWndCallback() = default;
    void load();
    void unload();
    luadebug_wnd::LuaDebugInterface* current_interface() const;

    int32_t value_ = 0;
    luadebug_wnd::LuaDebugInterface* interface_ = nullptr;
    std::map<std::string, std::string> strings_;
    HMODULE library_ = nullptr;
    luadebug_wnd::LuaDebugInterfaceGetter getter_ = nullptr;
    bool open_ = false;
    bool tried_ = false;
};

} // namespace orvel::lua_debug_wnd
