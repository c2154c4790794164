/*
 * Turns selection, typed characters and key presses into edits of one stored text. An event reads
 * the text without its marker, changes the text or the cursor index, and ends in save_with_marker,
 * which writes the store and refreshes the spot. Cursor, editing flag and history live in the
 * spot's Impl, so a new TextEditing carries on where the last one stopped. Text changes push the
 * old text before saving; cursor moves leave the history alone.
 */
#include "orvel_kiln_gui/text/TextEditing.h"

#include <algorithm>
#include <cstdint>

#include "orvel_kiln_gui/text/TextSpotProp.h"
#include "orvel_kiln_gui/text/TextSpotProp_Impl.h"
#include "win/clipboard.h"

namespace orvel::kiln {

namespace {

constexpr wchar_t kMarker = L'_';

enum Key : int
{
    kBackspace = 8,
    kReturn = 13,
    kEnd = 35,
    kHome = 36,
    kLeft = 37,
    kRight = 39,
    kDelete = 46,
};

// An escaped line break (backslash, n) counts as one character for the
// cursor keys, backspace and delete.
bool escaped_break_at(const std::wstring& text, std::size_t index)
{
    return index + 1 < text.size() && text[index] == L'\\' && text[index + 1] == L'n';
}

// The desktop clipboard's Unicode text (UTF-16 units), empty when none.
std::wstring clipboard_text()
{
    std::wstring text;
    if (!OpenClipboard(nullptr))
        return text;
    if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
        const auto* bytes = static_cast<const uint8_t*>(GlobalLock(data));
        const SIZE_T size = GlobalSize(data);
        // The i + 1 test leaves out an odd last byte, and a failed lock (null bytes) skips the
        // loop. Units are built low byte first: 0x41, 0x00 gives L'A'. The block can be larger
        // than the text, so the zero unit ends the reading.
        for (SIZE_T i = 0; bytes && i + 1 < size; i += 2) {
            const wchar_t unit = wchar_t(bytes[i] | (bytes[i + 1] << 8));
            if (unit == 0)
                break;
            text.push_back(unit);
        }
        GlobalUnlock(data);
    }
    // Must follow each successful OpenClipboard, or other programs stay locked out of the
    // clipboard.
    CloseClipboard();
    return text;
}

} // namespace

TextEditing::TextEditing(TextSpotProp& spot) : spot_(spot) {}

std::wstring TextEditing::stored() const
{
    const TextSpotProp::Impl& impl = spot_.impl();
    return impl.language_text ? impl.language_text->text(impl.key) : std::wstring();
}

void TextEditing::save(const std::wstring& text)
{
    TextSpotProp::Impl& impl = spot_.impl();
    if (impl.language_text)
        impl.language_text->set_text(impl.key, text);
}

std::wstring TextEditing::plain() const
{
    const TextSpotProp::Impl& impl = spot_.impl();
    std::wstring text = stored();
    // Only the character at the cursor index is removed, so underscores typed by the user survive:
    // "a_b_c" with cursor 3 gives "a_bc". The index is checked first because the text may have
    // become shorter.
    if (impl.editing && impl.edit_cursor >= 0 && std::size_t(impl.edit_cursor) < text.size() &&
        text[std::size_t(impl.edit_cursor)] == kMarker)
        text.erase(std::size_t(impl.edit_cursor), 1);
    return text;
}

void TextEditing::push()
{
    spot_.impl().history->push(plain());
}

void TextEditing::save_with_marker(const std::wstring& plain_text)
{
    // Needs a cursor of 0 or more: -1 cast to size_t lies past the end and the string insert would
    // throw. A cursor beyond the text is pulled back to its end.
    TextSpotProp::Impl& impl = spot_.impl();
    std::wstring text = plain_text;
    if (impl.edit_cursor > int(text.size()))
        impl.edit_cursor = int(text.size());
    text.insert(std::size_t(impl.edit_cursor), 1, kMarker);
    save(text);
    impl.editing = true;
    spot_.reload_text();
}

void TextEditing::restore(const std::wstring& text)
{
    TextSpotProp::Impl& impl = spot_.impl();
    save(text);
    // The history keeps texts without cursor positions, so the cursor goes to the end after an
    // undo or redo.
    impl.edit_cursor = int(text.size());
    save_with_marker(text);
}

