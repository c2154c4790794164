#pragma once
// The tables and the object references common to both encodings; the two
// subclasses encode factory references (Registry2 current, Registry1 legacy).

#include "orvel/AddressMap.h"
#include "orvel/Registry.h"

#include <array>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace orvel::io {

class BasicRegistry : public Registry
{
public:
    static constexpr std::uint32_t tag_plain = 0xFFFFFF00u;
    static constexpr std::uint32_t tag_reference = 0xFFFFFF01u;
    static constexpr std::uint32_t tag_short = 0xFFFFFF02u;
    static constexpr std::uint32_t max_name_length = 4096;

    void clear_objects() override;
    void clear_factories() override;
    bool write_reference(OStream& stream, const void* object, const char* type_name) override;
    bool write_own_reference(OStream& stream, OwnReference& own, const char* type_name) override;
    bool read_reference(IStream& stream, RefKind kind, void*& object, AbstractFactory*& factory,
                        std::uint32_t& id) override;
    void add_object(void* object, std::uint32_t id, RefKind kind) override;
    void remove_object(std::uint32_t id) override;
    bool skip_reference(IStream& stream) override;

    // Writes the factory reference of `name`; false on failure.
    virtual bool write_factory(OStream& stream, const char* name) = 0;
    // The 4-byte word write_factory writes, and nothing else, for a name
    // written before; 0 when it writes anything else.
    virtual std::uint32_t known_factory_word(const char* /*name*/) const { return 0; }
    // Reads a factory reference; null when the stream failed or no factory
    // bears the name (the name still counts).
    virtual AbstractFactory* read_factory(IStream& stream, bool report_missing) = 0;

    std::uint32_t factories_read_count() const { return static_cast<std::uint32_t>(factories_read_.size()); }

protected:
    // Reads a name of `length` bytes and looks its factory up.
    AbstractFactory* read_factory_name(IStream& stream, std::uint32_t length, bool report_missing);
    // Factory id k (from 1) among the names read, or the invalid-id failure.
    AbstractFactory* factory_by_id(IStream& stream, std::uint32_t id)
    {
        if (id >= 1 && id <= factories_read_.size())
            return factories_read_[id - 1];
        return invalid_factory_id(stream, id);
    }
    // Whether an object or value was read under `id`.
    bool object_read(std::uint32_t id) const
    {
        Entry known;
        return objects_read_.find(id, known);
    }
    // Factory id k (from 1) among the names read: true with its factory
    // (null when its name had none), false when there is no such id.
    bool factory_read(std::uint32_t id, AbstractFactory*& factory) const
    {
        if (id < 1 || id > factories_read_.size())
            return false;
        factory = factories_read_[id - 1];
        return true;
    }
    // The id of a name written before, 0 when new.
    std::uint32_t written_name_id(const char* name) const
    {
        // The text at an address may have changed since (a caller's buffer
        // reused), so a remembered entry counts only when its name still matches.
        for (const RecentName& recent : recent_names_)
            if (recent.address == name && std::strcmp(recent.entry->first.c_str(), name) == 0)
                return recent.entry->second;
        return looked_up_name_id(name);
    }
    void enter_written_name(const char* name);

private:
    struct Entry
    {
        void* object = nullptr;
        RefKind kind = RefKind::object;
    };

    // The objects read by id. Writers count ids up from 2, so pages of a
    // list indexed by id hold them (a page is made only for an id below
    // twice the ids held, plus a page); an id beyond that, as only a damaged
    // stream has, goes to a map.
    class ReadTable
    {
    public:
        // Whether `id` has an entry; copies it into `found` when it has.
        bool find(std::uint32_t id, Entry& found) const
        {
            if (const Slot* s = slot(id); s && s->used) {
                found = Entry{s->object, s->kind};
                return true;
            }
            return !sparse_.empty() && find_sparse(id, found);
        }
        void set(std::uint32_t id, const Entry& entry)
        {
            // The usual case, an id on a page made already, inline.
            if (sparse_.empty()) {
                if (Slot* s = slot(id)) {
                    count_ += s->used ? 0 : 1;
                    *s = Slot{entry.object, entry.kind, true};
                    return;
                }
            }
            set_elsewhere(id, entry);
        }
        void erase(std::uint32_t id);
        void clear();

    private:
        bool find_sparse(std::uint32_t id, Entry& found) const;
        void set_elsewhere(std::uint32_t id, const Entry& entry);

        static constexpr std::uint32_t page_bits = 12;
        static constexpr std::uint32_t page_size = 1u << page_bits;
        // Plain, so that a page is made zeroed (all unused) at once, and
        // small: a saved game's ids fill pages of them.
        struct Slot
        {
            void* object;
            RefKind kind;
            bool used;
        };
        Slot* slot(std::uint32_t id) const
        {
            const std::size_t page = id >> page_bits;
            return page < pages_.size() && pages_[page] ? &pages_[page][id & (page_size - 1)] : nullptr;
        }
        std::vector<std::unique_ptr<Slot[]>> pages_;
        std::unordered_map<std::uint32_t, Entry> sparse_;
        std::size_t count_ = 0;
    };

    AbstractFactory* invalid_factory_id(IStream& stream, std::uint32_t id);
    // The reference words of `id` and, when it is new, the factory reference
    // of `type_name`; `forget` takes the id back when that fails. True when
    // the body must follow.
    template <class Forget>
    bool write_reference_words(OStream& stream, std::uint32_t id, bool is_new, const char* type_name,
                               Forget&& forget);
    // Reads the tag and id; false for null. Sets `id`.
    bool read_id(IStream& stream, std::uint32_t& id);

    ReadTable objects_read_;
    std::vector<AbstractFactory*> factories_read_;
    AddressMap<std::uint32_t> objects_written_;
    std::uint32_t next_id_ = 2;
    // Counts the clearings of objects_written_: an own reference of an
    // earlier one is new again, as an address would be.
    std::uint32_t generation_ = 1;
    // Looked up by the C string each object's reference brings, without
    // making a string of it.
    struct NameHash
    {
        using is_transparent = void;
        std::size_t operator()(std::string_view name) const { return std::hash<std::string_view>()(name); }
    };
    std::unordered_map<std::string, std::uint32_t, NameHash, std::equal_to<>> names_written_;
    // The entries above by the address of the text last looked up for them:
    // a saved game names the same few types thousands of times, from the
    // same stored texts, and hashing each name again cost more than the
    // rest of writing a reference.
    using WrittenName = std::pair<const std::string, std::uint32_t>;
    mutable AddressMap<const WrittenName*> names_by_address_;
    // The last few of them in front of that: objects of one class and the
    // blocks they hold alternate between two or three names, each looked
    // up twice per object, and probing the table cost more than the rest of
    // writing the factory reference.
    struct RecentName
    {
        const char* address = nullptr;
        const WrittenName* entry = nullptr;
    };
    static constexpr std::size_t recent_name_count = 4;
    mutable std::array<RecentName, recent_name_count> recent_names_{};
    mutable std::size_t recent_next_ = 0;

    std::uint32_t looked_up_name_id(const char* name) const;
    // Files `entry` under the non-empty text at `address`.
    void remember_name(const char* address, const WrittenName* entry) const;
};

} // namespace orvel::io
