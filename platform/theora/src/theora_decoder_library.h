#pragma once
// libtheoradec's decoding functions, opened when the first clip needs them
// rather than with the program: the library brings a drawing library and
// its display libraries along, which a start that plays no video never
// uses. Any thread may ask; the library is opened once per process.

#include <string>

#include <theora/theoradec.h>

struct TheoraDecoderLibrary
{
    decltype(&::th_info_init) info_init = nullptr;
    decltype(&::th_info_clear) info_clear = nullptr;
    decltype(&::th_comment_init) comment_init = nullptr;
    decltype(&::th_comment_clear) comment_clear = nullptr;
    decltype(&::th_decode_headerin) decode_headerin = nullptr;
    decltype(&::th_decode_alloc) decode_alloc = nullptr;
    decltype(&::th_setup_free) setup_free = nullptr;
    decltype(&::th_decode_free) decode_free = nullptr;
    decltype(&::th_decode_packetin) decode_packetin = nullptr;
    decltype(&::th_decode_ycbcr_out) decode_ycbcr_out = nullptr;
    decltype(&::th_granule_frame) granule_frame = nullptr;
    // Empty when every function was found; otherwise why none can be used.
    std::string error;

    bool usable() const { return error.empty(); }

    // Opens the library of that name and looks its functions up.
    static TheoraDecoderLibrary open(const char* soname);
    // The process's library ("libtheoradec.so.1"), opened on the first call.
    static const TheoraDecoderLibrary& process();
};
