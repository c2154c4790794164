/*
 * Passes each overlay event to a TextEditing built for that one call, so whatever must last
 * between events has to live in the spot. The holder argument is ignored because a listener serves
 * one spot.
 */
#include "orvel_kiln_gui/text/TextSpotPropEventListener.h"

#include "orvel_kiln_gui/text/TextEditing.h"

namespace orvel::kiln {

void TextSpotPropEventListener::on_key_pressed(RectanglePropertyHolderBase*, int key)
{
    TextEditing(*spot_).key_pressed(key, ctrl_down(), shift_down());
}

void TextSpotPropEventListener::on_char_typed(RectanglePropertyHolderBase*, wchar_t character)
{
    TextEditing(*spot_).char_typed(character, ctrl_down());
}

void TextSpotPropEventListener::on_selected(RectanglePropertyHolderBase*)
{
    TextEditing(*spot_).selected();
}

void TextSpotPropEventListener::on_deselected(RectanglePropertyHolderBase*)
{
    TextEditing(*spot_).deselected();
}

} // namespace orvel::kiln
