#pragma once
// Builds cut-scene phrase files: little-endian, no header, a reserved int32,
// the phrase count and records, the loop count and records (see the cut-scene
// control's reader). Strings are an int32 length and the bytes; an empty
// string is written with length 0.
//
// The text description has one record a line; blank lines and lines
// starting with '#' are skipped, "-" stands for an empty string:
//   phrase <name> <x> <y> <width> <height> <align> <rect_hor> <rect_ver>
//          <font> <color> <chars_per_time> <time_appear> <start> <end>
//   loop <start> <end>

#include <istream>
#include <string>
#include <vector>

namespace phraseswriter {

struct Phrase
{
    std::string name;
    int x = 0, y = 0, width = 0, height = 0;
    int align = 0, rect_hor = 0, rect_ver = 0;
    std::string font;
    std::string color;
    int chars_per_time = 0;
    float time_appear = 0, start = 0, end = 0;
};

struct Loop
{
    float start = 0, end = 0;
};

struct PhraseFile
{
    std::vector<Phrase> phrases;
    std::vector<Loop> loops;
};

std::string phrase_file_bytes(const PhraseFile& file);
// Throws std::runtime_error naming the line of the first bad record.
PhraseFile parse_description(std::istream& in);
// Writes a temporary file beside the target and renames it over the target;
// throws std::runtime_error naming the file on failure.
void write_file(const std::string& path, const std::string& bytes);

} // namespace phraseswriter
