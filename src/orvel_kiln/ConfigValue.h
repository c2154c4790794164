#pragma once
// Typed configuration values bound to a key of a store. They are global
// objects: each registers with its store while the globals are constructed,
// and the application loads them once the stores are read. A default setter,
// where a value's owner offers one, must run before that.
//
//   ConfigValueReadOnly<bool> g_cheats("debug/@cheat_enabled", false);
//   if (g_cheats.get()) ...

#include <string>

#include "orvel_kiln/Config.h"

namespace orvel::kiln {

class BasicConfigValue
{
public:
    virtual ~BasicConfigValue() = default;
    // Adds the default when the key is missing and takes the stored value;
    // true when the key was missing (user values always give true).
    virtual bool load() = 0;
};

namespace detail {
bool config_get(Config& store, const std::string& key, bool fallback);
int config_get(Config& store, const std::string& key, int fallback);
unsigned int config_get(Config& store, const std::string& key, unsigned int fallback);
float config_get(Config& store, const std::string& key, float fallback);
void config_set(Config& store, const std::string& key, bool value);
void config_set(Config& store, const std::string& key, int value);
void config_set(Config& store, const std::string& key, unsigned int value);
void config_set(Config& store, const std::string& key, float value);
} // namespace detail

// An application setting, copied from the store when loaded.
template <class T> class ConfigValueReadOnly : public BasicConfigValue
{
public:
    ConfigValueReadOnly(const std::string& key, T default_value) : default_(default_value), key_(key)
    {
        application_config()->register_value(this);
    }
    bool load() override
    {
        bool missing = !application_config()->exists(key_);
        if (missing)
            detail::config_set(*application_config(), key_, default_);
        value_ = detail::config_get(*application_config(), key_, T());
        return missing;
    }
    T get() const { return value_; }
    void set_default(T value) { default_ = value; }
    const std::string& key() const { return key_; }

private:
    T default_;
    T value_ = T();
    std::string key_;
};

// A player's option: read from the user store at every use.
template <class T> class UserConfigValue : public BasicConfigValue
{
public:
    UserConfigValue(const std::string& key, T default_value) : default_(default_value), key_(key)
    {
        user_config()->register_value(this);
    }
    bool load() override
    {
        if (!user_config()->exists(key_))
            detail::config_set(*user_config(), key_, default_);
        return true;
    }
    T get() const { return detail::config_get(*user_config(), key_, T()); }
    void set(T value) { detail::config_set(*user_config(), key_, value); }
    const std::string& key() const { return key_; }

private:
    T default_;
    std::string key_;
};

// An application setting that a demo records at its first use and replays
// from the recording, so a replay runs with the recorded value.
template <class T> class DemoConfigValueReadOnly : public BasicConfigValue
{
public:
    DemoConfigValueReadOnly(const std::string& key, T default_value) : default_(default_value), key_(key)
    {
        application_config()->register_value(this);
    }
    bool load() override
    {
        bool missing = !application_config()->exists(key_);
        if (missing)
            detail::config_set(*application_config(), key_, default_);
        value_ = detail::config_get(*application_config(), key_, T());
        return missing;
    }
    T get();
    void set_default(T value) { default_ = value; }
    const std::string& key() const { return key_; }

private:
    bool synchronised_ = false;
    T default_;
    T value_ = T();
    std::string key_;
};

extern template class ConfigValueReadOnly<bool>;
extern template class ConfigValueReadOnly<float>;
extern template class UserConfigValue<bool>;
extern template class UserConfigValue<unsigned int>;
extern template class DemoConfigValueReadOnly<bool>;
extern template class DemoConfigValueReadOnly<int>;
extern template class DemoConfigValueReadOnly<float>;

} // namespace orvel::kiln
