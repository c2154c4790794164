#pragma once
// The state of a TextSpotProp, shared with its in-place editor.

#include <memory>
#include <string>

#include <boost/shared_ptr.hpp>

#include "kiln/fonts/TextSpot.h"
#include "orvel_kiln_gui/skin/FontLoader.h"
#include "orvel_kiln_gui/skin/LanguageText.h"
#include "orvel_kiln_gui/controls/PropertySpotHolder.h"
#include "orvel_kiln_gui/text/TextSpotProp.h"
#include "orvel_kiln_gui/text/TextSpotPropEventListener.h"
#include "properties/KilnPropertyHolder.h"

namespace orvel::kiln {

struct TextSpotProp::Impl
{
    boost::shared_ptr<LanguageText> language_text;
    boost::shared_ptr<TextSpot> spot;
    boost::shared_ptr<FontLoader> font_loader;
    // Before the rectangle holder, which outlives it no moment: the holder
    // leaves the overlay (and its listeners) in its destructor.
    std::unique_ptr<TextSpotPropEventListener> listener;
    std::unique_ptr<PropertySpotHolder> rectangle_holder;
    std::unique_ptr<KilnPropertyHolder> text_holder;
    std::string key;
    int edit_cursor = -1;
    bool editing = false;
    boost::shared_ptr<UndoRedo> history;
    int chars_per_step = 0;
    float seconds_per_step = 0;
    bool typing_enabled = false;
    int shown_count = 0;
    int fading_count = 0;
    float fraction = 0;
    float accumulated = 0;
    bool listener_registered = false;
};

} // namespace orvel::kiln
