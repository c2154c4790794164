#pragma once
// Kiln::VP8VideoImage: an image showing the current frame of an IVF/VP8
// video. The owner sets the image's clock; each update decodes every frame
// the clock has reached (VP8 frames depend on their predecessors) and
// converts only the last one. A file of the same name prefixed with "_" in
// the same folder supplies the alpha; with the alpha-stream flag the video
// itself is the alpha over opaque white. Main thread only.

#include "kiln/graphics/VideoImage.h"
#include "kiln/video/VP8Stream.h"

#include <memory>
#include <string>

namespace Kiln {

class VP8VideoImage : public VideoImage
{
public:
    VP8VideoImage() = default;
    ~VP8VideoImage() override;

    float get_duration() override { return mDuration; }
    // Throws std::runtime_error when a file cannot be read as a video.
    void open(const std::string& path) override;
    // Closes the streams; update and seek do nothing until the next open.
    void stop() override;
    void seek(float previousClock) override;
    void update() override;
    void set_play_state(int) override {}

    float GetPosition() const { return mPosition; }
    int GetDecodedFrames() const { return mNextFrame; }
    VP8Stream* GetColorStream() const { return mColor.get(); }
    VP8Stream* GetAlphaStream() const { return mAlpha.get(); }

private:
    bool is_playing() const;
    void restart();
    void decode();

    std::unique_ptr<VP8Stream> mColor;
    std::unique_ptr<VP8Stream> mAlpha;
    float mFrameDuration = 0;
    int mWidth = 0;
    int mHeight = 0;
    int mNextFrame = 0;
    float mPosition = 0;
    float mLastTime = 0;
    float mDuration = 0;
    int mLastCopiedFrame = -1;
};

} // namespace Kiln
