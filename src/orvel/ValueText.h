#pragma once
// Values read from property and parameter texts: integer lists, points, the
// yes/no form and decimal numbers. Every reader works in the C locale,
// whatever locale the process runs in (white space is blank, tab, line
// feed, vertical tab, form feed and carriage return; the decimal point is
// "."), so a file reads the same on every machine. None of them fails: a
// text that holds no value gives the stated fallback.

#include <string>
#include <vector>

#include "orvel/Math2D.h"

namespace orvel {

// The integers of a text such as "120; 45": an integer (white space before
// it skipped), then, while reads succeed, one separator character and the
// next integer. The separator is the first character after a number that is
// not white space, whatever it is, so white space alone separates nothing:
// in "120 45" the digit 4 is the separator (120 and 5), in "10 -20" the sign
// is (10 and 20). Reading stops quietly at the first text that is not a
// 32-bit integer or where no separator is left; the integers read before it
// stay. Clears `out` first; a null text gives none.
void parse_int_list(std::vector<int>& out, const char* text);

// The floats of a text such as "0.50; 1.00; 0.00", read as an input string
// stream in the C locale reads them: a float, then one character (blanks
// before it skipped) as the separator, then the next float, and so on,
// stopping at the first float that cannot be read. Clears `out` first.
void parse_float_list(const std::string& text, std::vector<float>& out);

// Only the exact text "true" is true (no other case, no blanks); always
// returns true, as every text is a yes/no value.
bool parse_value(const std::string& text, bool& value);

// The first two integers of parse_int_list (more are ignored). Fewer than
// two leave the point unchanged and give false: "10", "10;;20", "".
bool parse_value(const std::string& text, math::Point2<int>& value);

// The longest decimal number at the start of the text, white space before
// it skipped, as the C runtime's strtod reads it in the C locale: optional
// sign, digits with an optional "." and fraction, optional exponent, or the
// words for infinity and not-a-number. Hexadecimal forms read as their
// leading "0". A magnitude beyond the double range gives infinity, one below
// it zero. No number gives 0 with *end at the text; otherwise *end points
// past the number. A null text gives 0.
double text_to_double(const char* text, const char** end = nullptr);
// text_to_double made a float, as atof's result is stored in one (a value
// past the float range is infinity).
float text_to_float(const char* text, const char** end = nullptr);
inline float text_to_float(const std::string& text)
{
    return text_to_float(text.c_str());
}

// Whether the byte is white space in the C locale.
inline bool is_c_space(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

} // namespace orvel
