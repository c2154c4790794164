// The two demo playback dialogs: jump to a time before the end of the
// recording, and the list of markers still ahead.

#include "kiln/app/KilnAppBase.h"
#include "kiln/app/KilnAppDemoBridge.h"

#include "windows.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>

namespace Kiln {

namespace {

// Builds two small modal dialogs from templates written in memory and turns the user's choice into
// the application's mJumpTarget. Each Show method fills a DialogTemplateWriter and passes the
// application along; the dialog procedure stores that pointer in the window, where AppOf finds it
// for later messages. Both procedures reach the recording by casting mDemoLink and do without it
// when the cast fails. The jump dialog also keeps its last text in the registry.
constexpr int kDialogEditId = 100;
// The same number as the edit box, which is no clash because the two controls are never in one
// dialog.
constexpr int kDialogListId = 100;
constexpr size_t kTemplateSize = 1024;
// The longest jump text read back from the registry and from the edit box.
constexpr DWORD kStoredJumpTextBytes = 1000;
constexpr int kJumpTextChars = 500;

// Writes a dialog template into a zero-initialised buffer of fixed size.
// The templates here are small and fixed, far below the buffer; a write that
// would not fit is dropped and the template is then refused by the dialog.
class DialogTemplateWriter
{
public:
    void Dialog(DWORD style, WORD itemCount, short x, short y, short cx, short cy, const char* caption,
                WORD pointSize, const char* font)
    {
        DLGTEMPLATE header{style, 0, itemCount, x, y, cx, cy};
        Bytes(&header, sizeof header);
        Word(0); // no menu
        Word(0); // the standard dialog class
        Text(caption);
        Word(pointSize);
        Text(font);
    }
    void Item(DWORD style, DWORD exStyle, short x, short y, short cx, short cy, WORD id, WORD classAtom,
              const char* title)
    {
        // Each item must start on a multiple of four bytes, so a template that has reached 46
        // continues at 48. The skipped bytes are zero from the buffer's initialisation.
        mPos = (mPos + 3) & ~size_t(3);
        DLGITEMTEMPLATE item{DWORD(style | WS_CHILD | WS_VISIBLE), exStyle, x, y, cx, cy, id};
        Bytes(&item, sizeof item);
        // This word says that the class follows as a number instead of a name.
        Word(0xFFFF);
        Word(classAtom);
        Text(title);
        Word(0); // no creation data
    }
    LPCDLGTEMPLATE Get() const { return reinterpret_cast<LPCDLGTEMPLATE>(mBuffer.data()); }

private:
    void Bytes(const void* data, size_t count)
    {
        if (count > mBuffer.size() - std::min(mPos, mBuffer.size())) {
            // Moving to the end makes later writes fail too, so no shorter piece can land after a
            // gap.
            mPos = mBuffer.size();
            return;
        }
        std::memcpy(mBuffer.data() + mPos, data, count);
        mPos += count;
    }
    void Word(WORD value) { Bytes(&value, sizeof value); }
    void Text(const char* text)
    {
        // Each byte becomes one 16-bit character. Without the unsigned cast a byte such as 0xE9
        // could be widened to 0xFFE9 instead of 0x00E9.
        for (const char* c = text; *c; ++c)
            Word(WORD(static_cast<unsigned char>(*c)));
        Word(0);
    }

