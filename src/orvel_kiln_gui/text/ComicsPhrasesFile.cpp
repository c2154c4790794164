/*
 * Converts phrases and loops to and from a binary stream, and loads and saves that stream as a
 * file. The reader and the writer handle the same fields in the same order with no tags between
 * them, so a change to one needs the same change in the other. Errors surface as runtime errors:
 * the stream reader says what it was reading, and the load function adds the path. Saving goes
 * through a temporary file that takes the target's place only once it is complete.
 */
#include "orvel_kiln_gui/text/ComicsPhrasesFile.h"
#include "win/files.h"

#include <cstdio>
#include <filesystem>

#include "kiln/base/PakFile.h"
#include "orvel/ExceptionHook.h"
#include "orvel/FStream.h"
#include "orvel/IStream.h"
#include "orvel/OStream.h"
#include "orvel_kiln/PakStream.h"

namespace orvel::kiln {

namespace {

[[noreturn]] void fail(const std::string& message)
{
    orvel::throw_runtime_error(ORVEL_HERE, message.c_str());
}

// Called after a group of reads rather than after each one, so a single test covers all the fields
// read since the last.
void check(io::IStream& in, const char* what)
{
    if (!in.good())
        fail(std::string("Phrases stream ended or failed while reading ") + what);
}

// Counts come from the file: a negative one is refused, and the lists grow
// only as records actually arrive, so a huge count cannot reserve memory.
int32_t read_count(io::IStream& in, const char* what)
{
    const int32_t count = in.read_int();
    // The stream is tested before the sign, so a file that ends early is reported as such and not
    // as a bad count.
    check(in, what);
    if (count < 0)
        fail(std::string("Phrases file holds a negative ") + what + " (" + std::to_string(count) + ")");
    return count;
}

} // namespace

std::string phrases_file_name(const std::string& animation_path)
{
    const std::size_t dot = animation_path.rfind('.');
    if (dot == std::string::npos)
        return std::string();
    return animation_path.substr(0, dot) + "_phrases.bin";
}

void read_comics_phrases(io::IStream& in, ComicsPhrases& phrases, ComicsLoops& loops)
{
    ComicsPhrases read_phrases;
    ComicsLoops read_loops;
    // The value is dropped, but it must still be read to bring the stream to the phrase count.
    in.read_int(); // file version, not used
    check(in, "the file version");
    const int32_t phrase_count = read_count(in, "phrase count");
    for (int32_t i = 0; i < phrase_count; ++i) {
        boost::shared_ptr<ComicsPhrase> phrase(new ComicsPhrase());
        in.read_int(); // record version, not used
        in.read_string(phrase->name);
        // From here the stream order differs from the member order of ComicsPhrase: the times come
        // last in the stream but near the top of the struct.
        phrase->position.x = in.read_int();
        phrase->position.y = in.read_int();
        phrase->dimensions.width = in.read_int();
        phrase->dimensions.height = in.read_int();
        phrase->line_align = in.read_int();
        phrase->rect_align_hor = in.read_int();
        phrase->rect_align_ver = in.read_int();
        in.read_string(phrase->font_name);
        in.read_string(phrase->color);
        phrase->chars_per_step = in.read_int();
        in.read_float(phrase->seconds_per_step);
        in.read_float(phrase->start_time);
        in.read_float(phrase->end_time);
        // Tested before the record is stored. If the count says 3 and the data ends after 2
        // records, the third pass throws here and no half-filled phrase is kept.
        check(in, "a phrase record");
        read_phrases.push_back(phrase);
    }
    const int32_t loop_count = read_count(in, "loop count");
    for (int32_t i = 0; i < loop_count; ++i) {
        boost::shared_ptr<ComicsLoop> loop(new ComicsLoop());
        in.read_int(); // record version, not used
        in.read_float(loop->start);
        in.read_float(loop->end);
        check(in, "a loop record");
        read_loops.push_back(loop);
    }
    // Swapping vectors does not throw, so both lists change together. The caller's former records
    // leave with the locals.
    phrases.swap(read_phrases);
    loops.swap(read_loops);
}

void write_comics_phrases(io::OStream& out, const ComicsPhrases& phrases, const ComicsLoops& loops)
{
    // This is the version that read_comics_phrases reads and drops; each record below starts with
    // one of its own.
    out.write_int(0);
    out.write_int(int32_t(phrases.size()));
    // Each pointer is dereferenced without a test, so neither list may hold a null entry.
    for (const auto& phrase : phrases) {
        out.write_int(0);
        out.write_string(phrase->name);
        out.write_int(phrase->position.x);
        out.write_int(phrase->position.y);
        out.write_int(phrase->dimensions.width);
        out.write_int(phrase->dimensions.height);
        out.write_int(phrase->line_align);
        out.write_int(phrase->rect_align_hor);
        out.write_int(phrase->rect_align_ver);
        out.write_string(phrase->font_name);
        out.write_string(phrase->color);
        out.write_int(phrase->chars_per_step);
        out.write_float(phrase->seconds_per_step);
        out.write_float(phrase->start_time);
        out.write_float(phrase->end_time);
    }
    out.write_int(int32_t(loops.size()));
    for (const auto& loop : loops) {
        out.write_int(0);
        out.write_float(loop->start);
        out.write_float(loop->end);
    }
}

bool load_comics_phrases(const std::string& path, ComicsPhrases& phrases, ComicsLoops& loops)
{
    // The empty path that phrases_file_name returns for a name without a dot counts as no file, so
    // its result can be passed straight in.
    if (path.empty() || !Kiln::pak_file_exists(path.c_str()))
        return false;
    PakIFStream in(path.c_str());
    if (!in.is_open())
        fail("Cannot open phrases file " + path);
    try {
        read_comics_phrases(in, phrases, loops);
    } catch (const std::exception& error) {
        fail("Cannot read phrases file " + path + ": " + error.what());
    }
    return true;
}

void save_comics_phrases(const std::string& path, const ComicsPhrases& phrases, const ComicsLoops& loops)
{
    // Staying in the target's folder keeps the rename within one directory, so no data has to be
    // copied.
    const std::string temporary = path + ".tmp";
    try {
        {
            // Mask 13: a failed open, write or close raises at once.
            io::OFStream out(temporary.c_str(), 18, 13);
            write_comics_phrases(out, phrases, loops);
            // Closing before the test lets an error that shows up only at close stop the save
            // while the target is still untouched. The inner block also ends the stream's life
            // before the rename, since Windows can refuse to rename an open file.
            out.close();
            if (!out.good())
                fail("Cannot write phrases file " + temporary);
        }
        std::error_code error;
        std::filesystem::rename(platform::native_path(temporary.c_str()), platform::native_path(path.c_str()), error);
        if (error)
            fail("Cannot replace phrases file " + path + ": " + error.message());
    } catch (...) {
        // The stream is already destroyed when this handler runs, so the file can be removed. A
        // removal error goes into a separate code, which lets the original exception leave.
        std::error_code ignored;
        std::filesystem::remove(platform::native_path(temporary.c_str()), ignored);
        throw;
    }
}

} // namespace orvel::kiln
