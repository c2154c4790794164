#pragma once
// Kiln::Slider: a horizontal or vertical track with a thumb that the mouse
// drags, holding a value from 0 to 1. A click on the track away from the
// thumb moves the value there. The listener hears every value a drag makes
// and the value when the button is released. The slider shares its two
// images; without the thumb image it takes no mouse input. The engine's
// slide bar derives from it and relies on the slot order. Main thread only.

#include "kiln/widgets/Widget.h"

#include <boost/shared_ptr.hpp>

namespace Kiln {

class Image;
class SliderListener;

class Slider : public Widget
{
public:
    // The track image holds three cells, start cap, middle and end cap: side
    // by side for a horizontal slider, stacked for a vertical one.
    Slider(const boost::shared_ptr<Image>& trackImage, const boost::shared_ptr<Image>& thumbImage, int id,
           SliderListener* listener);
    ~Slider() override;

    void Draw(Graphics& graphics) override;
    void MouseLeft() override;
    void MouseMoved(int x, int y) override;
    // Any button.
    void MousePressedCount(int x, int y, int clickCode) override;
    void MouseReleasedAt(int x, int y) override;
    void MouseDragged(int x, int y) override;

    // Clamped to [0, 1]; the listener is not told.
    virtual void SetValue(double value);
    // The track and thumb images have see-through parts.
    virtual bool HasTransparencies() { return true; }

    // The thumb's top left corner in widget coordinates.
    int ThumbX() const;
    int ThumbY() const;
    bool IsOverThumb(int x, int y) const;

    SliderListener* mListener = nullptr;
    double mValue = 0;
    int mId = 0;
    boost::shared_ptr<Image> mTrackImage;
    boost::shared_ptr<Image> mThumbImage;
    bool mDragging = false;
    int mDragOffsetX = 0;
    int mDragOffsetY = 0;
    bool mHorizontal = true;
};

} // namespace Kiln
