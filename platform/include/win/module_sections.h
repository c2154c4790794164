#pragma once
// Where a code address lies in the program's loaded modules, for crash
// reports that name an address by module, section and offset so that it can
// be looked up in the link map. Windows counts the sections of a module's
// image; here the sections are the module's loadable segments, counted from 1
// in the order of its program headers.

#include <string>

#include "win/types.h"

namespace platform {

// The module that holds address: its file name (ANSI), the segment number and
// the offset of the address into that segment. False when no loaded module
// holds the address.
bool module_section_of(const void* address, std::string& module_name, DWORD& section, DWORD& offset);

} // namespace platform
