#pragma once
// The high-score table of the first layer: the ranked records of finished
// games kept in the high-scores folder ("highscores.hs", an object stream,
// and one PNG head picture per record, "head_<place from 1>.png"). The
// session holds one, made through the maker the first layer installs in
// GameLayerHooks, and its destruction writes the table back.
//
// A record ranks above another with more points, or equal points and fewer
// days; equal records keep their order (the older stays above).
//
// The player's records are never lost to a fault: a file that cannot be
// read whole keeps the records read before the fault and is kept aside as
// "highscores.hs.bad" before anything is written; a head picture that
// cannot be read leaves its row without one; a table with no file starts
// with the layer's default records; saving writes a temporary file, flushes
// it and renames it over the table, and a record without a head removes the
// older picture of its place. Main thread only.

#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace Kiln {
class Image;
}

namespace orvel::io {
class IStream;
class OStream;
} // namespace orvel::io

namespace orvel::kiln_game {
class GameResources;
}

namespace orvel::kiln_game::sun_vale {

class GameSession;
class LastGameInfo;

struct HighScoreRecord
{
    boost::shared_ptr<Kiln::Image> head;
    std::wstring name;
    std::uint32_t days = 0;
    std::uint32_t points = 0;
    // 0 casual, 1 hardcore.
    std::int32_t game_mode = 0;
    // The row of the logged-in player; display lists only, never saved.
    bool current = false;

    // Block: int32 version 1, wide name, uint32 days, uint32 points, int32
    // game mode (since version 1).
    void write(orvel::io::OStream& stream) const;
    void read(orvel::io::IStream& stream);
};

// True when `a` ranks above `b`.
bool ranks_above(const HighScoreRecord& a, const HighScoreRecord& b);

// The int32 count, then the blocks.
void write_high_score_records(orvel::io::OStream& stream, const std::vector<HighScoreRecord>& records);
// Replaces `records` by the stream's: the count (-2 is followed by the real
// count), then as many blocks; fields a short stream cannot give keep their
// defaults. False, with the records read so far, when the count is not
// possible (negative other than -2, or larger than max_records).
bool read_high_score_records(orvel::io::IStream& stream, std::vector<HighScoreRecord>& records);

class HighScoreTable
{
public:
    // More records than any table file of the game holds.
    static constexpr std::int32_t max_records = 10000;

    HighScoreTable();
    // Saves.
    virtual ~HighScoreTable();
    HighScoreTable(const HighScoreTable&) = delete;
    HighScoreTable& operator=(const HighScoreTable&) = delete;

    // Loads the table of the high-scores folder (see load_file).
    void load(const boost::shared_ptr<GameResources>& resources);
    // Replaces the stored records by the file's and sets the table's path;
    // the heads come from beside it. A missing file, or one that cannot be
    // read at all, gives the default records; a damaged file is copied to
    // "<path>.bad" and the table is marked changed, so that the next save
    // writes a sound one. `resources` serve the default records only.
    void load_file(const std::string& path, const boost::shared_ptr<GameResources>& resources);
    // Writes the table and its heads when changed; never throws.
    void save();
    // Ranks the record in, dropping the last one (the length stays); the
    // 0-based place, or -1 when it ranks below every stored record.
    std::int32_t insert(const HighScoreRecord& record);
    // The stored records merged with the last games of every profile of the
    // session (its logged-in player's hero marked current), ranked and cut
    // to the number of stored records.
    void build_display_list(GameSession& session);
    void clear_display_list() { display_.clear(); }
    void clear() { stored_.clear(); }

    const std::vector<HighScoreRecord>& stored() const { return stored_; }
    const std::vector<HighScoreRecord>& display() const { return display_; }
    const std::string& path() const { return path_; }
    bool changed() const { return changed_; }
    // The head picture of stored place `index` (from 0) beside the table.
    std::string head_path(std::int32_t index) const;

protected:
    // The records a table without a readable file starts with; none here
    // (the first layer makes twenty random rivals).
    virtual void make_default_records(std::vector<HighScoreRecord>& records,
                                      const boost::shared_ptr<GameResources>& resources);
    // The picture of a head file; empty when there is none. May throw.
    virtual boost::shared_ptr<Kiln::Image> load_head(const std::string& path);

private:
    void use_defaults(const boost::shared_ptr<GameResources>& resources);
    void keep_damaged_file() const;

    std::vector<HighScoreRecord> stored_;
    std::vector<HighScoreRecord> display_;
    std::string path_;
    bool changed_ = false;
};

// The records a last game enters into the table: the hero's, then one per
// opponent with the opponent's name, head and points and the hero's days and
// game mode. None for a summary that is not valid.
std::vector<HighScoreRecord> last_game_records(const LastGameInfo& info);

} // namespace orvel::kiln_game::sun_vale
