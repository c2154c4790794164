/*
 * Loads the script debugging library on demand and relays show and hide requests to it. Both open
 * and close run load if this instance has not tried yet, then ask the library's getter for the
 * interface and do nothing if there is none. The loader functions serve load and unload alike, so
 * set_loader belongs before the first open or close. After release, the next instance() call makes
 * a fresh object that may try loading again.
 */
#include "orvel_kiln_app/DebugLuaWndCallback.h"

namespace orvel::lua_debug_wnd {
namespace {

std::unique_ptr<DebugLuaWndCallback> g_instance;
DebugLuaWndCallback::Loader g_loader;

} // namespace

DebugLuaWndCallback& DebugLuaWndCallback::instance()
{
    if (!g_instance)
        g_instance.reset(new DebugLuaWndCallback);
    return *g_instance;
}

void DebugLuaWndCallback::release()
{
    if (!g_instance)
        return;
    g_instance->unload();
    g_instance.reset();
}

void DebugLuaWndCallback::set_loader(const Loader& loader)
{
    g_loader = loader;
}

void DebugLuaWndCallback::load()
{
    // Set before anything can fail, so a missing library is not searched for on every open or
    // close.
    tried_ = true;
    library_ = g_loader.load("LuaDebug");
    if (!library_)
        return;
    getter_ = reinterpret_cast<luadebug_wnd::LuaDebugInterfaceGetter>(
        g_loader.find(library_, "lua_debug_interface"));
    if (!getter_)
        return;
    luadebug_wnd::LuaDebugInterface* debug = getter_();
    if (debug)
        debug->set_callback(this);
    interface_ = debug;
}

void DebugLuaWndCallback::unload()
{
    if (!library_)
        return;
    interface_ = nullptr;
    // The callback must be withdrawn while the library is still loaded: the getter is code inside
    // it, and release destroys this object next.
    if (luadebug_wnd::LuaDebugInterface* debug = current_interface())
        debug->set_callback(nullptr);
    g_loader.free(library_);
    library_ = nullptr;
    getter_ = nullptr;
}

luadebug_wnd::LuaDebugInterface* DebugLuaWndCallback::current_interface() const
{
    return getter_ ? getter_() : nullptr;
}

void DebugLuaWndCallback::open()
{
    if (!tried_)
        load();
    if (luadebug_wnd::LuaDebugInterface* debug = current_interface()) {
        open_ = true;
        debug->show();
    }
}

void DebugLuaWndCallback::close()
{
    if (!tried_)
        load();
    if (luadebug_wnd::LuaDebugInterface* debug = current_interface()) {
        open_ = false;
        debug->hide();
    }
}

} // namespace orvel::lua_debug_wnd
