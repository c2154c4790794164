/*
 * Holds a table from resource name to record, filled by build, and fetches the data behind a
 * record when it is asked for. Lookups go through find, which lower-cases the name. The record
 * remembers an image it handed out only weakly but keeps its font, while get_animation and
 * get_sound ask the resource functions each time. step moves a progress cursor and loads nothing.
 * Music ids are counted in one table shared by all loaders, because several records may hold the
 * same id.
 */
#include "game/gui/resources/ResourcesLoader.h"

#include "a3d/Animation.h"
#include "a3d/ResourceA3d.h"
#include "kiln/app/FontServices.h"
#include "kiln/app/ResourceImage.h"
#include "kiln/graphics/Font.h"
#include "kiln/graphics/Image.h"
#include "orvel_kiln_sound/Sound.h"
#include "orvel_kiln_sound/SoundFunctions.h"
#include "orvel_kiln_sound/SoundResources.h"

#include <boost/make_shared.hpp>

#include <mutex>

namespace orvel::kiln_game {

namespace {

std::mutex& music_lock()
{
    static std::mutex lock;
    return lock;
}

// How many records hold each music id. Touch it only with music_lock held.
std::map<int32_t, int32_t>& music_uses()
{
    static std::map<int32_t, int32_t> uses;
    return uses;
}

} // namespace

// Both iterators start at the end, so step on a loader that is not built counts nothing and
// returns false.
ResourcesLoader::ResourcesLoader() : cursor_(table_.end()), current_(table_.end()) {}

ResourcesLoader::~ResourcesLoader() = default;

void ResourcesLoader::build(const ResourcesWalker& walker)
{
    // Entries with the same path share one record, so loading or releasing it under one name takes
    // effect under its other names too.
    std::map<std::string, Record> by_path;
    for (const ResourcesWalker::Entry& entry : walker.entries) {
        Record& record = by_path[entry.path];
        if (!record) {
            record = boost::make_shared<ResourceData>();
            record->name = entry.name;
            record->kind = entry.kind;
            record->path = entry.path;
            record->delay_load = entry.delay_load;
        }
        // A later entry with the same name takes over the row.
        table_[entry.name] = record;
    }
    cursor_ = table_.begin();
    current_ = table_.end();
    built_ = true;
}

void ResourcesLoader::list_entries(std::vector<ResourcesWalker::Entry>& out) const
{
    out.clear();
    for (const auto& row : table_) {
        ResourcesWalker::Entry entry;
        entry.kind = row.second->kind;
        // Taken from the row, since a shared record knows only the name it was first met under.
        entry.name = row.first;
        entry.path = row.second->path;
        entry.delay_load = row.second->delay_load;
        out.push_back(entry);
    }
}

ResourcesLoader::Record ResourcesLoader::find(const std::string& name) const
{
    auto it = table_.find(lower_name(name));
    return it == table_.end() ? Record() : it->second;
}

boost::shared_ptr<::Kiln::Image> ResourcesLoader::take_image(const std::string& name)
{
    Record record = find(name);
    if (!record)
        return {};
    // While someone still holds the image, the same object is given out again, and any reference
    // in the record is dropped so that only the users keep it alive.
    if (boost::shared_ptr<::Kiln::Image> alive = record->handed.lock()) {
        record->image.reset();
        return alive;
    }
    load_image(*record);
    boost::shared_ptr<::Kiln::Image> image;
    // The swap empties the record, which keeps just the weak reference in handed. Once the last
    // user lets go, the next request loads the image again.
    image.swap(record->image);
    record->handed = image;
    return image;
}

boost::shared_ptr<kiln::a3d::Animation> ResourcesLoader::get_animation(const std::string& name)
{
    Record record = find(name);
    return record ? kiln::load_a3d_animation(record->path) : boost::shared_ptr<kiln::a3d::Animation>();
}

boost::shared_ptr<::Kiln::Font> ResourcesLoader::get_font(const std::string& name)
{
    Record record = find(name);
    if (!record)
        return {};
    // The record keeps the font it handed over: where the application's
    // manager keeps no cache, every text spot of a tooltip would read and
    // decode the font's files again.
    if (record->released)
        return kiln::get_font_resource(record->path);
    // Released records have returned above, so a font is not stored again in a record that release
    // will not empty a second time.
    if (!record->font)
        load_font(*record);
    return record->font;
}

boost::shared_ptr<kiln::Sound> ResourcesLoader::get_sound(const std::string& name)
{
    Record record = find(name);
    // An unknown name gives a Sound made with -1, not a null pointer, so the result can be
    // dereferenced either way.
    if (!record)
        return boost::make_shared<kiln::Sound>(-1);
    return kiln::get_sound_resource(record->path, true);
}

bool ResourcesLoader::get_entry(const std::string& name, ResourcesWalker::Entry& out) const
{
    Record record = find(name);
    if (!record)
        return false;
    out.kind = record->kind;
    out.name = lower_name(name);
    out.path = record->path;
    out.delay_load = record->delay_load;
    return true;
}

void ResourcesLoader::load_if_delayed(const std::string& name)
{
    Record record = find(name);
    if (record && record->delay_load)
        load_record(*record);
}

void ResourcesLoader::load_record(ResourceData& record)
{
    // Cleared before the load, so load_if_delayed does not try the record again, even if the load
    // gave nothing.
    record.delay_load = false;
    switch (record.kind) {
    case 1:
        load_image(record);
        break;
    case 2:
        load_animation(record);
        break;
    case 3:
        load_font(record);
        break;
    case 4:
        load_sound(record);
        break;
    case 5:
        load_music(record);
        break;
    default:
        // 0: a kind the walker did not recognise; nothing to load.
        break;
    }
}

void ResourcesLoader::load_image(ResourceData& record)
{
    record.image = kiln::get_image_resource(record.path);
}

void ResourcesLoader::load_animation(ResourceData& record)
{
    record.animation = kiln::load_a3d_animation(record.path);
}

void ResourcesLoader::load_font(ResourceData& record)
{
    record.font = kiln::get_font_resource(record.path);
}

void ResourcesLoader::load_sound(ResourceData& record)
{
    record.sound = kiln::get_sound_resource(record.path, true);
}

void ResourcesLoader::load_music(ResourceData& record)
{
    // Held over both the load and the count, so a release on another thread cannot unload the id
    // between the two.
    std::lock_guard<std::mutex> guard(music_lock());
    record.music_id = kiln::sound::load_music(record.path);
    // The id -1 stands for no music; it is not counted, and release skips it.
    if (record.music_id != -1)
        ++music_uses()[record.music_id];
}

void ResourcesLoader::release(const std::string& name)
{
    Record record = find(name);
    if (!record || record->released)
        return;
    // Guards the music count: a second release, also one under another name of the same record,
    // must not take off another use.
    record->released = true;
    record->image.reset();
    // Images already handed out live on with their users, but the next take_image loads instead of
    // finding them.
    record->handed.reset();
    record->animation.reset();
    record->font.reset();
    record->sound.reset();
    if (record->music_id != -1) {
        std::lock_guard<std::mutex> guard(music_lock());
        auto uses = music_uses().find(record->music_id);
        // With two records on one id the count is 2: the first release leaves 1 and the music
        // stays loaded, the second reaches 0 and unloads it.
        if (uses != music_uses().end() && --uses->second <= 0) {
            music_uses().erase(uses);
            kiln::sound::unload_music(record->music_id);
        }
        record->music_id = -1;
    }
}

bool ResourcesLoader::step()
{
    if (cursor_ != table_.end()) {
        ++step_count_;
        current_ = cursor_;
        ++cursor_;
    }
    // Tells whether entries remain after this step. With three entries the calls return true,
    // true, false, and step_count_ ends at 3.
    return cursor_ != table_.end();
}

} // namespace orvel::kiln_game
