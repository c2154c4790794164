#pragma once
// orvel::kiln::WinPushButton: a push button drawn as a classic grey raised
// face with a text caption (system "Courier New", 12); it ignores the image
// push button's images. Main thread only.

#include <string>

#include "orvel_kiln_gui/widgets/ImagePushButton.h"

namespace orvel::kiln {

class WinPushButton : public ImagePushButton
{
public:
    WinPushButton() = default;
    ~WinPushButton() override;

    void on_draw(Kiln::Graphics* graphics) override;
    void set_caption(const std::string& caption) { caption_ = caption; }
    const std::string& caption() const { return caption_; }
    // The caption's size in the caption font plus a 2-pixel margin each side.
    orvel::math::Dimensions2<int> preferred_dimensions() const;

private:
    std::string caption_;
};

} // namespace orvel::kiln
