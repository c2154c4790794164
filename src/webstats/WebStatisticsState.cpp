/*
 * Converts a WebStatisticsState to its stored form and back. Loading opens the file, reads the
 * fields in sequence and checks the stream as it goes, so that damage ends in an exception that
 * names the path. Saving fills a temporary file and then moves it over the old one. The reader and
 * the writer must keep the same field order.
 */
#include "webstats/WebStatisticsState.h"

#include "orvel/Exception.h"
#include "orvel/ExceptionHook.h"
#include "orvel/FStream.h"
#include "orvel/Folders.h"
#include "orvel/Object.h"
#include "orvel/Paths.h"
#include "windows.h"

#include <functional>

namespace {

const char version_block[] = "ws_version";
constexpr std::int32_t state_version = 0;

[[noreturn]] void fail(const std::string& text)
{
    orvel::raise(ORVEL_HERE, orvel::io::Failure(text.c_str()));
}

// Runs after reads and before their values are used, so a stream whose mask does not throw is
// still stopped here.
void check(orvel::io::IStream& stream, const char* what)
{
    if (!stream.good())
        fail(std::string("The statistics state ends early or is damaged (") + what + ").");
}

// A zero or negative count takes no texts; a count that is too large ends at the first failed
// check.
void read_texts(orvel::io::IStream& stream, const char* what, bool escape,
                const std::function<void(std::string&&)>& take)
{
    const std::int32_t count = stream.read_count(escape);
    check(stream, what);
    for (std::int32_t i = 0; i < count; ++i) {
        std::string text;
        stream.read_string(text);
        check(stream, what);
        take(std::move(text));
    }
}

} // namespace

void read_state(orvel::io::IStream& stream, WebStatisticsState& state)
{
    orvel::io::read_version(stream, version_block, state_version);
    check(stream, "version");
    state.queue.clear();
    read_texts(stream, "queue", true, [&](std::string&& text) { state.queue.push_back(std::move(text)); });
    state.once.clear();
    // The set merges duplicate texts.
    read_texts(stream, "one-time events", false,
               [&](std::string&& text) { state.once.insert(std::move(text)); });
    stream.read_string(state.user_id);
    stream.read_raw64(state.total);
    stream.read_raw32(state.session);
    check(stream, "counters");
    // The counters only grow from zero; a negative one was never written by us.
    if (state.total < 0 || state.session < 0)
        fail("The statistics state holds a negative play time or session count.");
}

void write_state(orvel::io::OStream& stream, const WebStatisticsState& state)
{
    stream.write_raw32(state_version);
    stream.write_count(state.queue.size());
    for (const std::string& text : state.queue)
        stream.write_string(text);
    stream.write_count(state.once.size());
    for (const std::string& text : state.once)
        stream.write_string(text);
    stream.write_string(state.user_id);
    stream.write_raw64(state.total);
    stream.write_raw32(state.session);
}

void read_state_file(const std::string& path, WebStatisticsState& state)
{
    // Mask 13: a file that cannot be opened, or a short or failed read, throws.
    orvel::io::IFStream in(path.c_str(), 1, 13);
    // The open stands outside this try; any orvel::Exception caught here leaves as a Failure,
    // whatever its own type was.
    try {
        read_state(in, state);
    } catch (const orvel::Exception& e) {
        fail(path + ": " + e.what());
    }
}

bool write_state_file(const std::string& path, const WebStatisticsState& state)
{
    const std::string temporary = path + ".tmp";
    try {
        orvel::create_directories(path);
        orvel::io::OFStream out(temporary.c_str(), 18, 13);
        write_state(out, state);
        // Closed inside the try, so an exception from closing also counts as a failed save, and
        // before the move, which needs the file released.
        out.close();
    } catch (const std::exception&) {
        // Unwinding has already destroyed the stream, so the file is closed before it is deleted.
        orvel::delete_file(temporary.c_str());
        return false;
    }
    if (!MoveFileExA(temporary.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_COPY_ALLOWED)) {
        orvel::delete_file(temporary.c_str());
        return false;
    }
    return true;
}
