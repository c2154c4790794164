#include "properties/ValueUpdaters.h"

#include <climits>
#include <cstdlib>

namespace orvel::properties {

bool convert_numbers(const std::vector<int>& numbers, orvel::math::Point2<int>& value, bool)
{
    if (numbers.size() != 2)
        return false;
    value = orvel::math::Point2<int>(numbers[0], numbers[1]);
    return true;
}

bool convert_numbers(const std::vector<int>& numbers, orvel::math::Vector2<int>& value, bool)
{
    if (numbers.size() != 2)
        return false;
    value = orvel::math::Vector2<int>(numbers[0], numbers[1]);
    return true;
}

bool convert_numbers(const std::vector<int>& numbers, orvel::math::Dimensions2<int>& value, bool)
{
    if (numbers.size() != 2)
        return false;
    value = orvel::math::Dimensions2<int>(numbers[0], numbers[1]);
    return true;
}

bool convert_numbers(const std::vector<int>& numbers, Kiln::Color& value, bool setter_form)
{
    const size_t count = numbers.size();
    if (setter_form ? count < 3 : (count != 3 && count != 4))
        return false;
    auto channel = [](int number) { return int(static_cast<unsigned char>(number)); };
    value = Kiln::Color(channel(numbers[0]), channel(numbers[1]), channel(numbers[2]),
                        count >= 4 ? channel(numbers[3]) : 255);
    return true;
}

bool convert_text(const std::string& text, std::string& value, bool)
{
    value = text;
    return true;
}

bool convert_text(const std::string& text, bool& value, bool)
{
    value = text == "true";
    return true;
}

// Decimal, white space before it skipped; no number gives 0 and a number
// beyond the type's range its nearest end, never undefined behaviour.
bool convert_text(const std::string& text, int& value, bool)
{
    const long long number = std::strtoll(text.c_str(), nullptr, 10);
    value = number < INT_MIN ? INT_MIN : number > INT_MAX ? INT_MAX : static_cast<int>(number);
    return true;
}

// strtoull would take "-1" for its negation, the largest number: a count
// written as -1 in the data would read as 4294967295. Read signed, so that
// below the range is its lower end as above it is its upper.
bool convert_text(const std::string& text, unsigned int& value, bool)
{
    const long long number = std::strtoll(text.c_str(), nullptr, 10);
    value = number < 0 ? 0u : number > static_cast<long long>(UINT_MAX) ? UINT_MAX : static_cast<unsigned int>(number);
    return true;
}

bool convert_text(const std::string& text, float& value, bool)
{
    value = text_to_float(text);
    return true;
}

} // namespace orvel::properties
