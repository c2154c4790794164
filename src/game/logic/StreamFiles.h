#pragma once
// Object-stream files that hold the player's data (profiles, the profile
// list, saved games). Writing never loses the previous file: the stream goes
// to a temporary file in the target's folder (nameless where the file system
// allows, else "<path>.tmp"), is flushed to the disk, and only then renamed
// over the target; on any failure the temporary file is removed and the
// target is left as it was. A target that already holds the very bytes is
// not written again (nor synced). A file that cannot be read is moved aside as
// "<path>.bad" before anything may write over it. Main thread only.

#include <boost/function.hpp>

#include <string>

namespace orvel::io {
class OStream;
}

namespace orvel::kiln_game::logic {

// Creates the missing folders, writes the stream header and `body`, and
// replaces the file. False (with the reason in `error` when given) when any
// step failed, `body` throwing included.
bool write_stream_file(const std::string& path, const boost::function<void(orvel::io::OStream&)>& body,
                       std::string* error = nullptr);

// Moves a file that cannot be read to "<path>.bad" (replacing an older
// copy), so that what is written next never takes its place. True when it
// was moved; false when there was no file, while a recorded demo plays back
// (the run read the recorded bytes, not the player's file: nothing is
// moved), or when it could not be moved, which alone sets `error`.
bool keep_damaged_file(const std::string& path, std::string* error = nullptr);

} // namespace orvel::kiln_game::logic
