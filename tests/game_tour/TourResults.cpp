/*
 * Turns the files a run left under its profile into text lines that can be compared between runs.
 * For each of three file names, read_tour_results searches the whole profile tree and hands every
 * match to that name's reader, which appends to one shared list. Lines carry the path relative to
 * the profile, and a file that cannot be parsed becomes a line instead of ending the report.
 */
#include "TourResults.h"

#include "game/logic/HighScoreTable.h"
#include "game/logic/LastGameInfo.h"
#include "kiln/base/StringFunctions.h"
#include "orvel_kiln/DemoStream.h"

#include <algorithm>
#include <cstdint>
#include <exception>

namespace game_tour {

namespace {

namespace fs = std::filesystem;
using namespace orvel::kiln_game::sun_vale;

// Stream states that the summary and high-score readers ask to have thrown as exceptions, so that
// a bad read ends in their catch blocks.
constexpr std::uint32_t read_failures = orvel::io::Stream::no_buffer | orvel::io::Stream::failed;

std::string narrow(const std::wstring& text)
{
    return Kiln::NarrowString(text);
}

// The files below the profile with this name, in path order (one profile
// folder per player).
std::vector<fs::path> files_named(const fs::path& profile, const std::string& name)
{
    std::vector<fs::path> found;
    std::error_code error;
    // With the error code, a profile that cannot be opened gives an empty result, and an error
    // midway ends the walk with the files found so far.
    for (fs::recursive_directory_iterator it(profile, error), end; !error && it != end; it.increment(error))
        if (it->is_regular_file() && it->path().filename() == name)
            found.push_back(it->path());
    // Directory iteration has no specified order; without the sort, equal profiles could give
    // their lines in different orders.
    std::sort(found.begin(), found.end());
    return found;
}

// Works on the text of the paths alone: /tmp/a/p1/game.sav under /tmp/a gives "p1/game.sav", so
// runs in different folders still compare equal.
std::string profile_relative(const fs::path& path, const fs::path& profile)
{
    return path.lexically_relative(profile).generic_string();
}

void summary_lines(const fs::path& path, const fs::path& profile, std::vector<std::string>& lines)
{
    const std::string where = "summary " + profile_relative(path, profile) + ": ";
    orvel::kiln::DemoIFStream in(path.string().c_str());
    LastGameInfo info;
    try {
        // Inside the try, so that a throw from this call is reported too.
        in.set_exceptions(read_failures);
        info.read(in, nullptr);
    } catch (const std::exception& error) {
        lines.push_back(where + "unreadable: " + error.what());
        // Leaves before the field lines, since info may be only partly filled.
        return;
    }
    lines.push_back(where + "valid " + std::to_string(info.valid));
    lines.push_back(where + "hero " + narrow(info.hero_name) + ", set " + info.image_set + ", faculty " + info.faculty);
    lines.push_back(where + "days " + std::to_string(info.days) + ", points " + std::to_string(info.points) +
                    ", mode " + std::to_string(info.game_mode));
    lines.push_back(where + "job " + info.job_name + ", wage " + std::to_string(info.wage));
    for (const LastGameInfo::Character& character : info.characters)
        lines.push_back(where + "rival " + narrow(character.name) + " " + std::to_string(character.value));
}

void saved_game_lines(const fs::path& path, const fs::path& profile, std::vector<std::string>& lines)
{
    // Its size only: a building visit leaves a timer in it whose last digits
    // follow how long the building's resources took to load, so its bytes
    // differ between runs.
    std::error_code error;
    lines.push_back("game " + profile_relative(path, profile) + ": " + std::to_string(fs::file_size(path, error)) +
                    " bytes");
}

void high_score_lines(const fs::path& path, const fs::path& profile, std::vector<std::string>& lines)
{
    const std::string where = "high scores " + profile_relative(path, profile) + ": ";
    orvel::kiln::DemoIFStream in(path.string().c_str());
    std::vector<HighScoreRecord> records;
    bool read = false;
    try {
        in.set_exceptions(read_failures);
        read = read_high_score_records(in, records);
    } catch (const std::exception& error) {
        lines.push_back(where + "unreadable: " + error.what());
    }
    // Also reached after an exception, which leaves read false: such a file gets both lines, and
    // whatever records holds by then is still listed below.
    if (!read)
        lines.push_back(where + "damaged count");
    for (size_t i = 0; i < records.size(); ++i) {
        const HighScoreRecord& record = records[i];
        lines.push_back(where + std::to_string(i + 1) + ". " + narrow(record.name) + ", days " +
                        std::to_string(record.days) + ", points " + std::to_string(record.points) + ", mode " +
                        std::to_string(record.game_mode));
    }
}

} // namespace

std::vector<std::string> read_tour_results(const fs::path& profile)
{
    std::vector<std::string> lines;
    // A name without a match gets its own line, so an absent file shows up as a difference.
    const auto each = [&](const std::string& name, auto reader) {
        const std::vector<fs::path> found = files_named(profile, name);
        if (found.empty())
            lines.push_back("no " + name);
        for (const fs::path& path : found)
            reader(path, profile, lines);
    };
    // The order of these calls fixes the order of the lines.
    each("last_game_info.sav", summary_lines);
    each("game.sav", saved_game_lines);
    each("highscores.hs", high_score_lines);
    return lines;
}

} // namespace game_tour
