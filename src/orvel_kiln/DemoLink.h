#pragma once
// Connects the framework's demo to the engine's demo users: the
// demo-synchronised configuration values and the demo input streams. The
// application makes one over its demo, installs it with install() and
// removes it with uninstall() before the demo is destroyed.

#include "kiln/demo/Demo.h"
#include "orvel_kiln/ConfigDemo.h"
#include "orvel_kiln/DemoStreamSource.h"

#include <boost/shared_ptr.hpp>

namespace orvel::kiln {

class DemoLink : public ConfigDemo, public DemoStreamSource
{
public:
    // The demo must outlive the link's installation.
    explicit DemoLink(Kiln::Demo& demo) : demo_(demo) {}

    bool is_recording_demo() const override { return demo_.IsRecording(); }
    bool is_playing_demo() const override { return demo_.IsPlaying(); }
    void record_config_text(const std::string& key, const std::string& text) override;
    bool find_config_text(const std::string& key, std::string& text) const override;
    std::vector<std::uint8_t>* next_demo_file_capture() override { return &demo_.NextDemoFileKey(); }

    static void install(const boost::shared_ptr<DemoLink>& link);
    static void uninstall();

private:
    Kiln::Demo& demo_;
};

} // namespace orvel::kiln
