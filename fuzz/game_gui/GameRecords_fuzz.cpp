// Feeds arbitrary bytes to the readers of the game GUI's stored records, as
// saved games hold them: named parameter records (both forms) and cubic
// curves. A damaged stream throws its failure or stops early.

#include <cstdint>
#include <sstream>
#include <string>

#include "game/gui/renderables/CubicInterpolator.h"
#include "game/gui/common/NamedProperties.h"
#include "orvel/Exception.h"
#include "orvel/IStream.h"

namespace {

template <class Read> void run(const std::string& bytes, Read read)
{
    std::stringbuf buffer(bytes);
    orvel::io::IStream in(&buffer);
    in.set_exceptions(orvel::io::Stream::failed);
    try {
        read(in);
    } catch (const orvel::Exception&) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    run(bytes, [](orvel::io::IStream& in) {
        boost::shared_ptr<orvel::kiln_game::NamedProperties> record;
        orvel::kiln_game::read_named_properties_ptr(in, record);
        float value = 0;
        if (record)
            record->get_value("action_delay", value);
    });
    run(bytes, [](orvel::io::IStream& in) {
        orvel::g::CubicInterpolator<float> curve;
        curve.read(in);
        curve.value(0.5f);
    });
    return 0;
}
