#pragma once
// Function names from the symbol tables of the loaded modules' files.

#include <cstdint>
#include <string>

namespace platform {

// The function that contains address, by the symbol table of its module's
// file: its decorated name and the distance from its start. False when the
// file has no table or no function there.
bool file_symbol_of(uint64_t address, std::string& name, uint64_t& displacement);

} // namespace platform
