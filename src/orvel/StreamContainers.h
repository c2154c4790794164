#pragma once
// The common string containers in the stream encodings: a signed 32-bit
// count, then the elements. The readers empty the container first and stop
// at the first failure; the vector reader accepts the count escape -2.

#include <map>
#include <set>
#include <string>
#include <vector>

namespace orvel::io {

class IStream;
class OStream;

void write_strings(OStream& stream, const std::vector<std::string>& strings);
void read_strings(IStream& stream, std::vector<std::string>& strings);

void write_string_set(OStream& stream, const std::set<std::string>& strings);
void read_string_set(IStream& stream, std::set<std::string>& strings);

void write_string_map(OStream& stream, const std::map<std::string, std::string>& strings);
void read_string_map(IStream& stream, std::map<std::string, std::string>& strings);

} // namespace orvel::io
