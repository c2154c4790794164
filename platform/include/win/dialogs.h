#pragma once
// System message boxes. With a real display they are SDL message boxes;
// headless (no video, or SDL's dummy driver) the text is logged through the
// platform log hook and the default button is the answer, unless a test has
// chosen another.

#include <functional>
#include <string>

#include "win/types.h"

#define MB_OK 0x00000000L
#define MB_OKCANCEL 0x00000001L
#define MB_ABORTRETRYIGNORE 0x00000002L
#define MB_YESNOCANCEL 0x00000003L
#define MB_YESNO 0x00000004L
#define MB_RETRYCANCEL 0x00000005L
#define MB_ICONHAND 0x00000010L
#define MB_ICONERROR MB_ICONHAND
#define MB_ICONSTOP MB_ICONHAND
#define MB_ICONQUESTION 0x00000020L
#define MB_ICONEXCLAMATION 0x00000030L
#define MB_ICONWARNING MB_ICONEXCLAMATION
#define MB_ICONASTERISK 0x00000040L
#define MB_ICONINFORMATION MB_ICONASTERISK
#define MB_DEFBUTTON1 0x00000000L
#define MB_DEFBUTTON2 0x00000100L
#define MB_DEFBUTTON3 0x00000200L
#define MB_APPLMODAL 0x00000000L
#define MB_SYSTEMMODAL 0x00001000L
#define MB_TASKMODAL 0x00002000L
#define MB_SETFOREGROUND 0x00010000L
#define MB_TOPMOST 0x00040000L

#define IDOK 1
#define IDCANCEL 2
#define IDABORT 3
#define IDRETRY 4
#define IDIGNORE 5
#define IDYES 6
#define IDNO 7

// Blocks until a button is chosen; returns its ID value (the close box
// answers IDCANCEL where there is a Cancel button, else the default).
int MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type);
int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type);

namespace platform {

// Answers every headless message box instead of its default button while
// installed (an empty function removes it); given the text, caption and
// type. Returns the previous chooser.
using MessageBoxChooser =
    std::function<int(const std::wstring& text, const std::wstring& caption, UINT type)>;
MessageBoxChooser set_message_box_chooser(MessageBoxChooser chooser);

} // namespace platform
