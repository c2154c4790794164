/*
 * Turns the text of a tour into TourStep records, one for each line that holds a step, and key
 * names into virtual-key codes. parse_tour reads the verb, then the arguments that verb takes,
 * with read_numbers collecting points and tour_key_code checking key names. The first line it
 * refuses ends the parse with a message.
 */
#include "TourScript.h"

#include "windows.h"

#include <sstream>

namespace game_tour {

namespace {

// Reads integers to the end of the line, and is true only if the stream got there: "10 20" gives
// two numbers and true, "10 20x" stops at the x and gives false. An empty rest is true with no
// numbers, so callers check the count.
bool read_numbers(std::istringstream& words, std::vector<int>& numbers)
{
    int value = 0;
    while (words >> value)
        numbers.push_back(value);
    return words.eof();
}

} // namespace

int tour_key_code(const std::string& name)
{
    if (name == "escape")
        return VK_ESCAPE;
    if (name == "enter")
        return VK_RETURN;
    if (name == "space")
        return VK_SPACE;
    if (name == "backspace")
        return VK_BACK;
    if (name == "f11")
        return VK_F11;
    // Letters have the code of their capital: "g" gives 'g' - 'a' + 'A' = 71. A capital in the
    // tour gives 0, which parse_tour refuses.
    if (name.size() == 1 && name[0] >= 'a' && name[0] <= 'z')
        return name[0] - 'a' + 'A';
    return 0;
}

bool parse_tour(const std::string& text, std::vector<TourStep>& steps, std::string& error)
{
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
        ++number;
        const size_t comment = line.find('#');
        // Cut before the words are read, so a line of comment alone counts as empty.
        if (comment != std::string::npos)
            line.erase(comment);
        std::istringstream words(line);
        std::string verb;
        if (!(words >> verb))
            continue;
        TourStep step;
        step.line = number;
        bool ok = true;
        if (verb == "wait") {
            step.kind = TourStep::Kind::wait;
            ok = static_cast<bool>(words >> step.count) && step.count >= 0;
        } else if (verb == "wait_for") {
            step.kind = TourStep::Kind::wait_for;
            ok = static_cast<bool>(words >> step.name);
        } else if (verb == "wait_gone") {
            step.kind = TourStep::Kind::wait_gone;
            ok = static_cast<bool>(words >> step.name);
        } else if (verb == "click") {
            step.kind = TourStep::Kind::click;
            ok = read_numbers(words, step.points) && step.points.size() == 2;
        } else if (verb == "click_on") {
            step.kind = TourStep::Kind::click_on;
            ok = static_cast<bool>(words >> step.name) && read_numbers(words, step.points) &&
                 (step.points.empty() || step.points.size() == 2);
        } else if (verb == "drag") {
            step.kind = TourStep::Kind::drag;
            ok = read_numbers(words, step.points) && step.points.size() >= 4 && step.points.size() % 2 == 0;
        } else if (verb == "key") {
            step.kind = TourStep::Kind::key;
            ok = static_cast<bool>(words >> step.name) && tour_key_code(step.name) != 0;
        } else if (verb == "type") {
            step.kind = TourStep::Kind::type;
            ok = static_cast<bool>(words >> step.name);
        } else if (verb == "close") {
            step.kind = TourStep::Kind::close;
        } else if (verb == "census") {
            step.kind = TourStep::Kind::census;
        } else if (verb == "counts") {
            step.kind = TourStep::Kind::counts;
        } else if (verb == "config") {
            step.kind = TourStep::Kind::config;
            ok = static_cast<bool>(words >> step.name >> step.value);
        } else {
            ok = false;
        }
        std::string rest;
        // A left-over word refuses the step, as in "counts town"; read_numbers has already taken
        // the point verbs to the line's end.
        if (ok && step.kind != TourStep::Kind::click && step.kind != TourStep::Kind::click_on &&
            step.kind != TourStep::Kind::drag && (words >> rest))
            ok = false;
        if (!ok) {
            error = "line " + std::to_string(number) + ": cannot read \"" + line + "\"";
            return false;
        }
        // Steps in front of a refused line stay in the caller's vector.
        steps.push_back(step);
    }
    return true;
}

} // namespace game_tour
