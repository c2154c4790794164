#pragma once
// The program's version and build number: two fixed texts that the
// application main joins into its version text, version "(" build ")".

namespace orvel::kiln {

// "1.0.0.1"; the same address on every call.
const char* version_text();
// "2158"; the same address on every call.
const char* build_text();

} // namespace orvel::kiln
