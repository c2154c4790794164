// A dialog template is a caller's bytes with a caller's size: whatever they
// hold, reading them must end in a template or a reason, never a read past
// the size, a crash or an allocation beyond what the bytes can describe.
#include "win/dialog_box.h"

#include <cstring>
#include <memory>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // An exact-size copy, so that any read past the size is caught.
    std::unique_ptr<uint8_t[]> copy(new uint8_t[size ? size : 1]);
    if (size)
        std::memcpy(copy.get(), data, size);
    platform::DialogTemplate parsed;
    std::string fault;
    if (platform::parse_dialog_template(copy.get(), size, parsed, fault)) {
        if (parsed.items.size() * 18 > size)
            __builtin_trap();
    } else if (fault.empty()) {
        __builtin_trap();
    }
    return 0;
}
