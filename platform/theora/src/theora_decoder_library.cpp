/*
 * Opens the Theora decoder library at run time and fills a table of function pointers from it. A
 * failure is reported through the error string instead of an exception, so callers check usable()
 * before they call through a pointer. process() holds one result for the whole process, a failed
 * one included.
 */
#include "theora_decoder_library.h"

#include <dlfcn.h>

namespace {

template <class Function>
bool look_up(void* library, const char* name, Function& function, std::string& error)
{
    function = reinterpret_cast<Function>(::dlsym(library, name));
    // Only the first missing name is reported; the later look-ups still run but leave the text
    // alone.
    if (!function && error.empty())
        error = std::string("no ") + name + " in the Theora decoder library";
    return function != nullptr;
}

} // namespace

TheoraDecoderLibrary TheoraDecoderLibrary::open(const char* soname)
{
    TheoraDecoderLibrary library;
    // Kept open for the process: decoders made from it may live until exit.
    void* handle = ::dlopen(soname, RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        // Fetched once into a variable, because dlerror clears its message when it hands it out
        // and a second call would give null.
        const char* why = ::dlerror();
        library.error = std::string("the Theora decoder library ") + soname + " cannot be opened" +
                        (why ? std::string(": ") + why : std::string());
        return library;
    }
    look_up(handle, "th_info_init", library.info_init, library.error);
    look_up(handle, "th_info_clear", library.info_clear, library.error);
    look_up(handle, "th_comment_init", library.comment_init, library.error);
    look_up(handle, "th_comment_clear", library.comment_clear, library.error);
    look_up(handle, "th_decode_headerin", library.decode_headerin, library.error);
    look_up(handle, "th_decode_alloc", library.decode_alloc, library.error);
    look_up(handle, "th_setup_free", library.setup_free, library.error);
    look_up(handle, "th_decode_free", library.decode_free, library.error);
    look_up(handle, "th_decode_packetin", library.decode_packetin, library.error);
    look_up(handle, "th_decode_ycbcr_out", library.decode_ycbcr_out, library.error);
    look_up(handle, "th_granule_frame", library.granule_frame, library.error);
    return library;
}

const TheoraDecoderLibrary& TheoraDecoderLibrary::process()
{
    // Initialized by one thread while others wait, so the library is opened once even when several
    // threads ask together.
    static const TheoraDecoderLibrary library = open("libtheoradec.so.1");
    return library;
}
