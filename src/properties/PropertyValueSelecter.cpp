/*
 * Keeps pick lists of property values in one process-wide map, group first and then name, and
 * builds such lists from semicolon-separated text. The map exists between create_value_selecters()
 * and destroy_value_selecters(); outside that span value_selecter() answers null, while
 * value_selecters_register() needs a registry from the caller. Pointers from value_selecter() are
 * borrowed, so replacing the entry or the registry may delete the object behind them.
 */
#include "properties/PropertyValueSelecter.h"

#include <locale>
#include <memory>
#include <stdexcept>

namespace orvel::properties {
namespace {

std::unique_ptr<ValueSelecters>& registry_slot()
{
    static std::unique_ptr<ValueSelecters> registry;
    return registry;
}

std::string trimmed(const std::string& text)
{
    const std::locale locale;
    size_t begin = 0;
    size_t end = text.size();
    // The two-argument isspace takes a plain char, so bytes above 127 need no cast to unsigned
    // char as they would with the C function. In text of white space alone begin meets end and the
    // result is empty.
    while (begin < end && std::isspace(text[begin], locale))
        ++begin;
    while (end > begin && std::isspace(text[end - 1], locale))
        --end;
    return text.substr(begin, end - begin);
}

} // namespace

void PropertyValueSelecter::on_select(void*, void*, void*) {}

boost::shared_ptr<StringsContainerPropertyValueSelecter>
StringsContainerPropertyValueSelecter::create(const std::vector<std::string>& values, bool option1,
                                              bool option2, bool option3)
{
    return boost::shared_ptr<StringsContainerPropertyValueSelecter>(
        new StringsContainerPropertyValueSelecter(values, option1, option2, option3));
}

StringsContainerPropertyValueSelecter::StringsContainerPropertyValueSelecter(
    const std::vector<std::string>& values, bool option1, bool option2, bool option3)
    : values_(values), option1_(option1), option2_(option2), option3_(option3)
{
}

const char* StringsContainerPropertyValueSelecter::value_at(size_t index) const
{
    if (index >= values_.size())
        throw std::out_of_range("invalid vector<T> subscript");
    // The pointer lives as long as this selecter, because values_ does not change after
    // construction.
    return values_[index].c_str();
}

boost::shared_ptr<StringsContainerPropertyValueSelecter>
make_strings_selecter(const std::string& text, bool option1, bool option2, bool option3)
{
    std::vector<std::string> values;
    size_t start = 0;
    for (;;) {
        // "a; b;" gives "a", "b" and "": the last search starts at 5, the size of the text, which
        // find and substr both accept. Empty text gives one empty piece, not an empty list.
        const size_t end = text.find(';', start);
        values.push_back(
            trimmed(text.substr(start, end == std::string::npos ? std::string::npos : end - start)));
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return StringsContainerPropertyValueSelecter::create(values, option1, option2, option3);
}

ValueSelecters* value_selecters()
{
    return registry_slot().get();
}

void create_value_selecters()
{
    registry_slot() = std::make_unique<ValueSelecters>();
}

void destroy_value_selecters()
{
    registry_slot().reset();
}

void value_selecters_register(ValueSelecters& registry, const std::string& group, const std::string& name,
                              const boost::shared_ptr<PropertyValueSelecter>& selecter)
{
    registry[group][name] = selecter;
}

PropertyValueSelecter* value_selecter(const std::string& group, const std::string& name)
{
    ValueSelecters* registry = value_selecters();
    if (!registry)
        return nullptr;
    auto by_group = registry->find(group);
    if (by_group == registry->end())
        return nullptr;
    auto found = by_group->second.find(name);
    return found == by_group->second.end() ? nullptr : found->second.get();
}

} // namespace orvel::properties
