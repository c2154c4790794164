#pragma once
// How the player learns that a game could not be saved, declared here so
// that the game's dialogs (built with the game GUI's dialog manager) plug in
// the message box; the session calls it after a failed save, with the
// reason, once the previous saved game has been kept.

#include <string>

namespace orvel::kiln_game::sun_vale {

class SaveFailureNotice
{
public:
    virtual ~SaveFailureNotice() = default;
    virtual void save_failed(const std::string& reason) = 0;
    // The same, with the folder the game was to be saved in and the cause
    // in the system's words, which the player is told; by default only the
    // reason is taken.
    virtual void save_failed_in(const std::string& reason, const std::string& /*folder*/,
                                const std::string& /*cause*/)
    {
        save_failed(reason);
    }
};

} // namespace orvel::kiln_game::sun_vale
