#pragma once
// Kiln::DialogListener: the owner of the framework's dialogs (the application
// object) hears which button of which dialog was pressed and released.
// Button ids are the dialog's: 1000 the first button, 1001 the second.

namespace Kiln {

class DialogListener
{
public:
    virtual ~DialogListener() = default;

    virtual void OnDialogButtonPressed(int /*dialogId*/, int /*buttonId*/) {}
    virtual void OnDialogButtonReleased(int /*dialogId*/, int /*buttonId*/) {}
};

} // namespace Kiln
