/*
 * Keeps the open dialogs by id, at most one for each, in a map that owns them, beside a plain list
 * and the widget manager that displays them. Opening goes through AddDialog, which first closes
 * whatever holds the id. Closing goes through CloseDialogEx, which undoes those registrations and
 * defers the deletion. Button events are passed on under ids computed from the dialog's own.
 */
#include "kiln/app/KilnAppBase.h"
#include "kiln/widgets/Dialog.h"
#include "kiln/widgets/WidgetManager.h"

#include <algorithm>

namespace Kiln {

Dialog* KilnAppBase::CreateDialog(int id, bool modal, const std::wstring& header, const std::wstring& lines,
                                  const std::wstring& footer, int buttonMode)
{
    return new Dialog(boost::shared_ptr<Image>(), boost::shared_ptr<Image>(), id, modal, header, lines,
                      footer, buttonMode);
}

Dialog* KilnAppBase::ShowNewDialog(int id, bool modal, const std::wstring& header, const std::wstring& lines,
                                   const std::wstring& footer, int buttonMode)
{
    CloseDialog(id);
    Dialog* dialog = CreateDialog(id, modal, header, lines, footer, buttonMode);
    AddDialog(id, dialog);
    return dialog;
}

Dialog* KilnAppBase::FindDialog(int id)
{
    const auto it = mDialogMap.find(id);
    return it == mDialogMap.end() ? nullptr : it->second.get();
}

void KilnAppBase::AddDialogObject(Dialog* dialog)
{
    AddDialog(dialog->mId, dialog);
}

void KilnAppBase::AddDialog(int id, Dialog* dialog)
{
    CloseDialog(id);
    // A width of zero means the caller has set no bounds. In an 800 by 600 game the dialog becomes
    // 400 wide at x 200, y 120.
    if (dialog->mWidth == 0) {
        const int width = mWidth / 2;
        dialog->SetBounds((mWidth - width) / 2, mHeight / 5, width, dialog->PreferredHeight(width));
    }
    mDialogMap[id].reset(dialog);
    mDialogList.push_back(dialog);
    mWidgetManager->AddChild(dialog);
    if (dialog->IsModal()) {
        mWidgetManager->PushModal(dialog);
        ModalOpened();
    }
}

bool KilnAppBase::CloseDialogObject(Dialog* dialog)
{
    return CloseDialog(dialog->mId);
}

bool KilnAppBase::CloseDialog(int id)
{
    return CloseDialogEx(id, true, true);
}

bool KilnAppBase::CloseDialogEx(int id, bool removeWidget, bool deleteWidget)
{
    const auto it = mDialogMap.find(id);
    if (it == mDialogMap.end())
        return false;
    // Released from the map so that erasing the entry does not destroy the dialog, which is still
    // used below. With deleteWidget false it passes to the caller to delete.
    Dialog* dialog = it->second.release();
    // A dialog closed while its result is still -1 ends with 0.
    if (dialog->mResult == -1)
        dialog->mResult = 0;
    mDialogList.remove(dialog);
    mDialogMap.erase(it);
    if (removeWidget || deleteWidget)
        mWidgetManager->RemoveChild(dialog);
    if (dialog->IsModal()) {
        ModalClosed();
        mWidgetManager->PopModal(dialog);
    }
    // Deletion waits for the safe delete list, so a dialog can be closed from within its own
    // button handler.
    if (deleteWidget)
        AddToSafeDeleteList(dialog);
    return true;
}

int KilnAppBase::DialogCount()
{
    return int(mDialogMap.size());
}

void KilnAppBase::OnDialogButtonPressed(int dialogId, int buttonId)
{
    // Dialog 5 reports its first button as 2005 and its second as 3005.
    if (buttonId == kDialogFirstButtonId)
        ButtonPressed(dialogId + 2000);
    else if (buttonId == kDialogSecondButtonId)
        ButtonPressed(dialogId + 3000);
}

void KilnAppBase::OnDialogButtonReleased(int dialogId, int buttonId)
{
    if (buttonId == kDialogFirstButtonId)
        ButtonReleased(dialogId + 2000);
    else if (buttonId == kDialogSecondButtonId)
        ButtonReleased(dialogId + 3000);
}

} // namespace Kiln
