#pragma once
// The pack-archive format shared by the reader (paklib::PakInterface) and the
// archive writer in tools/pak. Every byte of an archive is stored XOR-ed with
// one key byte; the values below are the plain ones. Integers are
// little-endian.
//
//   0  u32  magic 0xBAC04AC0
//   4  u32  version 0
//   8  directory records: u8 flags (bit 7 ends the directory and nothing else
//      of the record follows), u8 name length, the name (relative, "\\"
//      separated, no terminator), i32 size, u64 FILETIME
//   D  the entries' data in directory order, no padding
//
// The key is a setting, not a secret: it only keeps the data from being read
// as plain files. Reader and writer take it as a parameter and default to
// default_scramble_key.

#include <cstdint>

namespace paklib {

constexpr uint32_t pak_magic = 0xBAC04AC0u;
constexpr uint32_t pak_version = 0;
constexpr uint8_t pak_end_of_directory = 0x80;
constexpr uint8_t default_scramble_key = 0xA7;
constexpr int pak_max_name_length = 255;

} // namespace paklib
