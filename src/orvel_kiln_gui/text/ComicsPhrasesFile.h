#pragma once
// The phrases file of a comics animation: the speech texts that appear over
// it and the sections of its timeline that loop, stored next to the
// animation as "<name>_phrases.bin". It is an object stream (header and
// flags word), then: version (int32, 0), phrase count, phrase records, loop
// count, loop records. Phrase record: version 0, name, position x, y,
// dimensions width, height, line alignment, horizontal and vertical
// rectangle alignment, font name, colour text, characters per step,
// seconds per step (float), start and end time (floats). Loop record:
// version 0, start, end. Strings are an int32 length and that many bytes.

#include <string>
#include <vector>

#include <boost/shared_ptr.hpp>

#include "orvel/Math2D.h"

namespace orvel::io {
class IStream;
class OStream;
} // namespace orvel::io

namespace orvel::kiln {

struct ComicsPhrase
{
    std::string name; // element path of the phrase's text in the language text store
    float start_time = 0;
    float end_time = 0;
    std::string font_name; // empty: the control's default font
    std::string color;     // colour text
    int chars_per_step = 0;
    float seconds_per_step = 0;
    int line_align = 0;
    int rect_align_hor = 0;
    int rect_align_ver = 0;
    orvel::math::Point2<int> position;
    orvel::math::Dimensions2<int> dimensions;
};

struct ComicsLoop
{
    float start = 0;
    float end = 0;
};

using ComicsPhrases = std::vector<boost::shared_ptr<ComicsPhrase>>;
using ComicsLoops = std::vector<boost::shared_ptr<ComicsLoop>>;

// "intro.a3d" gives "intro_phrases.bin", "a.b.a3d" "a.b_phrases.bin"; a path
// without "." has no phrases file (empty result).
std::string phrases_file_name(const std::string& animation_path);

// Reads the records after the stream header. Throws a runtime error naming
// what is wrong when the stream fails or holds an impossible count; the
// lists are replaced only after a whole, sound read.
void read_comics_phrases(io::IStream& in, ComicsPhrases& phrases, ComicsLoops& loops);
void write_comics_phrases(io::OStream& out, const ComicsPhrases& phrases, const ComicsLoops& loops);

// Reads a phrases file (through the pack archive when one is installed).
// False when no file exists; throws a runtime error naming the file when it
// exists but cannot be opened or read.
bool load_comics_phrases(const std::string& path, ComicsPhrases& phrases, ComicsLoops& loops);
// Writes to a temporary file beside the target, flushes and closes it and
// renames it over the target, so a failed save leaves the old file whole.
// Throws a runtime error naming the file on failure.
void save_comics_phrases(const std::string& path, const ComicsPhrases& phrases, const ComicsLoops& loops);

} // namespace orvel::kiln
