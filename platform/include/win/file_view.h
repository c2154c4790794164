#pragma once
// Read-only views of whole files, as a file mapping with a mapped view gives
// them on Windows. The view stays valid until it is released, even when the
// file is renamed over or deleted meanwhile (not when it is cut short in
// place: the game never writes its archives while it runs).

#include <cstddef>

namespace platform {

struct FileView
{
    const unsigned char* data = nullptr;
    size_t size = 0;
};

// Maps the file an ANSI name denotes (either separator, any case). False when
// it cannot be opened or mapped; an empty file gives a view of size 0.
bool map_file_view(const char* ansi_name, FileView& view);
void unmap_file_view(FileView& view);

} // namespace platform