    // Item alignment is worked out from the offset alone, so the buffer itself has to start on a
    // four-byte boundary.
    alignas(4) std::array<uint8_t, kTemplateSize> mBuffer{};
    size_t mPos = 0;
};

// DS_SETFONT announces the point size and font name that the writer puts after the caption.
// Without it those words would be read as the start of the first item.
constexpr DWORD kDialogStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;

KilnAppBase* AppOf(HWND dialog)
{
    // Null until WM_INITDIALOG has stored the pointer; other messages can arrive before that, so
    // callers test the result.
    return reinterpret_cast<KilnAppBase*>(GetWindowLongPtrW(dialog, GWLP_USERDATA));
}

// The remembered jump text is read and written in the registry directly,
// not through the demo-synchronised settings: the dialog runs during
// playback, where those would consume recorded registry results and put the
// replay out of step.
bool ReadJumpText(const RegistrySettings& settings, std::string& text)
{
    if (settings.GetRegistryKey().empty())
        return false;
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, settings.GetKeyPath().c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
        return false;
    // One byte longer than the length offered and zeroed, since a registry string need not be
    // stored with its terminator. A value longer than 1000 bytes fails the query, and the caller's
    // text stays as it was.
    char buffer[kStoredJumpTextBytes + 1] = {};
    DWORD type = 0;
    DWORD length = kStoredJumpTextBytes;
    const bool ok = RegQueryValueExA(key, "DemoJumpTime", nullptr, &type, reinterpret_cast<LPBYTE>(buffer),
                                     &length) == ERROR_SUCCESS &&
                    type == REG_SZ;
    RegCloseKey(key);
    if (ok)
        text.assign(buffer, strnlen(buffer, std::min<DWORD>(length, kStoredJumpTextBytes)));
    return ok;
}

void WriteJumpText(const RegistrySettings& settings, const std::string& text)
{
    if (settings.GetRegistryKey().empty())
        return;
    HKEY key = nullptr;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, settings.GetKeyPath().c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                        KEY_ALL_ACCESS, nullptr, &key, nullptr) != ERROR_SUCCESS)
        return;
    // The stored size of a registry string includes the terminating zero, hence the extra byte.
    RegSetValueExA(key, "DemoJumpTime", 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                   DWORD(text.size() + 1));
    RegCloseKey(key);
}

} // namespace

// The procedures are static so that they can serve as window callbacks; their state is the
// application passed in when the dialog is created.
struct KilnAppDialogs
{
    static INT_PTR CALLBACK JumpToTimeProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam)
    {
        switch (message) {
        case WM_INITDIALOG: {
            // Stored before anything else, so that later commands find the application even when
            // there is no bridge.
            SetWindowLongPtrW(dialog, GWLP_USERDATA, lparam);
            auto* bridge = dynamic_cast<KilnAppDemoBridge*>(reinterpret_cast<KilnAppBase*>(lparam)->mDemoLink);
            if (!bridge)
                return TRUE;
            std::string text;
            if (ReadJumpText(bridge->GetRegistrySettings(), text)) {
                SetDlgItemTextA(dialog, kDialogEditId, text.c_str());
                // Selects the whole remembered text, so that typing replaces it.
                SendDlgItemMessageA(dialog, kDialogEditId, EM_SETSEL, 0, -1);
            }
            return TRUE;
        }
        case WM_COMMAND: {
            // Button clicks, Enter and Escape arrive with a zero here. The edit box's own notices
            // do not, and without this test the first typed character would reach the cancel
            // branch and close the dialog.
            if (HIWORD(wparam) != 0)
                return FALSE;
            KilnAppBase* app = AppOf(dialog);
            auto* bridge = app ? dynamic_cast<KilnAppDemoBridge*>(app->mDemoLink) : nullptr;
            if (LOWORD(wparam) == IDOK && bridge) {
                char text[kJumpTextChars + 1] = {};
                GetDlgItemTextA(dialog, kDialogEditId, text, sizeof text);
                // Remembered before it is interpreted, so even a text that gives no jump comes
                // back next time.
                WriteJumpText(bridge->GetRegistrySettings(), text);
                const int target = DemoPlayback::JumpTargetForTimeText(
                    text, bridge->GetDemo().GetTotalUpdateCount(), app->mUpdateInterval);
                // A negative target means there is nothing to jump to: the dialog closes and an
                // earlier mJumpTarget stays as it was.
                if (target >= 0)
                    app->mJumpTarget = target;
                EndDialog(dialog, IDOK);
            } else {
                // Cancel and Escape end here, and so does Ok when there is no bridge to ask.
                EndDialog(dialog, IDCANCEL);
            }
            return TRUE;
        }
        case WM_CLOSE:
            EndDialog(dialog, IDCANCEL);
            return TRUE;
        default:
            return FALSE;
        }
    }

    static INT_PTR CALLBACK MarkerListProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam)
    {
        switch (message) {
        case WM_INITDIALOG: {
            SetWindowLongPtrW(dialog, GWLP_USERDATA, lparam);
            auto* app = reinterpret_cast<KilnAppBase*>(lparam);
            HWND list = GetDlgItem(dialog, kDialogListId);
            RECT client{};
            GetClientRect(dialog, &client);
            // The template's size is in dialog units, which depend on the font, so the list is
            // fitted again to the real client area with a margin of 10 pixels.
            MoveWindow(list, 10, 10, std::max(0, int(client.right) - 20), std::max(0, int(client.bottom) - 20),
                       TRUE);
            auto* bridge = dynamic_cast<KilnAppDemoBridge*>(app->mDemoLink);
            if (!bridge)
                return TRUE;
            const Demo& demo = bridge->GetDemo();
            TEXTMETRICA metrics{};
            GetDialogTextMetricsA(dialog, &metrics);
            size_t widest = 0;
            for (const DemoMarkerLine& line : DemoPlayback::MarkerLines(
                     demo.GetMarkers(), app->mUpdateCount, demo.GetTotalUpdateCount(), app->mUpdateInterval)) {
                const LRESULT index =
                    SendDlgItemMessageA(dialog, kDialogListId, LB_ADDSTRING, 0, LPARAM(line.text.c_str()));
                // Each row carries its update number, so a double click needs no second search
                // through the markers.
                SendDlgItemMessageA(dialog, kDialogListId, LB_SETITEMDATA, WPARAM(index), line.update);
                widest = std::max(widest, line.text.size());
            }
            // Nothing measures text here: the widest line counts at the
            // font's average character width.
            SendDlgItemMessageA(dialog, kDialogListId, LB_SETHORIZONTALEXTENT,
                                WPARAM(LONG(widest) * metrics.tmAveCharWidth + metrics.tmAveCharWidth), 0);
            return TRUE;
        }
        case WM_COMMAND: {
            if (LOWORD(wparam) != kDialogListId || HIWORD(wparam) != LBN_DBLCLK)
                return FALSE;
            KilnAppBase* app = AppOf(dialog);
            const LRESULT selected = SendDlgItemMessageA(dialog, kDialogListId, LB_GETCURSEL, 0, 0);
            if (!app || selected == LB_ERR)
                return TRUE;
            const LRESULT update = SendDlgItemMessageA(dialog, kDialogListId, LB_GETITEMDATA, WPARAM(selected), 0);
            // Only a marker ahead of the current update is accepted; for any other the dialog
            // stays open.
            if (update != LB_ERR && update > app->mUpdateCount) {
                app->mJumpTarget = int(update);
                EndDialog(dialog, IDOK);
            }
            return TRUE;
        }
        case WM_CLOSE:
            EndDialog(dialog, IDCANCEL);
            return TRUE;
        default:
            return FALSE;
        }
    }
};

