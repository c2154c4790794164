#include "properties/ValueUpdaters.h"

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

} // namespace orvel::properties
