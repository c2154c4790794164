/*
 * Turns a phrase file into lists of phrases and loops, or refuses it whole. load_phrase_file
 * fetches the bytes and read_phrase_bytes decodes them through a Cursor, a bounds-checked reader
 * that keeps its first error and from then on yields zeros and empty strings. The decoder can
 * therefore read field after field without testing each one, and looks for an error between
 * records and at the end. Results grow in local lists and reach the caller's only after the last
 * check.
 */
#include "ash_hollow/screens/cutscene/PhraseFileReader.h"

#include "kiln/base/PakFile.h"
#include "orvel/LogChannel.h"
#include "orvel/Stream.h"

#include <boost/make_shared.hpp>

#include <cstdint>
#include <cstring>

namespace orvel::kiln_game::ash_hollow {

namespace {

orvel::LogChannel phrases_log("AshHollow.CutScene", orvel::LogChannel::info, 0);

// The least bytes a record takes: its fixed fields and empty strings.
constexpr std::size_t phrase_record_size = 4 + 4 + 8 + 8 + 12 + 4 + 4 + 4 + 12;
// One ignored int32 and two floats.
constexpr std::size_t loop_record_size = 12;
// Bigger files are not phrase files; they are refused before being read.
constexpr std::int32_t largest_file = 16 * 1024 * 1024;

// Holds a view and no copy, so the bytes must outlive it. at_ moves only after a length check and
// never passes the end, which keeps the unsigned subtraction in left() from wrapping.
class Cursor
{
public:
    explicit Cursor(std::string_view bytes) : bytes_(bytes) {}

    std::size_t left() const { return bytes_.size() - at_; }
    bool failed() const { return !error_.empty(); }
    const std::string& error() const { return error_; }

    // The header is its text and four more bytes. The comparison is made at the start of the data,
    // not at at_, so this has to be the first call. Without a header nothing is skipped.
    void skip_header()
    {
        const std::size_t size = io::Stream::header_text_size;
        if (left() >= size + 4 && std::memcmp(bytes_.data(), io::Stream::header_text, size) == 0)
            at_ += size + 4;
    }

    std::uint32_t raw(const char* what)
    {
        if (failed())
            return 0;
        if (left() < 4) {
            fail(std::string("ends inside ") + what);
            return 0;
        }
        std::uint32_t value = 0;
        // Goes from the highest byte down, so the result does not depend on the machine's byte
        // order: 10 27 00 00 becomes 0x2710, which is 10000.
        for (int i = 3; i >= 0; --i)
            value = (value << 8) | static_cast<unsigned char>(bytes_[at_ + i]);
        at_ += 4;
        return value;
    }

    std::int32_t int32(const char* what) { return static_cast<std::int32_t>(raw(what)); }

    float real(const char* what)
    {
        const std::uint32_t bits = raw(what);
        float value = 0;
        // Copies the bits rather than converting the number: 0x3F800000 becomes 1.0.
        std::memcpy(&value, &bits, 4);
        return value;
    }

    // A length of -1 means an empty string with no bytes after it, as zero does. Any other
    // negative length, or one beyond the bytes left, is refused before the string is allocated.
    std::string text(const char* what)
    {
        const std::int32_t length = int32(what);
        if (failed() || length == -1)
            return {};
        if (length < 0 || static_cast<std::size_t>(length) > left()) {
            fail(std::string("has an impossible length of ") + what + " (" + std::to_string(length) + ")");
            return {};
        }
        std::string out(bytes_.substr(at_, static_cast<std::size_t>(length)));
        at_ += static_cast<std::size_t>(length);
        return out;
    }

    // A count whose records could not fit in the bytes left is refused.
    std::int32_t count(const char* what, std::size_t record_size)
    {
        const std::int32_t value = int32(what);
        // Dividing avoids the overflow a product could have. A phrase takes at least 60 bytes, so
        // 100 phrases pass with 6000 bytes left, while 5999 allow 99 and are refused.
        if (!failed() && (value < 0 || static_cast<std::size_t>(value) > left() / record_size))
            fail(std::string("has an impossible ") + what + " (" + std::to_string(value) + ")");
        return failed() ? 0 : value;
    }

