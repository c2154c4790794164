#pragma once
// The bytes of a pack archive holding the given entries (name as stored,
// contents), laid out and scrambled as the packing tool writes them, for
// tests that read archives without running the tool.

#include "kiln/base/PakFormat.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace pak_test {

inline void put32(std::string& out, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

inline std::string archive(const std::vector<std::pair<std::string, std::string>>& entries)
{
    std::string plain;
    put32(plain, paklib::pak_magic);
    put32(plain, paklib::pak_version);
    for (const auto& [name, data] : entries) {
        plain += '\0';
        plain += static_cast<char>(name.size());
        plain += name;
        put32(plain, static_cast<std::uint32_t>(data.size()));
        put32(plain, 0);
        put32(plain, 0);
    }
    plain += static_cast<char>(paklib::pak_end_of_directory);
    for (const auto& entry : entries)
        plain += entry.second;
    for (char& c : plain)
        c = static_cast<char>(c ^ paklib::default_scramble_key);
    return plain;
}

} // namespace pak_test
