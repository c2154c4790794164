/*
 * Saves and loads the player's game and keeps the two files in the user's folder, the game and its
 * short summary, in step. Save and load actions only raise flags; the next on_update carries them
 * out and hands a loaded game to start_game. A save writes the game first and the summary after
 * it, and its result depends on the game alone. A load that cannot read the game moves both files
 * aside and leaves the reason in the session's fields.
 */
#include "game/logic/GameSession.h"

#include "game/core/BaseAction.h"
#include "game/core/BaseGame.h"
#include "game/core/LogicActions.h"
#include "game/core/PacketActionRegistrator.h"
#include "game/core/User.h"
#include "game/logic/AppFileLayout.h"
#include "game/logic/GameLayerHooks.h"
#include "game/logic/HighScoreTable.h"
#include "game/logic/LastGameInfo.h"
#include "game/logic/MusicSwitcher.h"
#include "game/logic/SaveFailureNotice.h"
#include "game/logic/StreamFiles.h"
#include "orvel/IStream.h"
#include "orvel/LogChannel.h"
#include "orvel/OStream.h"
#include "orvel/Paths.h"
#include "orvel/SharedPtrIo.h"
#include "orvel_kiln/DemoStream.h"

#include <boost/make_shared.hpp>

#include <filesystem>

#include <exception>

