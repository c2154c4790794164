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
        orvel::io::OFStream out(temporary.c_str(), 18, 13);
        body(out);
        // Closing flushes; a failure here throws through the mask.
        out.close();
        if (!out.good())
            return fail("the file cannot be written");
    } catch (const std::exception& e) {
        return fail(e.what());
    }
    // The bytes reach the disk before the name does, so a crash right after
    // the rename cannot leave an empty file in place of the old one.
    HANDLE file = CreateFileA(temporary.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                              nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return fail("the written file cannot be reopened");
    const BOOL flushed = FlushFileBuffers(file);
    CloseHandle(file);
    if (!flushed)
        return fail("the file cannot be flushed");
    if (!MoveFileExA(temporary.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return fail("the new file cannot replace the old one");
    return true;
}

} // namespace orvel::kiln_game::logic
