#pragma once
// orvel::kiln::TextSpotPropEventListener: hands the visual holders
// overlay's keys, characters and selection of a text spot's rectangle to
// the spot's in-place editor (TextSpotProp). Owned by the spot.

#include "properties/KilnVisualHoldersEventListener.h"

namespace orvel::kiln {

class TextSpotProp;

class TextSpotPropEventListener : public KilnVisualHoldersEventListener
{
public:
    explicit TextSpotPropEventListener(TextSpotProp* spot) : spot_(spot) {}

    void on_key_pressed(RectanglePropertyHolderBase* holder, int key) override;
    void on_char_typed(RectanglePropertyHolderBase* holder, wchar_t character) override;
    void on_selected(RectanglePropertyHolderBase* holder) override;
    void on_deselected(RectanglePropertyHolderBase* holder) override;

private:
    TextSpotProp* spot_;
};

} // namespace orvel::kiln
