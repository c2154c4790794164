#pragma once
// Which system the program runs on, asked once and cached. A failed query is
// not cached: the next call asks again.

namespace Kiln {

bool IsWindows9x();
bool IsWindowsVistaOrLater();

} // namespace Kiln
