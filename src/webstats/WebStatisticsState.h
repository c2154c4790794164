#pragma once
// The statistics state file: what survives between runs (the user id, the
// total play time, the session count, the events not yet sent and every
// one-time event). After the object stream header it holds the block
// "ws_version" (version 0): the queue (count, then each text), the one-time
// events (count, then each text), the user id, the total seconds (8 bytes)
// and the session count (4 bytes).

#include <cstdint>
#include <list>
#include <set>
#include <string>

namespace orvel::io {
class IStream;
class OStream;
} // namespace orvel::io

struct WebStatisticsState
{
    std::list<std::string> queue;
    std::set<std::string> once;
    std::string user_id;
    std::int64_t total = 0;
    std::int32_t session = 0;
};

// Reads the block that follows the stream header. A short or damaged block
// throws orvel::io::Failure, a newer one orvel::io::IOVersionException,
// whatever the stream's exception mask; `state` is then left partly filled.
// Stored counts are not trusted: entries are read one by one as they come.
void read_state(orvel::io::IStream& stream, WebStatisticsState& state);
void write_state(orvel::io::OStream& stream, const WebStatisticsState& state);

// The whole file. Reading throws orvel::Exception naming the file for a file
// that cannot be opened or read; writing goes to `path` + ".tmp" first and
// replaces the file only once that is complete, so a failed save keeps the
// previous state. Writing answers false on failure and never throws.
void read_state_file(const std::string& path, WebStatisticsState& state);
bool write_state_file(const std::string& path, const WebStatisticsState& state);
