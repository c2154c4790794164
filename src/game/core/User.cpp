/*
 * Holds a profile's flags and named objects and turns them into a stream block and back. write and
 * read must handle the same fields in the same order, since the block carries no field tags; the
 * derived layer's hook comes last in both.
 */
#include "game/core/User.h"

#include "game/core/BaseProfileObject.h"
#include "orvel/SharedPtrIo.h"

namespace orvel::kiln_game::logic {

User::User(const std::wstring& name, const std::string& folder) : name_(name), folder_(folder) {}

User::~User() = default;

void User::add_flag(const std::string& flag)
{
    flags_.insert(flag);
}

void User::add_object(const boost::shared_ptr<BaseProfileObject>& object)
{
    // emplace leaves an existing entry alone, and null is dropped, so this never puts an empty
    // pointer in the map.
    if (object)
        objects_.emplace(object->name(), object);
}

boost::shared_ptr<BaseProfileObject> User::object(const std::string& name) const
{
    const auto found = objects_.find(name);
    return found == objects_.end() ? boost::shared_ptr<BaseProfileObject>() : found->second;
}

void User::write(orvel::io::OStream& stream) const
{
    stream.write_raw32(std::int32_t{0});
    stream.write_raw32(static_cast<std::int32_t>(flags_.size()));
    for (const std::string& flag : flags_)
        stream.write_string(flag);
    stream.write_raw32(std::int32_t{0});
    stream.write_raw32(static_cast<std::int32_t>(objects_.size()));
    for (const auto& [key, object] : objects_) {
        stream.write_string(key);
        orvel::io::write_shared_ptr(stream, object);
    }
    on_write(stream);
}

void User::read(orvel::io::IStream& stream)
{
    std::int32_t version = 0;
    stream.read_raw32(version);
    flags_.clear();
    const std::int32_t flag_count = stream.read_count(false);
    for (std::int32_t i = 0; i < flag_count && stream.good(); ++i) {
        std::string flag;
        stream.read_string(flag);
        // A string whose read failed is not kept as a flag.
        if (stream.good())
            flags_.insert(flag);
    }
    std::int32_t objects_version = 0;
    stream.read_raw32(objects_version);
    objects_.clear();
    const std::int32_t object_count = stream.read_count(false);
    for (std::int32_t i = 0; i < object_count && stream.good(); ++i) {
        std::string key;
        stream.read_string(key);
        boost::shared_ptr<BaseProfileObject> object;
        orvel::io::read_shared_ptr(stream, object);
        // An object whose class is unknown to this program is skipped.
        if (object && stream.good())
            objects_[key] = object;
    }
    on_read(stream);
}

} // namespace orvel::kiln_game::logic
