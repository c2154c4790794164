#pragma once
// A fraction kept in lowest terms; the application tells a 4:3 window by
// reducing its size with one.

namespace Kiln {

class Ratio
{
public:
    int mNumerator = 1;
    int mDenominator = 1;

    Ratio() = default;
    Ratio(int numerator, int denominator) { Set(numerator, denominator); }

    // Divides both by their greatest common divisor, taken by Euclid on the
    // values as given (no absolute values), so (a, 0) becomes (1, 0) and
    // (-4, 6) becomes (-2, 3). (0, 0) has no divisor and stays (0, 0).
    void Set(int numerator, int denominator);
};

} // namespace Kiln
