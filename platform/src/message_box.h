#pragma once
// Message boxes are answered here in the core; the window layer, when the
// program links it, installs the presenter that shows them to a user. Without
// one (a program with no windows) a box is logged and takes its default.

#include "win/types.h"

#include <string>
#include <vector>

namespace platform {

struct MessageBoxButton
{
    int id;
    const char* text;
};

// The buttons of a box of this type, in order; one at least.
std::vector<MessageBoxButton> message_box_buttons(UINT type);
// The answer of the default button.
int message_box_default(UINT type, const std::vector<MessageBoxButton>& buttons);

// Shows the box and answers the button chosen; -1 when it could not be shown
// (no display), for which the box is logged and takes its default.
using MessageBoxPresenter = int (*)(const std::wstring& text, const std::wstring& caption, UINT type);
void set_message_box_presenter(MessageBoxPresenter presenter);

} // namespace platform
