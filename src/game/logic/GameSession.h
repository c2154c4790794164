#pragma once
// orvel::kiln_game::sun_vale::GameSession: the session of both game layers,
// created once by the game screen system. On top of the base session it
// keeps the player profiles and the music switcher, and saves and loads the
// player's game: "game.sav" (the game object graph) and its summary
// "last_game_info.sav" in the profile's folder.
//
// "save_game" and "load_game" only set flags; the work is done in the next
// update, outside any action handler. A save never loses the last good
// game: each file is written to "<name>.tmp", flushed and renamed over the
// old one; the summary is written only after the game was saved; a failed
// save leaves both old files, is logged and is reported to the player
// through the installed SaveFailureNotice. A saved game that is there but
// cannot be read is moved aside with its summary ("game.sav.bad",
// "last_game_info.sav.bad") as soon as the load finds it so, before a new
// game may write or delete anything. Main thread only.

#include "game/core/BaseGameSession.h"
#include "game/logic/Users.h"

#include <boost/shared_ptr.hpp>

#include <memory>
#include <string>

namespace orvel::kiln_game::logic {
class PacketActionRegistrator;
}

namespace orvel::kiln_game::sun_vale {

class HighScoreTable;
class LastGameInfo;
class MusicSwitcher;
class SaveFailureNotice;

class GameSession : public logic::BaseGameSession
{
public:
    // The profiles live in the application's profiles_folder().
    GameSession();
    // The profiles live under `profiles_root`.
    explicit GameSession(const std::string& profiles_root);
    // Writes the current player's profile first, then frees the action
    // handlers, the high-score table and the music switcher.
    ~GameSession() override;

    // Writes the game's "game.sav", then, only when that succeeded, its
    // "last_game_info.sav". False when the game was not saved (the reason is
    // in last_save_error and has been reported); a failed summary alone is
    // logged and leaves the saved game in place.
    bool save(const boost::shared_ptr<logic::BaseGame>& game, const boost::shared_ptr<logic::User>& user);
    // The game read from the player's "game.sav"; empty when it is missing
    // or cannot be read. One that cannot be read is logged and kept aside
    // (see above), and the reason stays in last_load_error.
    boost::shared_ptr<logic::BaseGame> load(const boost::shared_ptr<logic::User>& user);
    // The player's summary; empty when it is missing or damaged.
    boost::shared_ptr<LastGameInfo> load_last_game_info(const boost::shared_ptr<logic::User>& user);
    // Deletes "game.sav", then "last_game_info.sav", where they exist.
    void delete_saved_game(const boost::shared_ptr<logic::User>& user);

    std::string game_save_path(const logic::User& user) const;
    std::string last_game_info_path(const logic::User& user) const;

    logic::Users& users() { return users_; }
    // Made by the installed maker; empty without one.
    const boost::shared_ptr<HighScoreTable>& high_scores() const { return high_scores_; }
    const boost::shared_ptr<MusicSwitcher>& music_switcher() const { return music_switcher_; }
    void set_music_switcher(const boost::shared_ptr<MusicSwitcher>& switcher) { music_switcher_ = switcher; }
    void set_save_failure_notice(const boost::shared_ptr<SaveFailureNotice>& notice) { save_failure_notice_ = notice; }
    const std::string& last_save_error() const { return last_save_error_; }
    // Why the last load found a saved game it could not read; empty when it
    // read one or found none.
    const std::string& last_load_error() const { return last_load_error_; }
    // True when that save could not be moved aside and is still in place, so
    // that nothing may replace it.
    bool unreadable_save_in_place() const { return unreadable_save_in_place_; }
    // The name ("game.sav.bad", "game.sav.2.bad" ...) under which that save
    // was kept in the profile's folder; empty when it was not moved.
    const std::string& kept_save_name() const { return kept_save_name_; }
    bool save_requested() const { return save_requested_; }
    bool load_requested() const { return load_requested_; }

protected:
    void on_update(float seconds) override;

private:
    // `folder` is where the game was to be saved, `cause` what the system
    // said (both empty when no save was tried).
    void report_save_failure(const std::string& reason, const std::string& folder = std::string(),
                             const std::string& cause = std::string());
    void keep_unreadable_save(const logic::User& user, const std::string& reason);

    logic::Users users_;
    boost::shared_ptr<HighScoreTable> high_scores_;
    boost::shared_ptr<MusicSwitcher> music_switcher_;
    bool save_requested_ = false;
    bool load_requested_ = false;
    std::unique_ptr<logic::PacketActionRegistrator> registrator_;
    boost::shared_ptr<SaveFailureNotice> save_failure_notice_;
    std::string last_save_error_;
    std::string last_load_error_;
    bool unreadable_save_in_place_ = false;
    std::string kept_save_name_;
};

} // namespace orvel::kiln_game::sun_vale
