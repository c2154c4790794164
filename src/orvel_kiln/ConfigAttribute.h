#pragma once
// One text of a configuration store, with the conversions the typed values
// use. Conversions to numbers accept only the whole text in its plain form
// and throw std::domain_error (through the engine's throw hook) otherwise;
// the conversion to bool never throws.

#include <string>

namespace orvel::kiln {

class ConfigAttribute
{
public:
    ConfigAttribute() = default;
    explicit ConfigAttribute(const std::string& text) : text_(text) {}

    ConfigAttribute& operator=(const std::string& text);
    ConfigAttribute& operator=(const char* text);
    // "true" or "false".
    ConfigAttribute& operator=(bool value);
    // Decimal, a negative int with a leading '-'.
    ConfigAttribute& operator=(int value);
    ConfigAttribute& operator=(unsigned int value);
    // As printf "%.9g" in the C locale; "inf", "-inf", "nan".
    ConfigAttribute& operator=(float value);

    // True exactly for "true" and "1".
    explicit operator bool() const;
    // An optional sign and decimal digits, within the 32-bit range.
    explicit operator int() const;
    // An optional sign and at most 4294967295; '-' negates modulo 2^32.
    explicit operator unsigned int() const;
    // A decimal number with optional sign, point and exponent, or an
    // infinity or NaN text; no white space.
    explicit operator float() const;

    const char* c_str() const { return text_.c_str(); }
    const std::string& text() const { return text_; }

    // The texts the setters of an existing entry write: bools as "1" or "0".
    static std::string format(bool value);
    static std::string format(int value);
    static std::string format(unsigned int value);
    static std::string format(float value);

private:
    std::string text_;
};

} // namespace orvel::kiln
