/*
 * Lets a saved graph name an object by number: its first mention carries a new id and its class's
 * factory, a later one only the id. On writing, write_reference or write_own_reference finds or
 * hands out the id and returns true when a new mention was written. On reading, read_reference
 * resolves a known id or reads the factory, and the caller must then register the object through
 * add_object so that later mentions find it. Class names are numbered too, with caches by address
 * in front of the look-up by text.
 */
#include "orvel/BasicRegistry.h"

#include "orvel/AbstractFactory.h"
#include "orvel/ErrorInfo.h"
#include "orvel/ExceptionHook.h"
#include "orvel/IStream.h"
#include "orvel/StreamLog.h"
#include "orvel/OStream.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace orvel::io {

// An id lives in one place: a page when its page existed (or could be made)
// when it was set, the map otherwise.
bool BasicRegistry::ReadTable::find_sparse(std::uint32_t id, Entry& found) const
{
    auto it = sparse_.find(id);
    if (it == sparse_.end())
        return false;
    found = it->second;
    return true;
}

void BasicRegistry::ReadTable::set_elsewhere(std::uint32_t id, const Entry& entry)
{
    // An id that went to the map stays there even if a page could hold it by now; without this
    // look it would get a second entry and be counted twice.
    if (!sparse_.empty()) {
        auto it = sparse_.find(id);
        if (it != sparse_.end()) {
            it->second = entry;
            return;
        }
    }
    Slot* s = slot(id);
    // Pages are made only for ids near the number of entries: with 1000 held, below 2000 +
    // page_size. A lone large id costs one map entry instead of a long page vector.
    if (!s && id < 2 * count_ + page_size) {
        const std::size_t page = id >> page_bits;
        if (pages_.size() <= page)
            pages_.resize(page + 1);
        pages_[page].reset(new Slot[page_size]());
        s = slot(id);
    }
    if (s) {
        count_ += s->used ? 0 : 1;
        *s = Slot{entry.object, entry.kind, true};
        return;
    }
    sparse_.emplace(id, entry);
    ++count_;
}

void BasicRegistry::ReadTable::erase(std::uint32_t id)
{
    // An unused slot does not prove the id absent: it may have gone to the map before this page
    // was made.
    if (Slot* s = slot(id); s && s->used) {
        *s = Slot{};
        --count_;
        return;
    }
    count_ -= sparse_.erase(id);
}

void BasicRegistry::ReadTable::clear()
{
    pages_.clear();
    sparse_.clear();
    count_ = 0;
}

void BasicRegistry::clear_objects()
{
    objects_read_.clear();
    objects_written_.clear();
    next_id_ = 2;
    // Ids kept in an OwnReference are out of reach here; the new generation makes the earlier ones
    // stale at once.
    ++generation_;
}

void BasicRegistry::clear_factories()
{
    factories_read_.clear();
    // These entries and those of names_by_address_ point into names_written_, so the three must be
    // cleared together.
    recent_names_.fill(RecentName{});
    recent_next_ = 0;
    names_by_address_.clear();
    names_written_.clear();
}

bool BasicRegistry::write_reference(OStream& stream, const void* object, const char* type_name)
{
    std::uint32_t id = 0;
    bool is_new = false;
    if (object) {
        // One probe of the table for a new object: its entry is made at
        // once and taken back when the object is not written after all.
        auto [entry, made] = objects_written_.try_emplace(object);
        if (!made) {
            id = *entry;
        } else {
            // Ids are counters, not addresses: 0 and 1 are reserved, and an
            // id never repeats within the stream.
            if (next_id_ < 2) {
                // The counter has wrapped past the largest 32-bit id to 0 and stays there, so
                // further new objects fail until clear_objects.
                objects_written_.erase(object);
                stream.add_state_text(Stream::failed, "Too many objects in one stream.");
                return false;
            }
            // The number is spent even if the write fails and the entry is erased, so it is not
            // given to another object.
            id = next_id_++;
            *entry = id;
            is_new = true;
        }
    }
    return write_reference_words(stream, id, is_new, type_name, [&] { objects_written_.erase(object); });
}

