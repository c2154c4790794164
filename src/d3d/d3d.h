#pragma once
// The engine's Direct3D 9 device layer (orvel::g::d3d): start-up and the
// adapter capability tree, device modes, the device with its state caches,
// its resources, shaders and text font. Everything runs on the main thread.
// Progress of start-up, mode selection, creation, restoration and release is
// written line by line into "d3d.log".

#include "d3d/Caps.h"
#include "o/g/d3d/excd3d.h"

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

// The three channels, made on first use: "" ("d3d.log"), "d3d_texture",
// "d3d_texture_err".
LogChannel& log_channel();
LogChannel& texture_log_channel();
LogChannel& texture_error_log_channel();

// Reports the exception through the engine's throw report with the location
// given, then throws it.
[[noreturn]] void raise_at(const char* file, int line, const char* function, const char* message);

} // namespace orvel::g::d3d
