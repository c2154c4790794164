#pragma once
// Who is told each text an image font draws (system fonts draw through one):
// a program that checks what reached the screen, such as a tour of the game,
// listens here. One observer per process; fonts draw on the main thread,
// which tells it there, and it is set there too.

#include <functional>
#include <string>

namespace Kiln {

using DrawnTextObserver = std::function<void(const std::wstring& text)>;

// An empty observer stops the telling.
void SetDrawnTextObserver(DrawnTextObserver observer);
void NoteDrawnText(const std::wstring& text);

} // namespace Kiln
