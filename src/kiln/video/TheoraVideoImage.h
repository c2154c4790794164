#pragma once
// Kiln::TheoraVideoImage: an image showing an Ogg Theora clip played by the
// Theora playback kit. The kit decodes ahead on its worker thread; the image
// feeds the clip the owner's clock and copies the frame due. Playback waits
// until half the clip's frame queue is ready, or the whole of a shorter
// clip. Main thread only.

#include "kiln/graphics/VideoImage.h"

#include <string>

class TheoraVideoClip;
class TheoraVideoManager;

namespace Kiln {

class TheoraVideoImage : public VideoImage
{
public:
    TheoraVideoImage() = default;
    ~TheoraVideoImage() override;
    TheoraVideoImage(const TheoraVideoImage&) = delete;
    TheoraVideoImage& operator=(const TheoraVideoImage&) = delete;

    float get_duration() override;
    // Throws the std::string "Can't open video file: " + path when the file
    // cannot be opened; a file the kit cannot play leaves the image without
    // a clip, and every operation then does nothing.
    void open(const std::string& path) override;
    void stop() override;
    void seek(float previousClock) override;
    void update() override;
    // 0 stop, 1 play once, 2 pause, 3 loop.
    void set_play_state(int state) override;

    TheoraVideoClip* GetClip() const { return mClip; }
    bool IsStarted() const { return mStarted; }

private:
    bool ready_to_start();
    void copy_frame();

    float mLastTime = 0;
    bool mStarted = false;
    TheoraVideoClip* mClip = nullptr;
    TheoraVideoManager* mManager = nullptr;
    std::string mPath;
};

} // namespace Kiln
