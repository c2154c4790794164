#pragma once
// Factory references of current-format streams: a known name as its id (1 or
// more), a new one as 0, its length and its bytes.

#include "orvel/BasicRegistry.h"

namespace orvel::io {

class Registry2 : public BasicRegistry
{
public:
    bool write_factory(OStream& stream, const char* name) override;
    std::uint32_t known_factory_word(const char* name) const override
    {
        return written_name_id(name ? name : "");
    }
    AbstractFactory* read_factory(IStream& stream, bool report_missing) override;
    bool new_reference(const char* bytes, std::uint32_t& id, AbstractFactory*& factory) override;
};

} // namespace orvel::io
