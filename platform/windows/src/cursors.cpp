/*
 * Keeps the Win32 cursor calls working on top of SDL. A handle is a pointer to a heap record, and
 * it is looked up in the set of live records before it is followed, so a stale or foreign handle
 * is refused. Loading or creating a cursor only records its shape; the SDL object is made when the
 * cursor is first applied. Setting, showing, hiding and destroying the current cursor all end in
 * one function that brings SDL in line with the current handle and the show counter. One mutex
 * guards this shared state.
 */
#include "window_state.h"

#include "win/cursors.h"
#include "win/errors.h"

#include <SDL.h>

#include <mutex>
#include <set>
#include <vector>

namespace {

struct Cursor
{
    // Zero marks a cursor made by CreateCursor, which may be destroyed; any other value is the id
    // it was loaded by.
    int system_id = 0;
    SDL_SystemCursor system_shape = SDL_SYSTEM_CURSOR_ARROW;
    // Null until apply first needs it, so cursors can be made before video is available.
    SDL_Cursor* sdl = nullptr;
    // A made cursor in SDL's form: rows of width / 8 bytes, rounded up.
    std::vector<Uint8> data;
    std::vector<Uint8> mask;
    // The width is that of the padded rows, a multiple of 8, and can exceed the width the caller
    // asked for.
    int width = 0, height = 0, hot_x = 0, hot_y = 0;
};

struct Cursors
{
    std::mutex lock;
    std::vector<Cursor*> system; // never freed: system cursors live as long as the process
    // Holds system and made cursors alike; membership is what makes a handle valid.
    std::set<Cursor*> live;
    // Either null or a member of live: SetCursor checks the handle and DestroyCursor clears it.
    HCURSOR current = nullptr;
    // The cursor is visible while this is 0 or more, so it starts out visible.
    int show_count = 0;
};

Cursors& cursors()
{
    // Allocated and never deleted, so cursor calls made while static objects are being destroyed
    // at exit still find it.
    static Cursors* c = new Cursors;
    return *c;
}

struct SystemShape
{
    int id;
    SDL_SystemCursor shape;
};

// No id here may be 0, since a record with system_id 0 is treated as a made cursor.
const SystemShape system_shapes[] = {
    {32512, SDL_SYSTEM_CURSOR_ARROW},     {32513, SDL_SYSTEM_CURSOR_IBEAM},
    {32514, SDL_SYSTEM_CURSOR_WAIT},      {32515, SDL_SYSTEM_CURSOR_CROSSHAIR},
    {32516, SDL_SYSTEM_CURSOR_ARROW},     {32642, SDL_SYSTEM_CURSOR_SIZENWSE},
    {32643, SDL_SYSTEM_CURSOR_SIZENESW},  {32644, SDL_SYSTEM_CURSOR_SIZEWE},
    {32645, SDL_SYSTEM_CURSOR_SIZENS},    {32646, SDL_SYSTEM_CURSOR_SIZEALL},
    {32648, SDL_SYSTEM_CURSOR_NO},        {32649, SDL_SYSTEM_CURSOR_HAND},
    {32650, SDL_SYSTEM_CURSOR_WAITARROW},
};

// The handle is only compared as an address until it is found. The caller must hold the lock.
Cursor* cursor_of(Cursors& c, HCURSOR handle)
{
    Cursor* cursor = reinterpret_cast<Cursor*>(handle);
    return c.live.count(cursor) ? cursor : nullptr;
}

// Shows the current cursor through SDL; under the cursors' lock.
void apply(Cursors& c)
{
    // The state has already been changed by the caller, so a later call with video available
    // catches up.
    if (!platform::video_available())
        return;
    Cursor* cursor = cursor_of(c, c.current);
    if (!cursor || c.show_count < 0) {
        SDL_ShowCursor(SDL_DISABLE);
        return;
    }
    if (!cursor->sdl) {
        if (cursor->system_id)
            cursor->sdl = SDL_CreateSystemCursor(cursor->system_shape);
        else
            cursor->sdl = SDL_CreateCursor(cursor->data.data(), cursor->mask.data(), cursor->width,
                                           cursor->height, cursor->hot_x, cursor->hot_y);
    }
    // If SDL could not make the cursor, its previous shape stays and the next apply tries again.
    if (cursor->sdl)
        SDL_SetCursor(cursor->sdl);
    SDL_ShowCursor(SDL_ENABLE);
}

} // namespace

HCURSOR LoadCursorW(HINSTANCE instance, LPCWSTR name)
{
    uintptr_t id = reinterpret_cast<uintptr_t>(name);
    // Only predefined cursors are served: no instance, and a name that is a 16-bit number and not
    // a string pointer.
    if (instance || id >= 0x10000) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return nullptr;
    }
    Cursors& c = cursors();
    std::lock_guard<std::mutex> guard(c.lock);
    // Loading the same id again returns the same handle.
    for (Cursor* cursor : c.system)
        if (cursor->system_id == static_cast<int>(id))
            return reinterpret_cast<HCURSOR>(cursor);
    for (const SystemShape& shape : system_shapes) {
        if (shape.id == static_cast<int>(id)) {
            Cursor* cursor = new Cursor;
            cursor->system_id = shape.id;
            cursor->system_shape = shape.shape;
            c.system.push_back(cursor);
            c.live.insert(cursor);
            return reinterpret_cast<HCURSOR>(cursor);
        }
    }
    SetLastError(ERROR_FILE_NOT_FOUND);
    return nullptr;
}

