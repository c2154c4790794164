/*
 * Holds a game's scenes in order and carries loading, activation, updates and removal to them.
 * Scene hooks may add or remove scenes, so the passes run over a copy of the list and skip a scene
 * whose owner_ has been cleared meanwhile. Destruction and loading both empty the list through
 * remove_object, so the removal hooks run there as well.
 */
#include "game/core/BaseGame.h"

#include "orvel/SharedPtrIo.h"

#include <algorithm>
#include <unordered_set>

namespace orvel::kiln_game::logic {

BaseGame::~BaseGame()
{
    // Derived parts are already destroyed here, so on_object_removed resolves to this class's
    // empty version; the scenes' own hooks still run in full.
    remove_all();
}

void BaseGame::remove_all()
{
    while (!scenes_.empty()) {
        if (!remove_object(scenes_.front().get()))
            break;
    }
}

void BaseGame::update(float seconds)
{
    if (state_ < 0)
        return;
    // The copied pointers also keep a scene alive if it is removed during its own update. A scene
    // added during the pass gets its first update in the next one.
    const std::vector<Entry> pass = scenes_;
    for (const Entry& entry : pass) {
        if (entry->owner_)
            entry->on_update(seconds);
    }
    on_update(seconds);
}

void BaseGame::add_object(const Entry& entry)
{
    if (!entry)
        return;
    // The holder may be this game: adding A again to [A, B] gives [B, A], with A's removal hooks
    // run before its adding hooks.
    if (BaseGame* holder = entry->owner_)
        holder->remove_object(entry.get());
    entry->owner_ = this;
    scenes_.push_back(entry);
    entry->on_added();
    if (owner_)
        entry->activate();
    on_object_added(entry);
}

BaseGame::Entry BaseGame::remove_object(BaseGameObject* object)
{
    auto found = std::find_if(scenes_.begin(), scenes_.end(),
                              [object](const Entry& entry) { return entry.get() == object; });
    if (!object || found == scenes_.end())
        return Entry();
    const Entry entry = *found;
    on_object_removed(entry);
    if (owner_)
        entry->deactivate();
    entry->on_removed();
    entry->owner_ = nullptr;
    // The hooks above may have changed scenes_ and invalidated the iterator, so the place is
    // looked up again before erasing.
    found = std::find(scenes_.begin(), scenes_.end(), entry);
    if (found != scenes_.end())
        scenes_.erase(found);
    return entry;
}

void BaseGame::activate()
{
    const std::vector<Entry> pass = scenes_;
    for (const Entry& entry : pass) {
        if (entry->owner_)
            entry->activate();
    }
}

void BaseGame::deactivate()
{
    const std::vector<Entry> pass = scenes_;
    for (const Entry& entry : pass) {
        if (entry->owner_)
            entry->deactivate();
    }
}

void BaseGame::write(orvel::io::OStream& stream) const
{
    stream.write_raw32(std::int32_t{0});
    stream.write_raw32(static_cast<std::int32_t>(scenes_.size()));
    for (const Entry& entry : scenes_)
        orvel::io::write_shared_ptr(stream, entry);
}

void BaseGame::read(orvel::io::IStream& stream)
{
    remove_all();
    std::int32_t version = 0;
    stream.read_raw32(version);
    const std::int32_t count = stream.read_count(true);
    std::unordered_set<const BaseGameObject*> seen;
    std::vector<Entry> read;
    for (std::int32_t i = 0; i < count && stream.good(); ++i) {
        Entry entry;
        orvel::io::read_shared_ptr(stream, entry);
        // Skipped scenes leave no entry; a scene listed twice is held once.
        if (entry && seen.insert(entry.get()).second)
            read.push_back(entry);
    }
    // Whatever a removal hook added meanwhile stays in front of the read scenes.
    scenes_.insert(scenes_.end(), read.begin(), read.end());
    // Linking starts only after the whole list is in scenes_. Unlike add_object, it calls neither
    // on_added nor on_object_added for a scene that was read.
    for (const Entry& entry : read) {
        if (entry->owner_ && entry->owner_ != this)
            entry->owner_->remove_object(entry.get());
        entry->owner_ = this;
        if (owner_)
            entry->activate();
    }
}

} // namespace orvel::kiln_game::logic