void KilnAppBase::ShowJumpToTimeDialog()
{
    DialogTemplateWriter writer;
    // The item count must match the Item calls that follow, because Windows reads exactly that
    // many from the template.
    writer.Dialog(kDialogStyle, 3, 10, 10, 200, 50, "Jump To Time", 8, "Tahoma");
    writer.Item(WS_TABSTOP, WS_EX_CLIENTEDGE, 5, 5, 190, 15, kDialogEditId, DIALOG_CLASS_EDIT, "");
    writer.Item(BS_DEFPUSHBUTTON | WS_TABSTOP, 0, 30, 25, 60, 15, IDOK, DIALOG_CLASS_BUTTON, "Ok");
    writer.Item(BS_PUSHBUTTON | WS_TABSTOP, 0, 100, 25, 60, 15, IDCANCEL, DIALOG_CLASS_BUTTON, "Cancel");
    // Modal, so any new mJumpTarget is already set when this returns. The buffer size is passed
    // along as the limit for reading the template.
    DialogBoxIndirectParamA(nullptr, writer.Get(), mMainWindow, KilnAppDialogs::JumpToTimeProc,
                            reinterpret_cast<LPARAM>(this), kTemplateSize);
}

void KilnAppBase::ShowMarkerListDialog()
{
    DialogTemplateWriter writer;
    writer.Dialog(kDialogStyle, 1, 10, 10, 200, 200, "Marker List", 8, "Tahoma");
    // LBS_NOTIFY makes the list report double clicks, which is the only way MarkerListProc learns
    // of a choice.
    writer.Item(WS_VSCROLL | WS_HSCROLL | LBS_NOTIFY | WS_TABSTOP, WS_EX_CLIENTEDGE, 5, 5, 190, 195,
                kDialogListId, DIALOG_CLASS_LISTBOX, "");
    DialogBoxIndirectParamA(nullptr, writer.Get(), mMainWindow, KilnAppDialogs::MarkerListProc,
                            reinterpret_cast<LPARAM>(this), kTemplateSize);
}

} // namespace Kiln