void TextEditing::insert(const std::wstring& text)
{
    TextSpotProp::Impl& impl = spot_.impl();
    // Runs before the change so that one undo takes back the whole insertion. With "ab", cursor 1
    // and "XY" inserted, the cursor becomes 3 and the store holds "aXY_b".
    push();
    std::wstring updated = plain();
    if (impl.edit_cursor > int(updated.size()))
        impl.edit_cursor = int(updated.size());
    updated.insert(std::size_t(impl.edit_cursor), text);
    impl.edit_cursor += int(text.size());
    save_with_marker(updated);
}

void TextEditing::selected()
{
    TextSpotProp::Impl& impl = spot_.impl();
    // The first selection puts the cursor at the end. A cursor kept through remove_marker is
    // reused, and the marker returns to its old place.
    if (impl.edit_cursor == -1 && !impl.key.empty())
        impl.edit_cursor = int(stored().size());
    if (impl.edit_cursor >= 0 && !impl.editing)
        save_with_marker(stored());
}

void TextEditing::deselected()
{
    TextSpotProp::Impl& impl = spot_.impl();
    if (impl.edit_cursor < 0)
        return;
    // Taken before the cursor is reset, because plain() finds the marker through the cursor index.
    const std::wstring text = plain();
    impl.edit_cursor = -1;
    save(text);
    spot_.reload_text();
    impl.editing = false;
}

void TextEditing::remove_marker()
{
    TextSpotProp::Impl& impl = spot_.impl();
    if (!impl.editing)
        return;
    // Saved while editing is still true; with the flag cleared first, plain() would return the
    // text with the marker in it.
    save(plain());
    impl.editing = false;
    spot_.reload_text();
}

void TextEditing::char_typed(wchar_t character, bool ctrl)
{
    TextSpotProp::Impl& impl = spot_.impl();
    // Return already inserted the line break on its key press; the
    // character event of the same press adds nothing.
    if (impl.edit_cursor < 0 || character == kBackspace || ctrl || character == L'\r' || character == L'\n')
        return;
    insert(std::wstring(1, character));
}

void TextEditing::paste()
{
    const std::wstring text = clipboard_text();
    if (!text.empty())
        insert(text);
}

void TextEditing::key_pressed(int key, bool ctrl, bool shift)
{
    TextSpotProp::Impl& impl = spot_.impl();
    TextSpotProp::UndoRedo& history = *impl.history;
    if (ctrl && (key == 'V' || key == 'v') && impl.edit_cursor >= 0) {
        paste();
        return;
    }
    // Tested ahead of the shift check below, which would otherwise swallow Ctrl+Shift+Z.
    if (ctrl && shift && (key == 'Z' || key == 'z')) {
        if (history.can_redo())
            restore(history.redo(plain()));
        return;
    }
    if (impl.edit_cursor < 0 || shift)
        return;
    if (ctrl && (key == 'Z' || key == 'z')) {
        // UndoRedo::undo reads the front of its list unchecked, so this test has to come first.
        if (history.can_undo())
            restore(history.undo(plain()));
        return;
    }
    std::wstring text = plain();
    const std::size_t cursor = std::size_t(std::min(impl.edit_cursor, int(text.size())));
    switch (key) {
    case kBackspace: {
        if (cursor == 0)
            return;
        push();
        // For a, backslash, n, b with cursor 3, the pair starts at index 1, so two characters go
        // and "ab" remains with cursor 1.
        const std::size_t count = cursor >= 2 && escaped_break_at(text, cursor - 2) ? 2 : 1;
        text.erase(cursor - count, count);
        impl.edit_cursor = int(cursor - count);
        save_with_marker(text);
        return;
    }
    case kReturn:
        insert(L"\n");
        return;
    case kEnd:
        impl.edit_cursor = int(text.size());
        save_with_marker(text);
        return;
    case kHome:
        impl.edit_cursor = 0;
        save_with_marker(text);
        return;
    case kLeft:
        if (cursor == 0)
            return;
        impl.edit_cursor = int(cursor - (cursor >= 2 && escaped_break_at(text, cursor - 2) ? 2 : 1));
        save_with_marker(text);
        return;
    case kRight:
        if (cursor >= text.size())
            return;
        impl.edit_cursor = int(cursor + (escaped_break_at(text, cursor) ? 2 : 1));
        save_with_marker(text);
        return;
    case kDelete: {
        if (cursor >= text.size())
            return;
        // The cursor index stays as it is; the text behind it moves up.
        push();
        text.erase(cursor, escaped_break_at(text, cursor) ? 2 : 1);
        save_with_marker(text);
        return;
    }
    default:
        return;
    }
}

} // namespace orvel::kiln
