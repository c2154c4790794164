/*
 * Keeps a fixed-length ranking of finished games in memory and mirrors it to a record stream plus
 * one PNG per place. Loading sets the path from which the head names are later derived, fills the
 * stored rows from the file or from defaults, and then attaches the pictures by place. Inserting
 * changes the stored rows and marks the table changed; saving, which the destructor also does,
 * writes only a changed table. The display list is a separate, merged copy built from those rows
 * and the profiles' last games, so showing it never alters what is saved.
 */
#include "game/logic/HighScoreTable.h"

#include "game/core/User.h"
#include "game/gui/common/ImageUtils.h"
#include "game/logic/AppFileLayout.h"
#include "game/logic/GameSession.h"
#include "game/logic/LastGameInfo.h"
#include "game/logic/StreamFiles.h"
#include "kiln/graphics/Image.h"
#include "kiln/graphics/ImageLib.h"
#include "kiln/graphics/MemoryImage.h"
#include "orvel/IStream.h"
#include "orvel/LogChannel.h"
#include "orvel/OStream.h"
#include "orvel_kiln/DemoStream.h"

#include <boost/make_shared.hpp>

#include <algorithm>
#include <filesystem>

namespace orvel::kiln_game::sun_vale {

namespace {

orvel::LogChannel high_scores_log("Logic.HighScoreTable", orvel::LogChannel::info, 0);

void log_table_line(const std::string& text)
{
    if (LogMessage m = high_scores_log.message(); m.stream)
        *m.stream << text << std::endl;
}

// Written at the head of each record. A new field needs a higher number here and a matching
// version test in read, as game_mode has, so that older records still load.
constexpr std::int32_t record_version = 1;
// Accepted by the reader only: the writer puts the plain count first. Five records may therefore
// start with 5, or with -2 and then 5.
constexpr std::int32_t count_follows = -2;

} // namespace

void HighScoreRecord::write(orvel::io::OStream& stream) const
{
    stream.write_raw32(record_version);
    stream.write_wstring(name);
    stream.write_raw32(days);
    stream.write_raw32(points);
    stream.write_raw32(game_mode);
}

// Must take the fields in the order write puts them. The version starts at -1, so if it cannot be
// read the game mode is not asked for either and stays 0.
void HighScoreRecord::read(orvel::io::IStream& stream)
{
    std::int32_t version = -1;
    stream.read_raw32(version);
    stream.read_wstring(name);
    stream.read_raw32(days);
    stream.read_raw32(points);
    // A version 0 record ends after the points; reading a mode there would eat the first word of
    // the next record.
    if (version >= 1)
        stream.read_raw32(game_mode);
}

bool ranks_above(const HighScoreRecord& a, const HighScoreRecord& b)
{
    // Strict on purpose: a record never ranks above its equal, which sorting requires and which
    // lets insert place a newcomer below older equals. With 700 points each, 12 days rank above
    // 15.
    return a.points > b.points || (a.points == b.points && a.days < b.days);
}

void write_high_score_records(orvel::io::OStream& stream, const std::vector<HighScoreRecord>& records)
{
    stream.write_raw32(static_cast<std::int32_t>(records.size()));
    for (const HighScoreRecord& record : records) {
        // Stops at the first failure instead of pushing the remaining rows into a broken stream;
        // the count written above is then larger than the rows that follow.
        if (!stream.good())
            return;
        record.write(stream);
    }
}

// Returns false only before the first row is read, so a false result always comes with an empty
// vector. Rows gathered before a fault reach the caller only when a read throws.
bool read_high_score_records(orvel::io::IStream& stream, std::vector<HighScoreRecord>& records)
{
    records.clear();
    std::int32_t count = 0;
    stream.read_raw32(count);
    if (!stream.good())
        return false;
    if (count == count_follows) {
        stream.read_raw32(count);
        if (!stream.good())
            return false;
    }
    // Checked after the marker is resolved, so a second -2 is refused as negative. It also has to
    // precede the reserve, or a damaged count could ask for a huge block of memory.
    if (count < 0 || count > HighScoreTable::max_records)
        return false;
    records.reserve(static_cast<std::size_t>(count));
    // A file cut short keeps its count: the rows it could not give stay
    // default rows.
    for (std::int32_t i = 0; i < count; ++i) {
        // The row is added before it is read, so if the read throws, the caller still holds this
        // row with the fields that were filled.
        records.emplace_back();
        records.back().read(stream);
    }
    return true;
}

HighScoreTable::HighScoreTable() = default;

HighScoreTable::~HighScoreTable()
{
    // A derived class's overrides are already out of reach here. That is no loss, because save
    // calls no virtual method of the table, and it lets no exception out of the destructor.
    save();
}

std::string HighScoreTable::head_path(std::int32_t index) const
{
    const std::string folder = std::filesystem::path(path_).parent_path().string();
    // Places on disk count from 1: index 0 is "head_1.png". Widening before the addition keeps the
    // largest index from overflowing.
    return folder + "/head_" + std::to_string(static_cast<std::int64_t>(index) + 1) + ".png";
}

void HighScoreTable::load(const boost::shared_ptr<GameResources>& resources)
{
    load_file(highscores_folder() + "/highscores.hs", resources);
}

void HighScoreTable::load_file(const std::string& path, const boost::shared_ptr<GameResources>& resources)
{
    // Rows read whole from the file need no writing back. The flag is raised again below by the
    // defaults or by a damaged file.
    changed_ = false;
    // Set before anything else uses it: head_path and keep_damaged_file both work from the stored
    // path, as does the later save.
    path_ = path;
    std::error_code error;
    if (!std::filesystem::exists(platform::native_path(path_.c_str()), error)) {
        // A fresh install: the rivals to beat, written at the next save.
        use_defaults(resources);
        return;
    }
    bool sound = false;
    // Declared outside the try so that rows read before an exception survive it.
    std::vector<HighScoreRecord> records;
    try {
        orvel::kiln::DemoIFStream in(path_.c_str());
        if (in.is_open()) {
            in.set_exceptions(0);
            sound = read_high_score_records(in, records);
        }
    } catch (const std::exception& e) {
        log_table_line("The high-score table " + path_ + " cannot be read: " + e.what());
        sound = false;
    }
    if (!sound) {
        // The copy is made before the table can be marked changed, since the next save replaces
        // the original.
        keep_damaged_file();
        // Empty when the file could not be opened, its count was refused, or the fault came before
        // the first row. Otherwise the rows gathered before an exception are kept.
        if (records.empty()) {
            use_defaults(resources);
            return;
        }
        changed_ = true;
    }
    stored_ = std::move(records);
    for (std::size_t i = 0; i < stored_.size(); ++i) {
        try {
            // Each picture has its own try, so one unreadable PNG costs that row its head and the
            // loop goes on with the others.
            stored_[i].head = load_head(head_path(static_cast<std::int32_t>(i)));
        } catch (const std::exception& e) {
            log_table_line("The head picture of high-score row " + std::to_string(i + 1) + " cannot be read: " + e.what());
            stored_[i].head.reset();
        }
    }
}

void HighScoreTable::use_defaults(const boost::shared_ptr<GameResources>& resources)
{
    // Filled apart from the stored rows: if the maker throws halfway, neither they nor the changed
    // flag are touched.
    std::vector<HighScoreRecord> records;
    try {
        make_default_records(records, resources);
    } catch (const std::exception& e) {
        log_table_line(std::string("The default high scores cannot be made: ") + e.what());
        return;
    }
    stored_ = std::move(records);
    changed_ = true;
}

void HighScoreTable::keep_damaged_file() const
{
    const std::string kept = logic::copy_damaged_file(path_);
    log_table_line(kept.empty() ? "The high-score table " + path_ + " is damaged and could not be kept"
                                : "The high-score table " + path_ + " is damaged; it is kept as " + kept);
}

// Adds nothing, so without an override a table with no readable file becomes empty. Insert then
// has no row to outrank and returns -1 for every record.
void HighScoreTable::make_default_records(std::vector<HighScoreRecord>&, const boost::shared_ptr<GameResources>&)
{
}

boost::shared_ptr<Kiln::Image> HighScoreTable::load_head(const std::string& path)
{
    std::error_code error;
    if (!std::filesystem::exists(platform::native_path(path.c_str()), error))
        return {};
    ImageLib::ImagePtr picture = ImageLib::ReadPngFile(path);
    if (!picture)
        return {};
    auto image = boost::make_shared<Kiln::MemoryImage>();
    image->SetBits(picture->mBits.get(), picture->mWidth, picture->mHeight, true);
    return image;
}

void HighScoreTable::save()
{
    // An empty path means load_file was never given one, so there is nowhere to write.
    if (path_.empty() || !changed_)
        return;
    try {
        std::string error;
        // The records go first; the pictures are touched only once the table is written, so a
        // failure here leaves the old table with its old heads.
        if (!logic::write_stream_file(
                path_, [this](orvel::io::OStream& out) { write_high_score_records(out, stored_); }, &error)) {
            log_table_line("The high-score table was not written (the last one is kept): " + error);
            return;
        }
        namespace fs = std::filesystem;
        // Every place is written again, because pictures are named by place: after an insert at
        // index 2, the head that was "head_3.png" belongs in "head_4.png".
        for (std::size_t i = 0; i < stored_.size(); ++i) {
            // The names are the program's narrow ones; the file system is
            // asked by the names it gives them (a home named beyond the code
            // page is spelt otherwise there).
            const std::string head = head_path(static_cast<std::int32_t>(i));
            const std::string disk_head = platform::native_path(head.c_str());
            std::error_code fs_error;
            if (!stored_[i].head) {
                // An older picture of this place would stand beside another name.
                fs::remove(disk_head, fs_error);
                continue;
            }
            const std::string temporary = head + ".tmp";
            const std::string disk_temporary = platform::native_path(temporary.c_str());
            if (!save_image_file(temporary, stored_[i].head.get())) {
                fs::remove(disk_temporary, fs_error);
                log_table_line("The head picture " + head + " was not written");
                return;
            }
            // Renaming a finished picture over the old one means a failed write above leaves the
            // previous head file whole.
            fs::rename(disk_temporary, disk_head, fs_error);
            if (fs_error) {
                fs::remove(disk_temporary, fs_error);
                log_table_line("The head picture " + head + " was not written");
                return;
            }
        }
    } catch (const std::exception& e) {
        log_table_line(std::string("The high-score table was not written: ") + e.what());
    } catch (...) {
        log_table_line("The high-score table was not written");
    }
}

// The first stored row the record outranks gives its place. With 900, 700 and 500 points stored, a
// 700 with equal days passes the first two, goes in at index 2 and pushes out the 500. Relies on
// the rows already being in rank order.
std::int32_t HighScoreTable::insert(const HighScoreRecord& record)
{
    for (std::size_t i = 0; i < stored_.size(); ++i) {
        if (ranks_above(record, stored_[i])) {
            stored_.insert(stored_.begin() + static_cast<std::ptrdiff_t>(i), record);
            stored_.pop_back();
            changed_ = true;
            return static_cast<std::int32_t>(i);
        }
    }
    return -1;
}

// Works on a copy of the stored rows and leaves them and the changed flag alone. Profiles that
// cannot be loaded, or have no valid summary, are passed over.
void HighScoreTable::build_display_list(GameSession& session)
{
    std::vector<HighScoreRecord> list = stored_;
    std::vector<std::wstring> names;
    for (const logic::Users::Entry& entry : session.users().entries())
        names.push_back(entry.name);
    // Sorting brings equal names together for unique, so that a name listed twice does not enter
    // its last game twice.
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    for (const std::wstring& name : names) {
        const boost::shared_ptr<logic::User> user = session.users().load_user(name);
        if (!user)
            continue;
        const boost::shared_ptr<LastGameInfo> info = session.load_last_game_info(user);
        if (!info)
            continue;
        std::vector<HighScoreRecord> records = last_game_records(*info);
        if (records.empty())
            continue;
        // The front record is the hero's, as last_game_records puts it first; the opponents after
        // it stay unmarked.
        records.front().current = session.user() && session.user()->name() == name;
        list.insert(list.end(), records.begin(), records.end());
    }
    // Stored rows come first in the list, and the stable sort keeps them above profile rows of
    // equal rank.
    std::stable_sort(list.begin(), list.end(), ranks_above);
    // With 20 stored rows and 6 added, the lowest 6 of the 26 fall off; with no stored rows the
    // list is empty.
    list.resize(std::min(list.size(), stored_.size()));
    display_ = std::move(list);
}

// The hero must stay first: build_display_list marks the front record as the current player's.
std::vector<HighScoreRecord> last_game_records(const LastGameInfo& info)
{
    std::vector<HighScoreRecord> records;
    if (!info.valid)
        return records;
    HighScoreRecord hero;
    hero.head = info.hero_head_image;
    hero.name = info.hero_name;
    hero.days = static_cast<std::uint32_t>(info.days);
    hero.points = static_cast<std::uint32_t>(info.points);
    hero.game_mode = info.game_mode;
    records.push_back(hero);
    for (const LastGameInfo::Character& character : info.characters) {
        HighScoreRecord row;
        row.head = character.image;
        row.name = character.name;
        row.days = hero.days;
        row.points = static_cast<std::uint32_t>(character.value);
        row.game_mode = hero.game_mode;
        records.push_back(row);
    }
    return records;
}

} // namespace orvel::kiln_game::sun_vale
