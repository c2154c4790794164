#pragma once
// One player profile: its displayed name, its numbered folder under the
// profiles folder, named flags ("tutorial_played" ...) and the profile
// objects that game layers keep in it, by name. Flags and objects are kept
// and written in sorted key order.
//
// Profile block (after the stream header of "user.dat"): int32 version (0,
// not checked), the flag count and the flags, int32 objects version (0, not
// checked), the object count and per object its key and the object as a
// shared reference, then whatever a layer's on_write adds.

#include <boost/shared_ptr.hpp>

#include <map>
#include <set>
#include <string>

namespace orvel::io {
class IStream;
class OStream;
} // namespace orvel::io

namespace orvel::kiln_game::logic {

class BaseProfileObject;

class User
{
public:
    using Objects = std::map<std::string, boost::shared_ptr<BaseProfileObject>>;

    User(const std::wstring& name, const std::string& folder);
    virtual ~User();
    User(const User&) = delete;
    User& operator=(const User&) = delete;

    void add_flag(const std::string& flag);
    bool has_flag(const std::string& flag) const { return flags_.count(flag) != 0; }
    // Kept under its name unless an object of that name is already there
    // (then nothing changes).
    void add_object(const boost::shared_ptr<BaseProfileObject>& object);
    // Empty when absent.
    boost::shared_ptr<BaseProfileObject> object(const std::string& name) const;

    // The profile block; stream errors surface as the stream's exceptions.
    void write(orvel::io::OStream& stream) const;
    void read(orvel::io::IStream& stream);

    const std::wstring& name() const { return name_; }
    const std::string& folder() const { return folder_; }
    const Objects& objects() const { return objects_; }
    const std::set<std::string>& flags() const { return flags_; }

protected:
    // A layer's own data after the profile's fields; nothing here.
    virtual void on_write(orvel::io::OStream& /*stream*/) const {}
    virtual void on_read(orvel::io::IStream& /*stream*/) {}

private:
    std::wstring name_;
    std::string folder_;
    Objects objects_;
    std::set<std::string> flags_;
};

} // namespace orvel::kiln_game::logic
