#include "game/logic/StreamFiles.h"

#include "orvel/FStream.h"
#include "orvel/Folders.h"
#include "orvel/Paths.h"
#include "windows.h"

#include <exception>

namespace orvel::kiln_game::logic {

bool write_stream_file(const std::string& path, const boost::function<void(orvel::io::OStream&)>& body,
                       std::string* error)
{
    const std::string temporary = path + ".tmp";
    auto fail = [&](const std::string& why) {
        orvel::delete_file(temporary.c_str());
        if (error)
            *error = path + ": " + why;
        return false;
    };
    try {
        if (!orvel::create_directories(path))
            return fail("its folder cannot be created");
        // The whole stream is gathered in memory and leaves in one write.
        orvel::io::OFStream out;
        out.begin_gathering();
        out.open(temporary.c_str(), 18, 13);
        body(out);
        // The bytes reach the disk before the name does, so a crash right
        // after the rename cannot leave an empty file in place of the old
        // one. A failure here or in closing throws through the mask.
        out.flush_to_disk();
        out.close();
        if (!out.good())
            return fail("the file cannot be written");
    } catch (const std::exception& e) {
        return fail(e.what());
    }
    if (!MoveFileExA(temporary.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return fail("the new file cannot replace the old one");
    return true;
}

} // namespace orvel::kiln_game::logic
