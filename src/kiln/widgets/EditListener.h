#pragma once
// Kiln::EditListener: the owner of an edit widget. It hears the Enter key and
// may veto a key, a character or a whole new text. Widgets hold it as a
// plain pointer and never delete it; the engine relies on the slot order.

#include <string>

namespace Kiln {

class EditListener
{
public:
    // Enter was pressed with this text in the field.
    virtual void TextEntered(int id, const std::wstring& text) = 0;
    // May the key be processed at all.
    virtual bool KeyAllowed(int id, int key) = 0;
    // May the character be inserted (typed or pasted).
    virtual bool CharAllowed(int id, wchar_t character) = 0;
    // May the text become this; false undoes the whole key.
    virtual bool TextAllowed(int id, const std::wstring& text) = 0;

protected:
    ~EditListener() = default;
};

} // namespace Kiln
