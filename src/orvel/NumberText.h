#pragma once
// Number and identifier texts the whole program uses. All numbers are written
// in the C locale.

#include <cstdint>
#include <locale>
#include <ostream>
#include <sstream>
#include <string>

#include "windows.h"

namespace orvel {

// Two decimals, rounded as "%0.2f" rounds ("2.50", "-1.00"), with a "."
// whatever the process locale.
std::string format_float(float value);

// Narrow text of the ANSI code page made wide; empty when it cannot be converted.
std::wstring string_to_wstring(const std::string& text);

// The registry form of a GUID: braces, hyphens, upper-case hexadecimal
// digits, 38 characters ("{0F1E2D3C-...}").
std::string guid_to_string(const GUID& guid);

std::string uint64_to_string(uint64_t value);
std::string ulong_to_string(uint32_t value);

// The value as a narrow string stream writes it in the C locale (an int's
// decimal digits: page numbers in "page_" names, automatic user names).
template <class T> std::string to_string(const T& value)
{
    std::ostringstream out;
    out.imbue(std::locale::classic());
    out << value;
    return out.str();
}

namespace math {

// Halves round away from zero: 0.5 gives 1, -0.5 gives -1, -1.5 gives -2.
// Values beyond the int32 range give INT32_MAX or INT32_MIN, NaN gives 0.
int32_t round_to_int(float x);

} // namespace math
} // namespace orvel

// Writes guid_to_string of the GUID.
std::ostream& operator<<(std::ostream& out, const GUID& guid);
