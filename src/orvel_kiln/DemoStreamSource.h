#pragma once
// What the demo input streams need of the application's demo: whether one is
// recorded or played back, and the capture slot of the next data file. The
// application installs its implementation; without one, demo streams read
// their files like plain files.

#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <vector>

namespace orvel::kiln {

class DemoStreamSource
{
public:
    virtual ~DemoStreamSource() = default;
    virtual bool is_recording_demo() const = 0;
    virtual bool is_playing_demo() const = 0;
    // The captured contents of the next file opened through a demo stream,
    // owned by the demo; valid while the demo keeps its captures.
    virtual std::vector<std::uint8_t>* next_demo_file_capture() = 0;
};

void set_demo_stream_source(const boost::shared_ptr<DemoStreamSource>& source);
boost::shared_ptr<DemoStreamSource> demo_stream_source();

} // namespace orvel::kiln
