/*
 * Hands out two fixed texts with static lifetime, so callers never free them.
 */
#include "orvel_kiln/VersionText.h"

namespace orvel::kiln {

namespace {

const char version[] = "1.0.0.1";
const char build[] = "2158";

} // namespace

const char* version_text()
{
    return version;
}

const char* build_text()
{
    return build;
}

} // namespace orvel::kiln
