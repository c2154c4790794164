#pragma once
// What the demo-synchronised configuration values need of the application's
// demo recording and playback. The application installs its implementation;
// without one, values are neither recorded nor replayed.

#include <boost/shared_ptr.hpp>

#include <string>

namespace orvel::kiln {

class ConfigDemo
{
public:
    virtual ~ConfigDemo() = default;
    virtual bool is_recording_demo() const = 0;
    virtual bool is_playing_demo() const = 0;
    // The demo's table of captured configuration texts, by key.
    virtual void record_config_text(const std::string& key, const std::string& text) = 0;
    virtual bool find_config_text(const std::string& key, std::string& text) const = 0;
};

void set_config_demo(const boost::shared_ptr<ConfigDemo>& demo);
boost::shared_ptr<ConfigDemo> config_demo();

} // namespace orvel::kiln
