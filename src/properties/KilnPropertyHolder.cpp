#include "properties/KilnPropertyHolder.h"

#include <charconv>
#include <cstdlib>
#include <initializer_list>
#include <locale>
#include <sstream>
#include <vector>

#include "orvel/ValueText.h"
#include "properties/PhraseSpotHolders.h"
#include "properties/Properties.h"
#include "properties/PropertiesLog.h"
#include "properties/Property.h"
#include "properties/PropertyManager.h"
#include "properties/PropertyManagerSelecter.h"

namespace orvel::kiln {
namespace {

bool holders_enabled = false;
// How many PhraseSpotHolders live (holders are made on the main thread only).
int phrase_spot_scopes = 0;

// The standing manager of the id: 1 common, 2 language, 0 another.
int standing_of(const std::string& manager_id)
{
    if (manager_id == kCommonPropertyManagerId)
        return 1;
    return manager_id == kLangPropertyManagerId ? 2 : 0;
}

// Floats each followed by one separator character of any kind, read until
// one does not parse.
std::vector<float> parse_float_list(const char* text)
{
    std::vector<float> numbers;
    while (text && *text) {
        const char* end = nullptr;
        const float number = text_to_float(text, &end);
        if (end == text)
            break;
        numbers.push_back(number);
        if (!*end)
            break;
        text = end + 1;
    }
    return numbers;
}

// Integers joined by "; " as a classic-locale stream writes them, without
// making a stream: every typed read writes its default's text.
std::string int_list_text(std::initializer_list<int> values)
{
    std::string text;
    char digits[16];
    for (const int value : values) {
        if (!text.empty())
            text += "; ";
        const std::to_chars_result written = std::to_chars(digits, digits + sizeof digits, value);
        text.append(digits, written.ptr);
    }
    return text;
}

template <class A, class B> std::string pair_text(A a, B b)
{
    std::ostringstream out;
    out.imbue(std::locale::classic());
    out << a << "; " << b;
    return out.str();
}

// The manager, after logging the path when it is a skin file's and neither
// skin file has the node (a layout node may sit in either: a read moves it
// over), which the holder is about to make empty. A phrase spot's holder
// names no design (the spot takes its place from the phrase file): nothing
// is missing. Any other holder without a path is logged, each time: the
// empty node a phrase spot's holder made must not hide it.
properties::PropertyManager* note_missing_design(properties::PropertyManager* manager, const std::string& manager_id,
                                                 const std::string& path)
{
    const int standing = standing_of(manager_id);
    if (!manager || !standing)
        return manager;
    if (path.empty()) {
        if (phrase_spot_scopes > 0)
            return manager;
    } else {
        if (manager->find_properties(path))
            return manager;
        properties::PropertyManager* other = common_or_lang_property_manager(standing != 1);
        if (other && other->find_properties(path))
            return manager;
    }
    if (LogMessage m = properties::design_log().message(); m.stream)
        *m.stream << "missing design: " << path << std::endl;
    return manager;
}

} // namespace

properties::PropertyManager* find_property_manager(const std::string& id)
{
    PropertyManagerSelecter* selecter = PropertyManagerSelecter::instance();
    return selecter ? selecter->property_manager(id) : nullptr;
}

PhraseSpotHolders::PhraseSpotHolders()
{
    ++phrase_spot_scopes;
}

PhraseSpotHolders::~PhraseSpotHolders()
{
    --phrase_spot_scopes;
}

KilnPropertyHolder::KilnPropertyHolder(const std::string& path, const std::string& manager_id)
    : properties::PropertyHolder(note_missing_design(find_property_manager(manager_id), manager_id, path), path),
      manager_id_(manager_id),
      standing_(standing_of(manager_id))
{
}

KilnPropertyHolder::KilnPropertyHolder(const std::string& path, bool common)
    : KilnPropertyHolder(path, std::string(common ? kCommonPropertyManagerId : kLangPropertyManagerId))
{
}

KilnPropertyHolder::KilnPropertyHolder(KilnPropertyHolder* parent,
                                       const boost::shared_ptr<properties::Properties>& node,
                                       const std::string& manager_id)
    : properties::PropertyHolder(find_property_manager(manager_id), parent, node), manager_id_(manager_id),
      standing_(standing_of(manager_id))
{
}

KilnPropertyHolder::KilnPropertyHolder(properties::PropertyManager* manager, const std::string& path)
    : properties::PropertyHolder(manager, path)
{
}

KilnPropertyHolder::~KilnPropertyHolder() = default;

std::string KilnPropertyHolder::value(const std::string& key, const std::string& default_value,
                                      const Updater& updater)
{
    if (standing_ && attached())
        take_from_other_manager(key);
    return properties::PropertyHolder::value(key, default_value, updater);
}

void KilnPropertyHolder::take_from_other_manager(const std::string& key)
{
    const bool to_common = standing_ == 1;
    properties::PropertyManager* source = common_or_lang_property_manager(!to_common);
    if (!source)
        return;
    // The node's path: the holder keeps its node, so the name outlives the move.
    const std::string& path = properties()->name();
    const unsigned long long added = properties::PropertyManager::nodes_added();
    if (source != other_source_ || added != other_at_) {
        other_node_ = source->find_properties(path);
        other_source_ = source;
        other_at_ = added;
    }
    // A node the source let go since (removed, or emptied by a move) holds
    // nothing to move.
    const boost::shared_ptr<properties::Properties> node = other_node_.lock();
    if (!node || node->manager() != source || !node->property(key))
        return;
    move_property(path, key, to_common);
}

boost::shared_ptr<KilnPropertyHolder> KilnPropertyHolder::linked_holder(const std::string& key,
                                                                        const std::string& default_value)
{
    properties::Properties* node = linked_properties(key, default_value);
    if (!node)
        return {};
    return boost::shared_ptr<KilnPropertyHolder>(new KilnPropertyHolder(node->name(), manager_id_));
}

void KilnPropertyHolder::inherit_from(properties::PropertyHolder& holder, const std::string& path,
                                      const std::string& manager_id)
{
    holder.set_parent(boost::shared_ptr<properties::PropertyHolder>(new KilnPropertyHolder(path, manager_id)));
}

void KilnPropertyHolder::write(const std::string& key, const std::string& text)
{
    if (!attached())
        return;
    properties::Properties* node = properties();
    if (properties::Property* property = node->property(key))
        property->set_value(text);
    else
        value(key, text);
}

std::string to_property_text(const orvel::math::Point2<int>& value)
{
    return int_list_text({value.x, value.y});
}

std::string to_property_text(const orvel::math::Dimensions2<int>& value)
{
    return int_list_text({value.width, value.height});
}

std::string to_property_text(const orvel::math::Vector2<int>& value)
{
    return int_list_text({value.x, value.y});
}

std::string to_property_text(const orvel::math::Vector2<float>& value)
{
    return pair_text(value.x, value.y);
}

std::string to_property_text(const Kiln::Color& value)
{
    return int_list_text({value.GetRed(), value.GetGreen(), value.GetBlue(), value.GetAlpha()});
}

bool from_property_text(const std::string& text, orvel::math::Point2<int>& value)
{
    std::vector<int> numbers;
    parse_int_list(numbers, text.c_str());
    if (numbers.size() < 2)
        return false;
    value = {numbers[0], numbers[1]};
    return true;
}

bool from_property_text(const std::string& text, orvel::math::Dimensions2<int>& value)
{
    std::vector<int> numbers;
    parse_int_list(numbers, text.c_str());
    if (numbers.size() < 2)
        return false;
    value = {numbers[0], numbers[1]};
    return true;
}

bool from_property_text(const std::string& text, orvel::math::Vector2<int>& value)
{
    std::vector<int> numbers;
    parse_int_list(numbers, text.c_str());
    if (numbers.size() < 2)
        return false;
    value = {numbers[0], numbers[1]};
    return true;
}

bool from_property_text(const std::string& text, orvel::math::Vector2<float>& value)
{
    const std::vector<float> numbers = parse_float_list(text.c_str());
    if (numbers.size() < 2)
        return false;
    value = {numbers[0], numbers[1]};
    return true;
}

bool from_property_text(const std::string& text, Kiln::Color& value)
{
    std::vector<int> numbers;
    parse_int_list(numbers, text.c_str());
    if (numbers.size() < 3)
        return false;
    value = Kiln::Color(numbers[0], numbers[1], numbers[2], numbers.size() > 3 ? numbers[3] : 255);
    return true;
}

const char* property_view_type(const orvel::math::Point2<int>*)
{
    return "position";
}

const char* property_view_type(const orvel::math::Dimensions2<int>*)
{
    return "dimensions";
}

const char* property_view_type(const orvel::math::Vector2<int>*)
{
    return nullptr;
}

const char* property_view_type(const orvel::math::Vector2<float>*)
{
    return "position";
}

const char* property_view_type(const Kiln::Color*)
{
    return "color";
}

void set_property_holders_enabled(bool enabled)
{
    holders_enabled = enabled;
}

bool property_holders_enabled()
{
    return holders_enabled;
}

} // namespace orvel::kiln
