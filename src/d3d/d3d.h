#pragma once
// The engine's Direct3D 9 device layer (orvel::g::d3d): start-up and the
// adapter capability tree, device modes, the device with its state caches,
// its resources, shaders and text font. Everything runs on the main thread.
// Progress of start-up, mode selection, creation, restoration and release is
// written line by line into "d3d.log"; the creation of each resource only at
// a debug level that is off by default.

#include "d3d/Caps.h"
#include "o/g/d3d/excd3d.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace orvel {
class LogChannel;
}

namespace orvel::g::d3d {

// The Direct3D object; null before init and after exit.
extern IDirect3D9* d3d_p;
// One record per adapter, highest ordinal first.
extern std::vector<std::unique_ptr<AdapterCaps>> adapter_caps;

// Creates the Direct3D object and examines every adapter; throws
// orvel::Exception when there is none (or no Direct3D object).
void init();
// The same over a Direct3D object of the caller's, whose reference init takes
// over (a test's adapter table).
void init_with(IDirect3D9* d3d);
// Releases everything init built; safe without init.
void exit();

// The adapter record of that ordinal, or null.
AdapterCaps* find_adapter(uint32_t ordinal);

bool check_device_format(uint32_t adapter, uint32_t kind, D3DFORMAT adapter_format, DWORD usage,
                         D3DRESOURCETYPE type, D3DFORMAT format);

// The Direct3D enumerator's name; an unknown code as its signed decimal
// number in a buffer shared by all callers.
const char* format_name(D3DFORMAT format);
// Bytes per pixel (block formats count one); throws orvel::Exception for a
// format outside the table.
int n_bytes(D3DFORMAT format);
// The pixel pipeline's format code, 0 when it has none.
int32_t pel_format(D3DFORMAT format);

// printf-style; one line on the unnamed channel, "d3d.log". A line that does
// not fit in 1023 characters is written as "too long message".
void log_message(const char* format, ...) __attribute__((format(printf, 1, 2)));
// The same at the debug level on the channel "d3d_debug", also into
// "d3d.log": the lines of every texture and vertex buffer made, thousands in
// a session. The channel keeps them out unless the level file opens it
// ("[d3d_debug]" with "info = +*", or any value from debug_log_level up).
void debug_message(const char* format, ...) __attribute__((format(printf, 1, 2)));

inline constexpr int32_t debug_log_level = 10;
inline constexpr const char* debug_log_channel_name = "d3d_debug";

// The four channels, made on first use: "" and "d3d_debug" ("d3d.log"),
// "d3d_texture" and "d3d_texture_err".
LogChannel& log_channel();
LogChannel& debug_log_channel();
LogChannel& texture_log_channel();
LogChannel& texture_error_log_channel();

// Reports the exception through the engine's throw report with the location
// given, then throws it.
[[noreturn]] void raise_at(const char* file, int line, const char* function, const char* message);

} // namespace orvel::g::d3d
