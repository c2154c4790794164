#pragma once
// orvel::kiln::TextEditing: the in-place editor of a TextSpotProp's stored
// text. The cursor is the marker "_" kept in the stored text at the cursor
// index while editing; every change pushes the text before it (marker
// removed) to the history, writes the language text store and reloads the
// spot. Keys are Windows virtual-key codes. A short-lived view: make one per
// event.

#include <string>

namespace orvel::kiln {

class TextSpotProp;

class TextEditing
{
public:
    explicit TextEditing(TextSpotProp& spot);

    void selected();
    void deselected();
    void char_typed(wchar_t character, bool ctrl);
    void key_pressed(int key, bool ctrl, bool shift);
    // Takes the marker out of the stored text (before a key change or the
    // spot's end) and reloads the spot.
    void remove_marker();

private:
    std::wstring stored() const;
    void save(const std::wstring& text);
    // The stored text without the marker.
    std::wstring plain() const;
    void push();
    // Writes plain text with the marker at the cursor.
    void save_with_marker(const std::wstring& plain_text);
    void restore(const std::wstring& text);
    void insert(const std::wstring& text);
    void paste();

    TextSpotProp& spot_;
};

} // namespace orvel::kiln
