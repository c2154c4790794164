/*
 * Supports the Direct3D layer with readable names for result codes and pixel formats, format sizes
 * and codes, exceptions and log output. The name lookups walk constant tables and fall back to
 * printing the number. Errors leave through throw_d3d or raise_at, which attach a source location
 * before raising. Log lines pass through write_line, which asks the channel first and formats only
 * afterwards. Streams and channels are made on first use, and the unnamed and debug channels share
 * one stream.
 */
#include "d3d/d3d.h"

#include "orvel/ExceptionHook.h"
#include "orvel/LogChannel.h"
#include "orvel/AbstractFile.h"
#include "win/type_names.h"

#include <cstdarg>
#include <cstdio>

namespace orvel::g::d3d {

namespace {

platform::TypeNameRegistration<ExcD3d> exc_name("class orvel::g::d3d::ExcD3d");

struct ResultName
{
    HRESULT result;
    const char* name;
};

// Searched from the front, and the first equal code wins. A code without a row here still gets a
// text from result_name, in hexadecimal.
const ResultName result_names[] = {
    {D3D_OK, "S_OK"},
    {S_FALSE, "S_FALSE"},
    {E_FAIL, "E_FAIL"},
    {E_OUTOFMEMORY, "E_OUTOFMEMORY"},
    {E_INVALIDARG, "E_INVALIDARG"},
    {E_NOINTERFACE, "E_NOINTERFACE"},
    {E_POINTER, "E_POINTER"},
    {E_NOTIMPL, "E_NOTIMPL"},
    {D3DERR_WRONGTEXTUREFORMAT, "D3DERR_WRONGTEXTUREFORMAT"},
    {D3DERR_UNSUPPORTEDCOLOROPERATION, "D3DERR_UNSUPPORTEDCOLOROPERATION"},
    {D3DERR_UNSUPPORTEDCOLORARG, "D3DERR_UNSUPPORTEDCOLORARG"},
    {D3DERR_UNSUPPORTEDALPHAOPERATION, "D3DERR_UNSUPPORTEDALPHAOPERATION"},
    {D3DERR_UNSUPPORTEDALPHAARG, "D3DERR_UNSUPPORTEDALPHAARG"},
    {D3DERR_TOOMANYOPERATIONS, "D3DERR_TOOMANYOPERATIONS"},
    {D3DERR_CONFLICTINGTEXTUREFILTER, "D3DERR_CONFLICTINGTEXTUREFILTER"},
    {D3DERR_UNSUPPORTEDFACTORVALUE, "D3DERR_UNSUPPORTEDFACTORVALUE"},
    {D3DERR_CONFLICTINGRENDERSTATE, "D3DERR_CONFLICTINGRENDERSTATE"},
    {D3DERR_UNSUPPORTEDTEXTUREFILTER, "D3DERR_UNSUPPORTEDTEXTUREFILTER"},
    {D3DERR_CONFLICTINGTEXTUREPALETTE, "D3DERR_CONFLICTINGTEXTUREPALETTE"},
    {D3DERR_DRIVERINTERNALERROR, "D3DERR_DRIVERINTERNALERROR"},
    {D3DERR_NOTFOUND, "D3DERR_NOTFOUND"},
    {D3DERR_MOREDATA, "D3DERR_MOREDATA"},
    {D3DERR_DEVICELOST, "D3DERR_DEVICELOST"},
    {D3DERR_DEVICENOTRESET, "D3DERR_DEVICENOTRESET"},
    {D3DERR_NOTAVAILABLE, "D3DERR_NOTAVAILABLE"},
    {D3DERR_OUTOFVIDEOMEMORY, "D3DERR_OUTOFVIDEOMEMORY"},
    {D3DERR_INVALIDDEVICE, "D3DERR_INVALIDDEVICE"},
    {D3DERR_INVALIDCALL, "D3DERR_INVALIDCALL"},
    {D3DERR_DRIVERINVALIDCALL, "D3DERR_DRIVERINVALIDCALL"},
    {D3DERR_WASSTILLDRAWING, "D3DERR_WASSTILLDRAWING"},
    {D3DOK_NOAUTOGEN, "D3DOK_NOAUTOGEN"},
};

struct FormatName
{
    // Unsigned 32 bits hold both the small enumerators and the four-character codes such as
    // D3DFMT_DXT1.
    uint32_t format;
    const char* name;
};

// The trailing blanks of A8, P8 and L8 are part of the names as the log
// has always shown them.
const FormatName format_names[] = {
    {0, "D3DFMT_UNKNOWN"},
    {20, "D3DFMT_R8G8B8"},
    {21, "D3DFMT_A8R8G8B8"},
    {22, "D3DFMT_X8R8G8B8"},
    {23, "D3DFMT_R5G6B5"},
    {24, "D3DFMT_X1R5G5B5"},
    {25, "D3DFMT_A1R5G5B5"},
    {26, "D3DFMT_A4R4G4B4"},
    {27, "D3DFMT_R3G3B2"},
    {28, "D3DFMT_A8 "},
    {29, "D3DFMT_A8R3G3B2"},
    {30, "D3DFMT_X4R4G4B4"},
    {31, "D3DFMT_A2B10G10R10"},
    {32, "D3DFMT_A8B8G8R8"},
    {33, "D3DFMT_X8B8G8R8"},
    {34, "D3DFMT_G16R16"},
    {35, "D3DFMT_A2R10G10B10"},
    {36, "D3DFMT_A16B16G16R16"},
    {40, "D3DFMT_A8P8"},
    {41, "D3DFMT_P8 "},
    {50, "D3DFMT_L8 "},
    {51, "D3DFMT_A8L8"},
    {52, "D3DFMT_A4L4"},
    {60, "D3DFMT_V8U8"},
    {61, "D3DFMT_L6V5U5"},
    {62, "D3DFMT_X8L8V8U8"},
    {63, "D3DFMT_Q8W8V8U8"},
    {64, "D3DFMT_V16U16"},
    {67, "D3DFMT_A2W10V10U10"},
    {70, "D3DFMT_D16_LOCKABLE"},
    {71, "D3DFMT_D32"},
    {73, "D3DFMT_D15S1"},
    {75, "D3DFMT_D24S8"},
    {77, "D3DFMT_D24X8"},
    {79, "D3DFMT_D24X4S4"},
    {80, "D3DFMT_D16"},
    {81, "D3DFMT_L16"},
    {82, "D3DFMT_D32F_LOCKABLE"},
    {83, "D3DFMT_D24FS8"},
    {100, "D3DFMT_VERTEXDATA"},
    {101, "D3DFMT_INDEX16"},
    {102, "D3DFMT_INDEX32"},
    {110, "D3DFMT_Q16W16V16U16"},
    {111, "D3DFMT_R16F"},
    {112, "D3DFMT_G16R16F"},
    {113, "D3DFMT_A16B16G16R16F"},
    {114, "D3DFMT_R32F"},
    {115, "D3DFMT_G32R32F"},
    {116, "D3DFMT_A32B32G32R32F"},
    {117, "D3DFMT_CxV8U8"},
    {D3DFMT_MULTI2_ARGB8, "D3DFMT_MULTI2_ARGB8"},
    {D3DFMT_DXT1, "D3DFMT_DXT1"},
    {D3DFMT_DXT2, "D3DFMT_DXT2"},
    {D3DFMT_YUY2, "D3DFMT_YUY2"},
    {D3DFMT_DXT3, "D3DFMT_DXT3"},
    {D3DFMT_DXT4, "D3DFMT_DXT4"},
    {D3DFMT_DXT5, "D3DFMT_DXT5"},
    {D3DFMT_G8R8_G8B8, "D3DFMT_G8R8_G8B8"},
    {D3DFMT_R8G8_B8G8, "D3DFMT_R8G8_B8G8"},
    {D3DFMT_UYVY, "D3DFMT_UYVY"},
};

// Opens the file with trunc, so a second call for the same name would start it over. Each caller
// therefore keeps the result in a function-local static.
LogStream& channel_stream(const char* file)
{
    // The buffers live as long as the program, like the channels.
    auto* buffer = new LogFileBuf();
    return *new LogStream(*buffer, file, AbstractFile::trunc);
}

} // namespace

// The buffer must have room for message_capacity bytes; a longer name is cut to fit and still
// terminated. The name goes in as an argument, not as the format string.
void ExcD3d::fill_message(char* buffer) const noexcept
{
    std::snprintf(buffer, message_capacity, "%s", result_name(result_));
}

const char* result_name(HRESULT result)
{
    for (const ResultName& r : result_names)
        if (r.result == result)
            return r.name;
    // Holds the text of unknown codes, for example "HRESULT 0x80070005". The next unknown code on
    // the same thread overwrites it, so a caller that keeps the text must copy it; names from the
    // table stay valid. The longest result takes 19 bytes with its terminator.
    thread_local char text[32];
    std::snprintf(text, sizeof text, "HRESULT 0x%08X", unsigned(result));
    return text;
}

void throw_d3d(HRESULT result)
{
    // The location is a fixed one, so the report names check_res even when another function, such
    // as VertexBuffer::lock, calls this directly.
    orvel::raise(SourceLocation{"inc/o/g/d3d/excd3d", 50, "orvel::g::d3d::check_res"}, ExcD3d(result));
}

void raise_at(const char* file, int line, const char* function, const char* message)
{
    orvel::raise(SourceLocation{file, line, function}, orvel::Exception(message));
}

const char* format_name(D3DFORMAT format)
{
    for (const FormatName& f : format_names)
        if (f.format == uint32_t(format))
            return f.name;
    // Code 65, which has no row, becomes "65". A later unknown code replaces the text, so two such
    // results cannot be used in one log line. The longest number, -2147483648, needs 12 bytes.
    static char number[16];
    std::snprintf(number, sizeof number, "%d", int32_t(format));
    return number;
}

// Having a name in format_names does not mean having a size here: D3DFMT_A8B8G8R8 and D3DFMT_L16
// are named there but end in the default branch and throw.
int n_bytes(D3DFORMAT format)
{
    switch (format) {
    case D3DFMT_A8R8G8B8:
    case D3DFMT_X8R8G8B8:
    case D3DFMT_A2B10G10R10:
    case D3DFMT_G16R16:
    case D3DFMT_X8L8V8U8:
    case D3DFMT_Q8W8V8U8:
    case D3DFMT_V16U16:
    case D3DFMT_A2W10V10U10:
    case D3DFMT_D32:
    case D3DFMT_D24S8:
    case D3DFMT_D24X8:
    case D3DFMT_D24X4S4:
    case D3DFMT_INDEX32:
        return 4;
    case D3DFMT_R8G8B8:
        return 3;
    case D3DFMT_R5G6B5:
    case D3DFMT_X1R5G5B5:
    case D3DFMT_A1R5G5B5:
    case D3DFMT_A4R4G4B4:
    case D3DFMT_A8R3G3B2:
    case D3DFMT_X4R4G4B4:
    case D3DFMT_A8P8:
    case D3DFMT_A8L8:
    case D3DFMT_V8U8:
    case D3DFMT_L6V5U5:
    case D3DFMT_D16_LOCKABLE:
    case D3DFMT_D15S1:
    case D3DFMT_D16:
    case D3DFMT_INDEX16:
        return 2;
    case D3DFMT_R3G3B2:
    case D3DFMT_A8:
    case D3DFMT_P8:
    case D3DFMT_L8:
    case D3DFMT_A4L4:
    // Block formats have no whole pixel size. A 4x4 block of DXT2 to DXT5 takes 16 bytes, which is
    // one per pixel; a DXT1 block takes 8 and is still counted as one.
    case D3DFMT_DXT1:
    case D3DFMT_DXT2:
    case D3DFMT_DXT3:
    case D3DFMT_DXT4:
    case D3DFMT_DXT5:
        return 1;
    default:
        // raise_at does not return, so the function needs no value after the switch.
        raise_at("src/d3d/d3d", 209, "orvel::g::d3d::n_bytes", "d3d::n_bytes(unknown format)");
    }
}

// Unlike n_bytes, this answers an unlisted format with 0 instead of throwing, so the caller has to
// test for it.
int32_t pel_format(D3DFORMAT format)
{
    switch (format) {
    case D3DFMT_R8G8B8:
        return 1;
    case D3DFMT_X8R8G8B8:
        return 2;
    case D3DFMT_A8R8G8B8:
    // Compressed formats share the code of an uncompressed one with comparable alpha: DXT2 to DXT5
    // go with A8R8G8B8, and DXT1, with its one-bit alpha, goes with A1R5G5B5.
    case D3DFMT_DXT2:
    case D3DFMT_DXT3:
    case D3DFMT_DXT4:
    case D3DFMT_DXT5:
        return 3;
    case D3DFMT_R5G6B5:
        return 4;
    case D3DFMT_X1R5G5B5:
        return 5;
    case D3DFMT_A1R5G5B5:
    case D3DFMT_DXT1:
        return 6;
    case D3DFMT_X4R4G4B4:
        return 7;
    case D3DFMT_A4R4G4B4:
        return 8;
    case D3DFMT_P8:
        return 9;
    default:
        return 0;
    }
}

namespace {

// Shared by log_channel and debug_log_channel. Giving each its own stream would open "d3d.log"
// twice, the second time truncating what the first had written.
LogStream& d3d_log_stream()
{
    static LogStream& stream = channel_stream("d3d.log");
    return stream;
}

LogChannel& make_debug_log_channel()
{
    // Held to the end of the function, so the filter lookup, the construction of the channel and
    // the filter change happen under one guard.
    LogLockGuard guard;
    // A level file read before this names the channel when it wants the
    // lines; otherwise they stay out. A level file read later applies on top.
    const bool named_by_level_file = find_log_filter(debug_log_channel_name) != nullptr;
    auto* channel =
        new LogChannel(d3d_log_stream(), debug_log_channel_name, LogChannel::info, debug_log_level);
    // Closes the info lines from level 10 up, the level at which this channel writes. A filter
    // found earlier is left as the level file set it.
    if (!named_by_level_file)
        log_filter(debug_log_channel_name)->disable_from(log_infos, debug_log_level);
    return *channel;
}

// Formats only a line that the channel admits.
void write_line(LogChannel& channel, const char* format, va_list args)
{
    LogMessage message = channel.message();
    // A message without a stream means that the channel keeps the line out; returning here saves
    // the formatting.
    if (!message.stream)
        return;
    // Zeroed so that a null format writes an empty line.
    char text[1024] = {};
    if (format) {
        int n = std::vsnprintf(text, sizeof text, format, args);
        // vsnprintf returns the length the whole text needs: 1023 still fits beside the
        // terminator, 1024 does not. A negative value reports a formatting error and gets the same
        // replacement text.
        if (n < 0 || size_t(n) >= sizeof text)
            std::snprintf(text, sizeof text, "%s", "too long message");
    }
    *message.stream << text << std::endl;
}

} // namespace

LogChannel& log_channel()
{
    static LogChannel channel(d3d_log_stream(), LogChannel::info, 0);
    return channel;
}

LogChannel& debug_log_channel()
{
    // Never destroyed, like its stream: resources freed by the destructors
    // of other globals may still log.
    static LogChannel& channel = make_debug_log_channel();
    return channel;
}

// The stream is built as a constructor argument of the static, so the file is opened on the first
// call only.
LogChannel& texture_log_channel()
{
    static const char* const file = "d3d_texture.log";
    static LogChannel channel(channel_stream(file), "d3d_texture", LogChannel::info, 0);
    return channel;
}

LogChannel& texture_error_log_channel()
{
    static const char* const file = "d3d_texture_errs.log";
    static LogChannel channel(channel_stream(file), "d3d_texture_err", LogChannel::info, 0);
    return channel;
}

// The variable arguments cannot be passed on as they are, so they travel to write_line as a
// va_list, which is read once there and closed here.
void log_message(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    write_line(log_channel(), format, args);
    va_end(args);
}

// While the channel is closed only the formatting is saved; the caller's arguments are evaluated
// in any case, so costly ones are best kept out of the call.
void debug_message(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    write_line(debug_log_channel(), format, args);
    va_end(args);
}

} // namespace orvel::g::d3d
