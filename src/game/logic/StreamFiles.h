#pragma once
// Object-stream files that hold the player's data (profiles, the profile
// list, saved games). Writing never loses the previous file: the stream goes
// to a temporary file in the target's folder (nameless where the file system
// allows, else "<path>.tmp"), is flushed to the disk, and only then renamed
// over the target; on any failure the temporary file is removed and the
// target is left as it was. A target that already holds the very bytes is
// not written again (nor synced). A file that cannot be read is moved aside as
// "<path>.bad" (a later one as "<path>.2.bad" and so on) before anything may
// write over it. Main thread only.

#include "orvel_kiln/KeptFiles.h"

#include <boost/function.hpp>

#include <string>

namespace orvel::io {
class OStream;
}

namespace orvel::kiln_game::logic {

// Creates the missing folders, writes the stream header and `body`, and
// replaces the file. False (with the reason in `error` when given) when any
// step failed, `body` throwing included; `cause` then hears the system's
// own words for it ("There is not enough space on the disk."), or the
// failed step where the system said nothing.
bool write_stream_file(const std::string& path, const boost::function<void(orvel::io::OStream&)>& body,
                       std::string* error = nullptr, std::string* cause = nullptr);

// The damaged copies' names, and the copy of a damaged file that stays in
// place, are shared with the settings files below the game.
using orvel::kiln::copy_damaged_file;
using orvel::kiln::kept_file_name;
using orvel::kiln::max_kept_files;

// Moves a file that cannot be read to the first free kept name (an older
// copy is never replaced: it may hold the longer game), so that what is
// written next never takes its place; `kept` hears the name. True when it
// was moved; false when there was no file, while a recorded demo plays back
// (the run read the recorded bytes, not the player's file: nothing is
// moved), or when it could not be moved, which alone sets `error`.
bool keep_damaged_file(const std::string& path, std::string* error = nullptr, std::string* kept = nullptr);

} // namespace orvel::kiln_game::logic
