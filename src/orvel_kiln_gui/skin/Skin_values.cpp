// The skin's design values: the values file, and the typed getters that ask
// the property tree first and offer a values-file value to it as default.

#include "orvel_kiln_gui/skin/Skin.h"

#include <cctype>
#include <charconv>
#include <cstring>
#include <iterator>
#include <vector>

#include "a3d/AnimationRender.h"
#include "a3d/ResourceA3d.h"
#include "kiln/base/XMLParser.h"
#include "orvel/ExceptionHook.h"
#include "orvel/Profiler.h"
#include "orvel/TextConvert.h"
#include "orvel/ValueText.h"
#include "properties/ParsedPropertyFile.h"
#include "properties/Properties.h"
#include "properties/Property.h"
#include "properties/KilnPropertyHolder.h"
#include "properties/PropertyManager.h"
#include "properties/PropertyManagerSelecter.h"
#include "orvel_kiln_gui/skin/Skin_local.h"

namespace orvel::kiln {
namespace {

properties::PropertyManager* manager_of(bool common)
{
    return common_or_lang_property_manager(common);
}

// Builds the key under which load_values stores an attribute: "menu/button" and "position" give
// "menu/button/@position". value_exist splits the same form again, so all three must agree.
std::string attribute_key(const std::string& element, const std::string& name)
{
    return element + "/@" + name;
}

// At most max integers of a values-file text (one separator character of
// any kind after each).
std::vector<int> numbers_of(const std::string& text, size_t max)
{
    std::vector<int> numbers;
    // The pair getters pass 3, one more than they use, so a text with too many numbers still
    // shows: "1,2,3,4" is cut to three numbers and fails their test for exactly two.
    parse_int_list(numbers, text.c_str());
    if (numbers.size() > max)
        numbers.resize(max);
    return numbers;
}

bool same_word(const char* text, size_t length, const char* word)
{
    if (std::strlen(word) != length)
        return false;
    for (size_t i = 0; i < length; ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != word[i])
            return false;
    return true;
}

// The whole text must be a decimal float (sign, digits, ".", exponent) or a
// word for infinity or not-a-number; blanks and trailing characters fail.
bool to_float(const std::string& text, float& value)
{
    const char* begin = text.c_str();
    const char* end = begin + text.size();
    const char* p = begin;
    if (p != end && (*p == '+' || *p == '-'))
        ++p;
    const char* body = p;
    const size_t rest = static_cast<size_t>(end - body);
    if (same_word(body, rest, "inf") || same_word(body, rest, "infinity") || same_word(body, rest, "nan")) {
        // from_chars takes the words but not a leading "+".
    } else {
        size_t digits = 0;
        while (p != end && std::isdigit(static_cast<unsigned char>(*p)))
            ++p, ++digits;
        if (p != end && *p == '.') {
            ++p;
            while (p != end && std::isdigit(static_cast<unsigned char>(*p)))
                ++p, ++digits;
        }
        // One digit is needed on either side of the point: ".5" and "5." pass, "." and "-" fail.
        // An empty text fails here too, which is how float_variator_ notices a value missing from
        // the file.
        if (digits == 0)
            return false;
        if (p != end && (*p == 'e' || *p == 'E')) {
            ++p;
            if (p != end && (*p == '+' || *p == '-'))
                ++p;
            if (p == end || !std::isdigit(static_cast<unsigned char>(*p)))
                return false;
            while (p != end && std::isdigit(static_cast<unsigned char>(*p)))
                ++p;
        }
        if (p != end)
            return false;
    }
    const char* from = *begin == '+' ? begin + 1 : begin;
    float parsed = 0;
    const auto result = std::from_chars(from, end, parsed);
    // Out of range is still a number: keep what strtof would give.
    if (result.ptr != end && result.ec != std::errc::result_out_of_range)
        return false;
    // from_chars leaves parsed at 0 when the number is out of range, so strtof supplies the
    // result: infinity for "1e50", a value at or near zero for "1e-60".
    value = result.ec == std::errc::result_out_of_range ? std::strtof(text.c_str(), nullptr) : parsed;
    return true;
}

[[noreturn]] void report_cast_error(const std::string& element, const std::string& name)
{
    const std::string message =
        "Attempt to read incorrect value of parameter '" + name + "' on a path '" + element + "'";
    throw_runtime_error(skin_location(__LINE__, "orvel::kiln::`anonymous-namespace'::report_cast_error"),
                        message.c_str());
}

// The property of the holder's node (or its inherited parents), or null.
properties::Property* property_of(const KilnPropertyHolder& holder, const std::string& name)
{
    properties::Properties* node = holder.properties();
    return node ? node->property(name) : nullptr;
}

// The property text form: (0, 0) when it holds fewer than two numbers.
template <class T> T two_of(const std::string& text)
{
    T value;
    return from_property_text(text, value) ? value : T();
}

} // namespace

void Skin::load_values(const std::string& file)
{
    if (file.empty())
        return;
    // Only the first file of a fresh skin can be taken over as a shared document; find_value_ then
    // asks that document, and values_ stays empty until values() fills it. A null result means the
    // file has to be parsed here.
    if (values_.empty() && !shared_values_) {
        shared_values_ = parsed_property_file(file);
        if (shared_values_)
            return;
    }
    // Values of a second file go on top of the first one's.
    if (shared_values_) {
        // The shared document is const, so its values are copied before more are added. It must be
        // let go as well: find_value_ prefers it to values_ and would not see what the second file
        // brings.
        values_ = shared_values_->values();
        shared_values_.reset();
    }
    Kiln::XMLParser parser;
    // A file that cannot be opened is not reported: the values read before stay as they are.
    if (!parser.OpenFile(file))
        return;
    // One element for the whole file: the parser writes every field a start
    // tag or a text has, and reuses the strings and attribute nodes of the
    // last one. Neighbouring elements mostly share their section, so its
    // narrow form is kept until it changes; the key is built in one buffer.
    Kiln::ParsedXMLElement element;
    std::wstring wide_section;
    std::string section;
    bool section_known = false;
    std::string key;
    while (parser.ReadNextElement(element)) {
        if (element.type != Kiln::ParsedXMLElement::TYPE_START &&
            element.type != Kiln::ParsedXMLElement::TYPE_TEXT)
            continue;
        if (!section_known || element.section != wide_section) {
            wide_section = element.section;
            section = to_narrow(wide_section);
            section_known = true;
        }
        if (element.type == Kiln::ParsedXMLElement::TYPE_TEXT) {
            values_[section] = element.value;
            continue;
        }
        // With section "menu", element "button" and an attribute position the key grows to
        // "menu/button/@position". An empty section adds no slash, so the same element there gives
        // "button/@position".
        key = section;
        if (!key.empty())
            key += '/';
        key += to_narrow(element.value);
        key += "/@";
        const size_t path_end = key.size();
        // The attributes come sorted by name, so each key usually belongs
        // right behind the one before: a hint only, the map checks it.
        auto hint = values_.end();
        for (const auto& [name, value] : element.attributes) {
            key.resize(path_end);
            key += to_narrow(name);
            // A repeated key takes the newer value, within a file and across files. next() gives
            // the place just behind the entry written, where the following name in order belongs.
            hint = std::next(values_.insert_or_assign(hint, key, value));
        }
    }
}

const std::map<std::string, std::wstring>& Skin::values() const
{
    // Later calls reuse the copy made by the first one. find_value_ goes on asking the document,
    // so the copy serves callers of values() only. A later load_values changes the map behind the
    // returned reference.
    if (shared_values_ && values_.empty())
        values_ = shared_values_->values();
    return values_;
}

bool Skin::find_value_(const std::string& key, std::wstring& value) const
{
    if (shared_values_)
        return shared_values_->value(key, value);
    auto at = values_.find(key);
    if (at == values_.end())
        return false;
    value = at->second;
    return true;
}

std::wstring Skin::skin_value(const std::string& element, const std::string& name,
                              const std::wstring& default_value) const
{
    std::wstring value;
    // The default stands in for a missing key only; an attribute that is present but empty returns
    // the empty text.
    return find_value_(attribute_key(element, name), value) ? value : default_value;
}

math::Point2<int> Skin::skin_position(const std::string& element) const
{
    const std::vector<int> n = numbers_of(to_narrow(skin_value(element, "position")), 3);
    // Exactly two numbers are needed: "10,20" gives (10, 20), while "10" and "10,20,30" give (0,
    // 0). skin_dimensions and skin_offset follow the same rule.
    return n.size() == 2 ? math::Point2<int>(n[0], n[1]) : math::Point2<int>();
}

math::Dimensions2<int> Skin::skin_dimensions(const std::string& element) const
{
    const std::vector<int> n = numbers_of(to_narrow(skin_value(element, "dimensions")), 3);
    return n.size() == 2 ? math::Dimensions2<int>(n[0], n[1]) : math::Dimensions2<int>();
}

math::Vector2<int> Skin::skin_offset(const std::string& element) const
{
    const std::vector<int> n = numbers_of(to_narrow(skin_value(element, "offset")), 3);
    return n.size() == 2 ? math::Vector2<int>(n[0], n[1]) : math::Vector2<int>();
}

Kiln::Color Skin::skin_color(const std::string& element) const
{
    // Three numbers are enough, with alpha 255 when the fourth is missing: "255,128,0" gives (255,
    // 128, 0, 255). Numbers after the fourth are ignored, and fewer than three give opaque black.
    const std::vector<int> n = numbers_of(to_narrow(skin_value(element, "color")), 5);
    if (n.size() < 3)
        return Kiln::Color(0, 0, 0, 255);
    return Kiln::Color(n[0], n[1], n[2], n.size() >= 4 ? n[3] : 255);
}

math::Point2<int> Skin::position(const std::string& element) const
{
    KilnPropertyHolder holder(element, common_);
    // A property in the tree decides alone: if its text holds no pair the result is (0, 0) and the
    // values file is not asked. Without a property the file's value is offered to the tree, even
    // when it is just the (0, 0) fallback. dimensions and offset work alike.
    if (properties::Property* property = property_of(holder, "position"))
        return two_of<math::Point2<int>>(property->text());
    const math::Point2<int> value = skin_position(element);
    holder.value("position", value);
    return value;
}

math::Dimensions2<int> Skin::dimensions(const std::string& element) const
{
    KilnPropertyHolder holder(element, common_);
    if (properties::Property* property = property_of(holder, "dimensions"))
        return two_of<math::Dimensions2<int>>(property->text());
    const math::Dimensions2<int> value = skin_dimensions(element);
    holder.value("dimensions", value);
    return value;
}

math::Vector2<int> Skin::offset(const std::string& element) const
{
    KilnPropertyHolder holder(element, common_);
    if (properties::Property* property = property_of(holder, "offset"))
        return two_of<math::Vector2<int>>(property->text());
    const math::Vector2<int> value = skin_offset(element);
    holder.value("offset", value);
    return value;
}

Kiln::Color Skin::color(const std::string& element) const
{
    KilnPropertyHolder holder(element, common_);
    if (properties::Property* property = property_of(holder, "color")) {
        Kiln::Color value(0, 0, 0, 255);
        from_property_text(property->text(), value);
        return value;
    }
    const Kiln::Color value = skin_color(element);
    holder.value("color", value);
    return value;
}

// Serves the getters for plain text, paths and font ids. The fallback replaces a missing key, not
// an empty value, and is itself offered to the tree.
std::string Skin::text_value_(const std::string& element, const std::string& name,
                              const std::string& fallback) const
{
    KilnPropertyHolder holder(element, common_);
    if (properties::Property* property = property_of(holder, name))
        return property->text();
    std::wstring found;
    const std::string value = find_value_(attribute_key(element, name), found) ? to_narrow(found) : fallback;
    holder.value(name, value);
    return value;
}

bool Skin::bool_value(const std::string& element, const std::string& name, bool default_value) const
{
    KilnPropertyHolder holder(element, common_);
    std::string deciding;
    if (properties::Property* property = property_of(holder, name)) {
        deciding = property->text();
    } else {
        // Here an empty file value counts as missing and takes the default, unlike in text_value_.
        // The tree is offered the text in its own spelling, as lower-casing comes later.
        deciding = to_narrow(skin_value(element, name));
        if (deciding.empty())
            deciding = default_value ? "true" : "false";
        holder.value(name, deciding);
    }
    for (char& c : deciding)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    // Only the word "true", in any letter case, is true; "1" and "yes" are false, even when
    // default_value is true.
    return deciding == "true";
}

std::string Skin::string_value(const std::string& element, const std::string& name,
                               const std::string& default_value) const
{
    return text_value_(element, name, default_value);
}

bool Skin::try_string_value(const std::string& element, const std::string& name, std::string& text) const
{
    // Asking value_exist first keeps string_value from offering an empty text to the tree for a
    // value defined nowhere. text is not touched when the answer is false.
    if (!value_exist(element, name))
        return false;
    text = string_value(element, name, std::string());
    return true;
}

float Skin::float_variator_(const std::string& element, const std::string& name, bool has_default,
                            float default_value) const
{
    ProfileScope scope("Skin::float_variator_()");
    KilnPropertyHolder holder(element, common_);
    float value = 0;
    if (properties::Property* property = property_of(holder, name)) {
        // An unreadable property throws even when the caller gave a default; the default covers
        // only a values-file text that is missing or unreadable. With a default of 5, the property
        // "12px" throws, while "12px" in the file alone returns 5.
        if (!to_float(property->text(), value))
            report_cast_error(element, name);
        return value;
    }
    if (!to_float(to_narrow(skin_value(element, name)), value)) {
        if (!has_default)
            report_cast_error(element, name);
        value = default_value;
    }
    holder.float_value(name, value);
    return value;
}

float Skin::float_value(const std::string& element, const std::string& name) const
{
    return float_variator_(element, name, false, 0.0f);
}

float Skin::float_value(const std::string& element, const std::string& name, float default_value) const
{
    return float_variator_(element, name, true, default_value);
}

int Skin::int_value(const std::string& element, const std::string& name) const
{
    // Truncates toward zero: "2.7" gives 2 and "-2.7" gives -2. The value passes through a float,
    // which holds all whole numbers exactly only up to 16777216, and it must fit an int.
    return static_cast<int>(float_variator_(element, name, false, 0.0f));
}

int Skin::int_value(const std::string& element, const std::string& name, int default_value) const
{
    return static_cast<int>(float_variator_(element, name, true, static_cast<float>(default_value)));
}

std::string Skin::path(const std::string& element) const
{
    return path(element, NarrowTextParams());
}

std::string Skin::path(const std::string& element, const NarrowTextParams& params) const
{
    // Parameters are applied to a copy, so the tree keeps the pattern with its keys. With no
    // "path" value the result is the bare data folder, not an empty text.
    std::string value = text_value_(element, "path", std::string());
    params.apply(value);
    return data_folder() + value;
}

Skin::ImagePtr Skin::image_by_path(const std::string& element, bool no_cache)
{
    return image_by_path(element, NarrowTextParams(), no_cache);
}

Skin::ImagePtr Skin::image_by_path(const std::string& element, const NarrowTextParams& params, bool no_cache)
{
    std::string value = text_value_(element, "path", std::string());
    if (value.empty())
        return ImagePtr();
    params.apply(value);
    return get_image(data_folder() + value, no_cache);
}

boost::shared_ptr<a3d::AnimationRender> Skin::animation_render(const std::string& element) const
{
    return animation_render(element, NarrowTextParams());
}

boost::shared_ptr<a3d::AnimationRender> Skin::animation_render(const std::string& element,
                                                               const NarrowTextParams& params) const
{
    boost::shared_ptr<a3d::AnimationRender> player(new a3d::AnimationRender());
    std::string value = text_value_(element, "path", std::string());
    if (!value.empty()) {
        params.apply(value);
        // Goes straight to load_a3d_animation, past the skin's own animation cache and its lock.
        // When nothing loads, the player is returned without an animation, so callers need not
        // test for null.
        if (AnimationPtr animation = load_a3d_animation(data_folder() + value))
            player->set_animation(animation);
    }
    return player;
}

Skin::FontPtr Skin::font_by_id(const std::string& element)
{
    const std::string id = text_value_(element, "id", std::string());
    // A missing id is a normal case and gives an empty pointer; an id that the manager cannot find
    // makes font() throw.
    return id.empty() ? FontPtr() : font(id);
}

bool Skin::value_exist(const std::string& full_path) const
{
    ProfileScope scope("Skin::value_exist()");
    const size_t at = full_path.rfind('@');
    if (at == std::string::npos)
        throw_runtime_error(skin_location(__LINE__, "orvel::kiln::Skin::value_exist"),
                            "Invalid path at attempt to check up existence of attribute");
    // Drops the "/" before the "@" as well: in "menu/button/@position" the "@" is at 12, so the
    // element is the first 11 characters and the name starts at 13. With "@" at 0 the element is
    // empty, because at - 1 would wrap around and take the whole text.
    const std::string element = full_path.substr(0, at == 0 ? 0 : at - 1);
    const std::string name = full_path.substr(at + 1);
    move_property(element, name, common_);
    if (properties::PropertyManager* manager = manager_of(common_)) {
        boost::shared_ptr<properties::Properties> node = manager->find_properties(element);
        if (node && node->property(name))
            return true;
    }
    std::wstring found;
    if (!find_value_(full_path, found))
        return false;
    // A value found only in the file is offered to the tree here, so even this question can change
    // the property tree. A miss in both places returns before that.
    KilnPropertyHolder holder(element, common_);
    holder.value(name, to_narrow(found));
    return true;
}

bool Skin::value_exist(const std::string& element, const std::string& name) const
{
    return value_exist(attribute_key(element, name));
}

} // namespace orvel::kiln
