#pragma once
// Factory references of legacy streams (no header): a known name as 0 and its
// id, a new one as its length (never 0) and its bytes. Only read in practice.

#include "orvel/BasicRegistry.h"

namespace orvel::io {

class Registry1 : public BasicRegistry
{
public:
    bool write_factory(OStream& stream, const char* name) override;
    AbstractFactory* read_factory(IStream& stream, bool report_missing) override;
};

} // namespace orvel::io
