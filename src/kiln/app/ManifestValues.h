#pragma once
// The conversions a resource manifest's attribute values go through, read
// straight from the wide text. Each gives exactly what the C library's
// conversion of the narrowed text gives (strtol, strtoul base 16, the
// animation names compared without case); the common plain forms are read
// inline and anything else takes that general path.

#include <cstdint>
#include <string>
#include <string_view>

namespace Kiln {

// Decimal integers read like strtol: leading blanks, a sign, digits; garbage
// reads as 0 and huge values are clamped to int.
int ManifestInt(std::wstring_view text);
// The same, always through strtol of the narrowed text.
int ManifestIntGeneral(const std::string& narrow);

// A colour as strtoul base 16 reads it, cut to 32 bits.
uint32_t ManifestHex(std::wstring_view text);
uint32_t ManifestHexGeneral(const std::string& narrow);

// A number as strtod reads it in the current locale.
double ManifestDouble(std::wstring_view text);
double ManifestDoubleGeneral(const std::string& narrow);

// "none", "once", "pingpong", "loop" in any case: 0 to 3; -1 for anything
// else.
int ManifestAnimType(std::wstring_view text);
int ManifestAnimTypeGeneral(const std::string& narrow);

} // namespace Kiln
