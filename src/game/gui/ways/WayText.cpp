/*
 * Turns way point data into property text and back, and writes such text into property nodes. The
 * text functions are pure and keep no state; the two property functions look up the manager or
 * node afresh on each call, so nothing stale is held between calls.
 */
#include "game/gui/ways/WayText.h"

#include <sstream>

#include "orvel/ValueText.h"
#include "properties/Properties.h"
#include "properties/Property.h"
#include "properties/PropertyHolder.h"
#include "properties/PropertyManagerSelecter.h"

namespace orvel::kiln_game::gui {

namespace {

bool is_blank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

} // namespace

std::vector<std::string> split_names(const std::string& text)
{
    std::vector<std::string> names;
    std::size_t begin = 0;
    // With "a; ;b" the pieces are "a", " " and "b", and the blank one is dropped. The <= also
    // admits begin == size (empty text or a trailing ";"), which yields one more empty piece
    // before begin passes the end.
    while (begin <= text.size()) {
        std::size_t end = text.find(';', begin);
        if (end == std::string::npos)
            end = text.size();
        std::size_t first = begin;
        std::size_t last = end;
        while (first < last && is_blank(text[first]))
            ++first;
        while (last > first && is_blank(text[last - 1]))
            --last;
        if (last > first)
            names.push_back(text.substr(first, last - first));
        begin = end + 1;
    }
    return names;
}

std::string join_names(const std::vector<std::string>& names)
{
    std::string text;
    for (const std::string& name : names) {
        // Tests the text built so far, so an empty first name brings no leading separator.
        if (!text.empty())
            text += "; ";
        text += name;
    }
    return text;
}

std::string format_pair(int first, int second)
{
    std::ostringstream out;
    out << first << "; " << second;
    return out.str();
}

bool parse_pair(const std::string& text, int& first, int& second)
{
    std::vector<int> numbers;
    parse_int_list(numbers, text.c_str());
    if (numbers.size() < 2)
        return false;
    // Reached only with two numbers at hand, so a failed parse keeps the caller's values; further
    // numbers are ignored.
    first = numbers[0];
    second = numbers[1];
    return true;
}

properties::PropertyManager* way_property_manager(const std::string& manager_id)
{
    kiln::PropertyManagerSelecter* selecter = kiln::PropertyManagerSelecter::instance();
    return selecter ? selecter->property_manager(manager_id) : nullptr;
}

void write_property(properties::PropertyHolder& holder, const std::string& key, const std::string& text)
{
    if (!holder.properties())
        return;
    holder.value(key, text);
    // A listener told of the creation may have ended the holder's node.
    if (properties::Properties* node = holder.properties()) {
        // Covers a property that already existed, whose text the call above need not have changed.
        if (properties::Property* property = node->property(key))
            property->set_value(text);
    }
}

} // namespace orvel::kiln_game::gui
