/*
 * Reports the player profiles saved below a folder as text lines, reading each "user_names.dat"
 * found there through the game's own Users and User classes.
 */
#include "ProfileResults.h"

#include "game/core/BaseProfileObject.h"
#include "game/core/User.h"
#include "game/logic/Users.h"
#include "kiln/base/StringFunctions.h"

#include <algorithm>

namespace ash_hollow_tour {

namespace fs = std::filesystem;

std::vector<std::string> read_profile_results(const fs::path& profile)
{
    std::vector<fs::path> lists;
    // With the error code, a profile folder that cannot be opened ends the walk instead of
    // throwing, and the result is the one line "no user_names.dat".
    std::error_code error;
    for (fs::recursive_directory_iterator it(profile, error), end; !error && it != end; it.increment(error))
        if (it->is_regular_file() && it->path().filename() == "user_names.dat")
            lists.push_back(it->path());
    // Directory iteration has no set order; sorting by path keeps the lines in the same order
    // between runs.
    std::sort(lists.begin(), lists.end());
    std::vector<std::string> lines;
    if (lists.empty())
        lines.push_back("no user_names.dat");
    for (const fs::path& list : lists) {
        // A list at <profile>/a/b/user_names.dat gives "profiles a/b: ", one directly in the
        // profile folder "profiles .: ".
        const std::string where =
            "profiles " + list.parent_path().lexically_relative(profile).generic_string() + ": ";
        orvel::kiln_game::logic::Users users(list.parent_path().string());
        for (const auto& entry : users.entries()) {
            const std::string name = Kiln::NarrowString(entry.name);
            lines.push_back(where + "player " + name + " in " + entry.folder);
            // A listed player who does not load keeps the line above but adds no flags or objects.
            const boost::shared_ptr<orvel::kiln_game::logic::User> user = users.load_user(entry.name);
            if (!user)
                continue;
            for (const std::string& flag : user->flags())
                lines.push_back(where + name + " flag " + flag);
            for (const auto& [key, object] : user->objects())
                lines.push_back(where + name + " object " + key);
        }
        lines.push_back(where + "last player " + Kiln::NarrowString(users.last_user()));
    }
    return lines;
}

} // namespace ash_hollow_tour