namespace orvel::kiln_game::sun_vale {

namespace {

orvel::LogChannel session_log("Logic.GameSession", orvel::LogChannel::info, 0);

void log_line(const std::string& text)
{
    // A message can come without a stream; the line is then dropped.
    if (orvel::LogMessage m = session_log.message(); m.stream)
        *m.stream << text << std::endl;
}

// Both readers pass this mask to set_exceptions and still check good() after reading, so a failure
// that does not throw is noticed too.
constexpr std::uint32_t read_failures = orvel::io::Stream::no_buffer | orvel::io::Stream::failed;

} // namespace

GameSession::GameSession() : GameSession(profiles_folder()) {}

GameSession::GameSession(const std::string& profiles_root)
    : users_(profiles_root), registrator_(std::make_unique<logic::PacketActionRegistrator>(dispatcher()))
{
    // The handlers only set flags, so no game is written or replaced while an action is being
    // dispatched. Several requests before one update become a single save or load.
    registrator_->register_action(logic::save_game_action, [this](const logic::BaseAction&) { save_requested_ = true; });
    registrator_->register_action(logic::load_game_action, [this](const logic::BaseAction&) { load_requested_ = true; });
    // The hook is optional; without it high_scores_ stays null.
    if (game_layer_hooks().make_high_scores)
        high_scores_ = game_layer_hooks().make_high_scores();
    music_switcher_ = boost::make_shared<MusicSwitcher>(this);
}

GameSession::~GameSession()
{
    if (user())
        users_.save_user(user());
    // The handlers capture this, so they are dropped before the members below.
    registrator_.reset();
    high_scores_.reset();
    music_switcher_.reset();
}

std::string GameSession::game_save_path(const logic::User& user) const
{
    return users_.root() + "/" + user.folder() + "/game.sav";
}

std::string GameSession::last_game_info_path(const logic::User& user) const
{
    return users_.root() + "/" + user.folder() + "/last_game_info.sav";
}

void GameSession::on_update(float seconds)
{
    if (music_switcher_)
        music_switcher_->update(seconds);
    // Each flag is cleared before its work, so a request raised during that work waits for the
    // next update. When both are set, the save runs first and the load then reads the file it
    // wrote.
    if (save_requested_) {
        save_requested_ = false;
        save(game(), user());
    }
    if (load_requested_) {
        load_requested_ = false;
        const boost::shared_ptr<logic::BaseGame> loaded = load(user());
        // A load that gives null leaves the current game running.
        if (loaded)
            start_game(loaded, true);
    }
}

bool GameSession::save(const boost::shared_ptr<logic::BaseGame>& game, const boost::shared_ptr<logic::User>& user)
{
    last_save_error_.clear();
    if (!game || !user) {
        // With neither a game nor a user, the missing game is the one reported.
        report_save_failure(game ? "there is no player profile to save the game for" : "there is no game to save");
        return false;
    }
    std::string error;
    std::string cause;
    const std::string path = game_save_path(*user);
    const bool saved = logic::write_stream_file(
        path, [&](orvel::io::OStream& out) { orvel::io::write_shared_ptr(out, game); }, &error, &cause);
    if (!saved) {
        // The notice gets the folder, not the file: for "P/a/game.sav" it is "P/a".
        report_save_failure(error, std::filesystem::path(path).parent_path().string(), cause);
        return false;
    }
    // The summary describes the game just saved; when it cannot be written
    // the old one stays, which menus only show.
    if (!logic::write_stream_file(
            last_game_info_path(*user), [&](orvel::io::OStream& out) { LastGameInfo::write(out, *game); }, &error))
        log_line("The saved game's summary was not written: " + error);
    return true;
}

void GameSession::report_save_failure(const std::string& reason, const std::string& folder,
                                      const std::string& cause)
{
    last_save_error_ = reason;
    log_line("The game was not saved (the last saved game is kept): " + reason);
    if (save_failure_notice_)
        save_failure_notice_->save_failed_in(reason, folder, cause.empty() ? reason : cause);
}

// Null has three causes: no user, no file to open, or an unreadable file. Only the last sets
// last_load_error_ and moves files.
boost::shared_ptr<logic::BaseGame> GameSession::load(const boost::shared_ptr<logic::User>& user)
{
    last_load_error_.clear();
    unreadable_save_in_place_ = false;
    kept_save_name_.clear();
    if (!user)
        return {};
    const std::string path = game_save_path(*user);
    boost::shared_ptr<logic::BaseGame> game;
    std::string reason;
    {
        // The inner block destroys the stream before keep_unreadable_save moves the file, since an
        // open file may refuse to be moved.
        orvel::kiln::DemoIFStream in(path.c_str());
        if (!in.is_open())
            return {};
        try {
            in.set_exceptions(read_failures);
            orvel::io::read_shared_ptr(in, game);
            if (!in.good())
                reason = "the stream failed";
            else if (!game)
                reason = "it holds no game";
        } catch (const std::exception& e) {
            reason = e.what();
        }
    }
    if (reason.empty())
        return game;
    // Drops whatever was read before the failure.
    game.reset();
    keep_unreadable_save(*user, reason);
    return {};
}

void GameSession::keep_unreadable_save(const logic::User& user, const std::string& reason)
{
    const std::string path = game_save_path(user);
    last_load_error_ = reason;
    log_line("The saved game " + path + " cannot be read: " + reason);
    // The summary describes the game that was lost and goes with it; it
    // stays beside a game that could not be moved.
    for (const std::string& file : {path, last_game_info_path(user)}) {
        std::string error;
        std::string kept;
        // False with an empty error is no failure, and the loop goes on to the next file.
        if (logic::keep_damaged_file(file, &error, &kept)) {
            log_line("Kept " + file + " as " + kept);
            if (file == path)
                kept_save_name_ = std::filesystem::path(kept).filename().string();
        } else if (!error.empty()) {
            log_line("The unreadable saved game was not kept aside: " + error);
            // True only when the game itself could not be moved. If the game moved and the summary
            // failed, this is false and kept_save_name_ stays set.
            unreadable_save_in_place_ = file == path;
            return;
        }
    }
}

boost::shared_ptr<LastGameInfo> GameSession::load_last_game_info(const boost::shared_ptr<logic::User>& user)
{
    if (!user)
        return {};
    const std::string path = last_game_info_path(*user);
    orvel::kiln::DemoIFStream in(path.c_str());
    if (!in.is_open())
        return {};
    auto info = boost::make_shared<LastGameInfo>();
    try {
        in.set_exceptions(read_failures);
        info->read(in, game_resources());
        if (!in.good())
            info.reset();
    } catch (const std::exception& e) {
        log_line("The saved game's summary " + path + " cannot be read: " + e.what());
        // An unreadable summary gives null but stays on disk, and last_load_error_ is untouched.
        info.reset();
    }
    return info;
}

void GameSession::delete_saved_game(const boost::shared_ptr<logic::User>& user)
{
    if (!user)
        return;
    // Both files go, so no summary outlives its game; copies kept aside and the running game are
    // not touched.
    for (const std::string& path : {game_save_path(*user), last_game_info_path(*user)}) {
        if (orvel::file_exists(path.c_str()))
            orvel::delete_file(path.c_str());
    }
}

} // namespace orvel::kiln_game::sun_vale