HCURSOR LoadCursorA(HINSTANCE instance, LPCSTR name)
{
    // The cast is harmless because LoadCursorW uses only the numeric value of the name and never
    // reads it as text.
    return LoadCursorW(instance, reinterpret_cast<LPCWSTR>(name));
}

HCURSOR CreateCursor(HINSTANCE, int hot_x, int hot_y, int width, int height, const void* and_plane,
                     const void* xor_plane)
{
    if (width < 1 || height < 1 || width > 256 || height > 256 || !and_plane || !xor_plane) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto* cursor = new Cursor;
    int sdl_width = (width + 7) / 8 * 8; // SDL wants whole bytes per row
    // Win32 rows are padded to 16 bits, SDL rows to 8. A width of 17 gives sdl_width 24, sdl_pitch
    // 3 and win_pitch 4.
    int sdl_pitch = sdl_width / 8, win_pitch = (width + 15) / 16 * 2;
    cursor->data.assign(static_cast<size_t>(sdl_pitch * height), 0);
    cursor->mask.assign(static_cast<size_t>(sdl_pitch * height), 0);
    const auto* and_bits = static_cast<const Uint8*>(and_plane);
    const auto* xor_bits = static_cast<const Uint8*>(xor_plane);
    for (int y = 0; y < height; ++y) {
        // Padding columns beyond width are not visited and keep 0 in both planes, which is
        // transparent.
        for (int x = 0; x < width; ++x) {
            int byte = y * win_pitch + x / 8, bit = 0x80 >> (x % 8);
            bool a = and_bits[byte] & bit, o = xor_bits[byte] & bit;
            // SDL: data 1 mask 1 black, 0 1 white, 0 0 transparent, 1 0 inverted.
            size_t at = static_cast<size_t>(y * sdl_pitch + x / 8);
            if (a == o)
                cursor->data[at] |= static_cast<Uint8>(bit);
            if (!a)
                cursor->mask[at] |= static_cast<Uint8>(bit);
        }
    }
    cursor->width = sdl_width;
    cursor->height = height;
    // Clamped to the width asked for, so the hot spot cannot land in the padding.
    cursor->hot_x = std::min(std::max(hot_x, 0), width - 1);
    cursor->hot_y = std::min(std::max(hot_y, 0), height - 1);
    Cursors& c = cursors();
    std::lock_guard<std::mutex> guard(c.lock);
    c.live.insert(cursor);
    return reinterpret_cast<HCURSOR>(cursor);
}

BOOL DestroyCursor(HCURSOR handle)
{
    Cursors& c = cursors();
    std::lock_guard<std::mutex> guard(c.lock);
    Cursor* cursor = cursor_of(c, handle);
    // System cursors are refused because the system list keeps their pointers and hands them out
    // again.
    if (!cursor || cursor->system_id) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // The cursor on screen is hidden before its SDL object is freed. This must also come before
    // the erase and the delete.
    if (c.current == handle) {
        c.current = nullptr;
        apply(c);
    }
    c.live.erase(cursor);
    if (cursor->sdl)
        SDL_FreeCursor(cursor->sdl);
    delete cursor;
    return TRUE;
}

HCURSOR SetCursor(HCURSOR handle)
{
    Cursors& c = cursors();
    std::lock_guard<std::mutex> guard(c.lock);
    HCURSOR old = c.current;
    // An unknown handle acts like null and hides the cursor.
    c.current = cursor_of(c, handle) ? handle : nullptr;
    apply(c);
    return old;
}

HCURSOR GetCursor()
{
    Cursors& c = cursors();
    std::lock_guard<std::mutex> guard(c.lock);
    return c.current;
}

int ShowCursor(BOOL show)
{
    Cursors& c = cursors();
    std::lock_guard<std::mutex> guard(c.lock);
    c.show_count += show ? 1 : -1;
    apply(c);
    return c.show_count;
}

HICON LoadIconW(HINSTANCE, LPCWSTR)
{
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
}

HICON LoadIconA(HINSTANCE, LPCSTR)
{
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
}

namespace platform {

// Gives -1 for an unknown handle, 0 for a made cursor, and otherwise the id it was loaded by.
int cursor_system_id(HCURSOR handle)
{
    Cursors& c = cursors();
    std::lock_guard<std::mutex> guard(c.lock);
    Cursor* cursor = cursor_of(c, handle);
    return cursor ? cursor->system_id : -1;
}

} // namespace platform