bool BasicRegistry::write_own_reference(OStream& stream, OwnReference& own, const char* type_name)
{
    // The id is kept in own, so no table is searched. If own holds id 7 of generation 3 and
    // generation_ is now 4, the 7 is stale and a new id is given.
    const bool is_new = own.id == 0 || own.generation != generation_;
    if (is_new) {
        if (next_id_ < 2) {
            stream.add_state_text(Stream::failed, "Too many objects in one stream.");
            return false;
        }
        own = OwnReference{next_id_++, generation_};
    }
    return write_reference_words(stream, own.id, is_new, type_name, [&] { own = OwnReference{}; });
}

template <class Forget>
bool BasicRegistry::write_reference_words(OStream& stream, std::uint32_t id, bool is_new, const char* type_name,
                                          Forget&& forget)
{
    // The tag and the id as one 8-byte value (made in a register: copying
    // an array of three words just stored would wait for the stores), then
    // the unused word.
    const std::uint64_t head = std::uint64_t{tag_reference} | std::uint64_t{id} << 32;
    // A new object of a class written before, as most of a saved game's
    // objects are: the unused word and the factory's word follow in one
    // piece while the gathering storage has room.
    if (is_new) {
        // The 16 bytes count as written only at add_gathered. When the class has no known word,
        // which shows as 0, nothing is taken and the reference goes the longer way below.
        if (char* at = stream.gathering_room(2 * sizeof head)) {
            if (const std::uint32_t word = known_factory_word(type_name)) {
                const std::uint64_t tail = std::uint64_t{word} << 32;
                std::memcpy(at, &head, sizeof head);
                std::memcpy(at + sizeof head, &tail, sizeof tail);
                stream.add_gathered(2 * sizeof head);
                return true;
            }
        }
    }
    stream.write_value(head);
    stream.write_raw32(std::uint32_t{0});
    if (!is_new)
        return false;
    bool written = false;
    // If the factory cannot be written, the id is forgotten, so a later mention is treated as new
    // again and does not refer to an object the stream lacks.
    try {
        written = stream.good() && write_factory(stream, type_name);
    } catch (...) {
        forget();
        throw;
    }
    if (!written)
        forget();
    return written;
}

bool BasicRegistry::read_id(IStream& stream, std::uint32_t& id)
{
    // The form this system writes, taken whole when the buffer holds it:
    // the reference tag, the id and the unused word.
    if (const char* at = stream.held_bytes(12)) {
        std::uint32_t words[3];
        std::memcpy(words, at, sizeof words);
        if (words[0] == tag_reference) {
            stream.skip_held(sizeof words);
            id = words[1];
            // Id 0 is a null reference and gives false, as a failed read does; the stream's state
            // tells them apart.
            return id != 0;
        }
    }
    id = 0;
    std::uint32_t tag = 0;
    stream.read_raw32(tag);
    // A word that is none of the tags is itself the id, so the stream steps back four bytes to
    // read it as one.
    if (stream.good() && tag != tag_plain && tag != tag_reference && tag != tag_short)
        stream.seek_relative(-4);
    std::uint32_t value = 0;
    stream.read_raw32(value);
    if (!stream.good())
        return false;
    if (tag == tag_reference) {
        std::uint32_t extra = 0;
        stream.read_raw32(extra);
        if (!stream.good())
            return false;
    }
    id = value;
    return id != 0;
}

// Returns true when the caller has to make the object and pass it to add_object with this id.
// False means a known object, now in `object`, or, with `object` null, a null reference or a
// failure.
bool BasicRegistry::read_reference(IStream& stream, RefKind kind, void*& object, AbstractFactory*& factory,
                                   std::uint32_t& id)
{
    object = nullptr;
    const bool caller_factory = factory != nullptr;
    if (!read_id(stream, id))
        return false;
    if (id != 1) {
        if (Entry known; objects_read_.find(id, known)) {
            if (known.kind != kind) {
                stream.add_state_text(Stream::failed, "Object id " + std::to_string(id) +
                                                          " refers to something of another kind.");
                return false;
            }
            object = known.object;
            return false;
        }
    }
    // The factory stands in the stream and is read even when the caller brought its own. found may
    // be null and the result still true, so the caller must check factory.
    AbstractFactory* found = read_factory(stream, !caller_factory);
    if (!caller_factory)
        factory = found;
    return true;
}

