#include "kiln/graphics/Ratio.h"

#include <climits>

namespace Kiln {

void Ratio::Set(int numerator, int denominator)
{
    long long d = numerator;
    long long c = denominator;
    while (c != 0) {
        long long r = d % c;
        d = c;
        c = r;
    }
    if (d == 0) {
        mNumerator = numerator;
        mDenominator = denominator;
        return;
    }
    // INT_MIN / -1 does not fit; the 64-bit quotient is cut back like the
    // 32-bit division would wrap.
    mNumerator = int(static_cast<unsigned long long>(numerator / d));
    mDenominator = int(static_cast<unsigned long long>(denominator / d));
}

} // namespace Kiln
