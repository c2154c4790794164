/*
 * Holds the shared throw, so Op.h needs no exception header.
 */
#include "g/Op.h"

#include "orvel/Exception.h"

namespace orvel::g {

void Op::not_implemented()
{
    throw orvel::Exception("NOT IMPLEMENTED");
}

} // namespace orvel::g
