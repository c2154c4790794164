/*
 * Supplies the parts of the typed values that live outside their templates. The config_get and
 * config_set overloads turn a value's type into the matching named method of the store. The
 * demo-synchronised value settles on its first get(): it records its text, takes the recorded one,
 * or keeps what load() gave it, and from then on get() returns its own copy.
 */
#include "orvel_kiln/ConfigValue.h"

#include <charconv>

#include "orvel_kiln/ConfigDemo.h"

namespace orvel::kiln {
namespace {

// A function-local static, empty until set, so it can be used while other globals are still being
// constructed.
boost::shared_ptr<ConfigDemo>& demo_slot()
{
    static boost::shared_ptr<ConfigDemo> demo;
    return demo;
}

std::string demo_text(bool value)
{
    return value ? "true" : "false";
}

std::string demo_text(int value)
{
    return std::to_string(value);
}

std::string demo_text(float value)
{
    // "%0.2f", whatever locale the process runs in.
    char buffer[64];
    // Two decimals are kept, so 0.126 is recorded as "0.13". The largest float has 39 digits
    // before the point and fits the buffer.
    auto result = std::to_chars(buffer, buffer + sizeof buffer, static_cast<double>(value),
                                std::chars_format::fixed, 2);
    return std::string(buffer, result.ec == std::errc() ? result.ptr : buffer);
}

// A damaged recording leaves the value as the store gave it.
bool parse_demo_text(const std::string& text, bool& value)
{
    // Only the two texts demo_text() writes are accepted; "1" is refused here although the store
    // reads it as true.
    if (text != "true" && text != "false")
        return false;
    value = text == "true";
    return true;
}

template <class Number> bool parse_demo_text(const std::string& text, Number& value)
{
    const char* begin = text.data();
    const char* end = begin + text.size();
    // Parsed into a local first, because "12x" converts to 12 before the trailing character is
    // noticed, and value must then stay unchanged.
    Number parsed{};
    auto result = std::from_chars(begin, end, parsed);
    if (result.ec != std::errc() || result.ptr != end)
        return false;
    value = parsed;
    return true;
}

} // namespace

void set_config_demo(const boost::shared_ptr<ConfigDemo>& demo)
{
    demo_slot() = demo;
}

// Returns a copy of the pointer, so the demo object stays alive for the caller even if the slot is
// cleared meanwhile.
boost::shared_ptr<ConfigDemo> config_demo()
{
    return demo_slot();
}

namespace detail {

// The overload is chosen by the type of the last argument, which is why the templates pass T() as
// the fallback.
bool config_get(Config& store, const std::string& key, bool fallback)
{
    return store.get_bool(key, fallback);
}
int config_get(Config& store, const std::string& key, int fallback)
{
    return store.get_int(key, fallback);
}
unsigned int config_get(Config& store, const std::string& key, unsigned int fallback)
{
    return store.get_unsigned(key, fallback);
}
float config_get(Config& store, const std::string& key, float fallback)
{
    return store.get_float(key, fallback);
}
void config_set(Config& store, const std::string& key, bool value)
{
    store.set_bool(key, value);
}
void config_set(Config& store, const std::string& key, int value)
{
    store.set_int(key, value);
}
void config_set(Config& store, const std::string& key, unsigned int value)
{
    store.set_unsigned(key, value);
}
void config_set(Config& store, const std::string& key, float value)
{
    store.set_float(key, value);
}

} // namespace detail

// The first call settles the value for good, even when no demo is installed or active. The demo
// must therefore be installed and recording or playing before it, and load() must have run, since
// load() overwrites value_ and does not reset synchronised_.
template <class T> T DemoConfigValueReadOnly<T>::get()
{
    if (!synchronised_) {
        if (auto demo = config_demo()) {
            if (demo->is_recording_demo()) {
                demo->record_config_text(key_, demo_text(value_));
            } else if (demo->is_playing_demo()) {
                std::string text;
                if (demo->find_config_text(key_, text))
                    parse_demo_text(text, value_);
            }
        }
        synchronised_ = true;
    }
    return value_;
}

// These match the extern template declarations in the header; a new type needs a line in both
// places. A demo value of unsigned int would also need its own demo_text() overload, as the call
// would be ambiguous.
template class ConfigValueReadOnly<bool>;
template class ConfigValueReadOnly<float>;
template class UserConfigValue<bool>;
template class UserConfigValue<unsigned int>;
template class DemoConfigValueReadOnly<bool>;
template class DemoConfigValueReadOnly<int>;
template class DemoConfigValueReadOnly<float>;

} // namespace orvel::kiln