    void fail(const std::string& error)
    {
        // Later errors only follow from the first, so that one is kept. Six bytes without a header
        // give "ends inside phrase count at byte 4".
        if (error_.empty())
            error_ = error + " at byte " + std::to_string(at_);
    }

private:
    std::string_view bytes_;
    std::size_t at_ = 0;
    std::string error_;
};

} // namespace

// The order of the reads is the file's layout and must not change. Empty input fails at the
// reserved word; bytes after the last loop are not looked at.
bool read_phrase_bytes(std::string_view bytes, orvel::kiln::ComicsPhrases& phrases,
                       orvel::kiln::ComicsLoops& loops, std::string& error)
{
    Cursor in(bytes);
    in.skip_header();
    in.int32("the reserved word");
    orvel::kiln::ComicsPhrases read_phrases;
    const std::int32_t phrase_count = in.count("phrase count", phrase_record_size);
    read_phrases.reserve(static_cast<std::size_t>(phrase_count));
    for (std::int32_t i = 0; i < phrase_count && !in.failed(); ++i) {
        auto phrase = boost::make_shared<orvel::kiln::ComicsPhrase>();
        // Read only to move past it; the value is dropped.
        in.int32("a phrase");
        phrase->name = in.text("a phrase name");
        phrase->position.x = in.int32("a phrase position");
        phrase->position.y = in.int32("a phrase position");
        phrase->dimensions.width = in.int32("a phrase size");
        phrase->dimensions.height = in.int32("a phrase size");
        phrase->line_align = in.int32("a phrase alignment");
        phrase->rect_align_hor = in.int32("a phrase alignment");
        phrase->rect_align_ver = in.int32("a phrase alignment");
        phrase->font_name = in.text("a font name");
        phrase->color = in.text("a colour");
        phrase->chars_per_step = in.int32("a typing step");
        phrase->seconds_per_step = in.real("a typing time");
        phrase->start_time = in.real("a start time");
        phrase->end_time = in.real("an end time");
        read_phrases.push_back(phrase);
    }
    orvel::kiln::ComicsLoops read_loops;
    const std::int32_t loop_count = in.count("loop count", loop_record_size);
    read_loops.reserve(static_cast<std::size_t>(loop_count));
    for (std::int32_t i = 0; i < loop_count && !in.failed(); ++i) {
        auto loop = boost::make_shared<orvel::kiln::ComicsLoop>();
        in.int32("a loop");
        loop->start = in.real("a loop start");
        loop->end = in.real("a loop end");
        read_loops.push_back(loop);
    }
    // A record cut short may already stand in the local lists; returning here discards it with
    // them.
    if (in.failed()) {
        error = in.error();
        return false;
    }
    phrases.swap(read_phrases);
    loops.swap(read_loops);
    return true;
}

PhraseFileResult load_phrase_file(const std::string& path, orvel::kiln::ComicsPhrases& phrases,
                                  orvel::kiln::ComicsLoops& loops)
{
    if (path.empty() || !Kiln::pak_file_exists(path.c_str()))
        return PhraseFileResult::missing;
    std::string error;
    std::string bytes;
    if (Kiln::PakFileHandle* file = Kiln::pak_file_open(path.c_str(), "rb")) {
        // The size is found by seeking to the end, so the position must be set back before the
        // read.
        Kiln::pak_file_seek(file, 0, SEEK_END);
        const std::int32_t size = Kiln::pak_file_tell(file);
        Kiln::pak_file_seek(file, 0, SEEK_SET);
        // Tested while still signed: a negative size cast to size_t would become a huge one.
        if (size < 0 || size > largest_file)
            error = "has an impossible size (" + std::to_string(size) + ")";
        else {
            bytes.resize(static_cast<std::size_t>(size));
            // Items are one byte each, so the result is a byte count and a short read is an error.
            // An empty file skips the read and is refused by the decoder.
            if (size > 0 && Kiln::pak_file_read(bytes.data(), 1, size, file) != size)
                error = "cannot be read";
        }
        Kiln::pak_file_close(file);
    } else
        error = "cannot be opened";
    // The decoder runs only when the bytes were read in full, and otherwise the earlier error is
    // the one logged.
    if (error.empty() && read_phrase_bytes(bytes, phrases, loops, error))
        return PhraseFileResult::loaded;
    if (LogMessage m = phrases_log.message(); m.stream)
        *m.stream << "The phrase file " << path << " " << error << ": the cut-scene plays without phrases"
                  << std::endl;
    return PhraseFileResult::damaged;
}

} // namespace orvel::kiln_game::ash_hollow