void BasicRegistry::add_object(void* object, std::uint32_t id, RefKind kind)
{
    // Id 1 is not looked up on reading and brings its factory each time, so an entry would serve
    // nothing.
    if (id != 1)
        objects_read_.set(id, Entry{object, kind});
}

void BasicRegistry::remove_object(std::uint32_t id)
{
    if (id != 1)
        objects_read_.erase(id);
}

bool BasicRegistry::skip_reference(IStream& stream)
{
    std::uint32_t id = 0;
    if (!read_id(stream, id))
        return false;
    // An id not in the table is followed by its factory, which must be consumed to reach what
    // comes next.
    if (Entry known; id == 1 || !objects_read_.find(id, known))
        read_factory(stream, false);
    return true;
}

AbstractFactory* BasicRegistry::read_factory_name(IStream& stream, std::uint32_t length, bool report_missing)
{
    // Checked before the buffer is made, so a corrupt length cannot ask for a huge block.
    if (length < 1 || length > max_name_length) {
        stream_error("Invalid factory name length (" + std::to_string(length) + ").");
        InvalidFactoryNameLengthError info(length);
        stream.add_state(Stream::failed, &info);
        return nullptr;
    }
    std::vector<char> name(length + 1, 0);
    stream.read(name.data(), length);
    if (!stream.good()) {
        stream_error("Reading factory name failed.");
        return nullptr;
    }
    AbstractFactory* factory = AbstractFactory::find(name.data());
    // An unknown name is entered as null: names are numbered in order of appearance, and leaving
    // one out would shift the ids after it.
    factories_read_.push_back(factory);
    if (!factory && report_missing)
        stream_warning(std::string("`") + name.data() + "' factory not found.");
    return factory;
}

AbstractFactory* BasicRegistry::invalid_factory_id(IStream& stream, std::uint32_t id)
{
    const std::uint32_t count = factories_read_count();
    stream_error("Invalid factory id (" + std::to_string(id) + ") while loading object. There are " +
                 std::to_string(count) + " factories loaded at the time.");
    InvalidFactoryIdError info(id, count);
    stream.add_state(Stream::failed, &info);
    return nullptr;
}

std::uint32_t BasicRegistry::looked_up_name_id(const char* name) const
{
    const WrittenName* const* seen = names_by_address_.find(name);
    // The address alone proves nothing, as a caller's buffer may now hold another name. On a
    // mismatch the name is searched by text and, if found, replaces the stale address entry.
    if (seen && std::strcmp((*seen)->first.c_str(), name) == 0) {
        remember_name(name, *seen);
        return (*seen)->second;
    }
    auto it = names_written_.find(std::string_view(name));
    if (it == names_written_.end())
        return 0;
    if (*name) {
        *names_by_address_.try_emplace(name).first = &*it;
        remember_name(name, &*it);
    }
    return it->second;
}

void BasicRegistry::remember_name(const char* address, const WrittenName* entry) const
{
    // An address already held is updated in place, so it is not listed twice; otherwise the places
    // are overwritten in turn.
    for (RecentName& recent : recent_names_) {
        if (recent.address == address) {
            recent.entry = entry;
            return;
        }
    }
    recent_names_[recent_next_] = RecentName{address, entry};
    recent_next_ = (recent_next_ + 1) % recent_name_count;
}

void BasicRegistry::enter_written_name(const char* name)
{
    // The third distinct name gets 2 + 1 = 3, and 0 stays free to mean not written. A name already
    // present keeps its id, since emplace then changes nothing.
    const std::uint32_t id = static_cast<std::uint32_t>(names_written_.size()) + 1;
    auto [it, made] = names_written_.emplace(name, id);
    if (made && *name) {
        *names_by_address_.try_emplace(name).first = &*it;
        remember_name(name, &*it);
    }
}

} // namespace orvel::io
