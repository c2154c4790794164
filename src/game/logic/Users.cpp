/*
 * Keeps the list of profiles in memory and writes it back to disk after each addition or deletion.
 * Impl holds the entries in list order beside a set of their names that answers exists(), so a
 * change to one must be made to the other. Loading a profile finds its folder through the entries,
 * while saving one goes by the folder the User itself carries. The readers go through DemoIFStream
 * and have stream failures thrown, then catch and log them; the save methods return early during
 * demo playback.
 */
#include "game/logic/Users.h"

#include "game/logic/StreamFiles.h"
#include "game/core/User.h"
#include "orvel/Folders.h"
#include "orvel/IStream.h"
#include "orvel/LogChannel.h"
#include "orvel/OStream.h"
#include "orvel/Paths.h"
#include "orvel/TextConvert.h"
#include "orvel_kiln/DemoStream.h"
#include "orvel_kiln/DemoStreamSource.h"
#include "windows.h"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <set>

namespace orvel::kiln_game::logic {

namespace {

orvel::LogChannel users_log("Logic.Users", orvel::LogChannel::info, 0);

void log_line(const std::string& text)
{
    if (orvel::LogMessage m = users_log.message(); m.stream)
        *m.stream << text << std::endl;
}

bool playing_demo()
{
    const boost::shared_ptr<orvel::kiln::DemoStreamSource> source = orvel::kiln::demo_stream_source();
    return source && source->is_playing_demo();
}

// Failures of the readers below throw, so that a damaged file is told apart
// from a whole one; an object of a class this program does not know is
// skipped, not a failure.
constexpr std::uint32_t read_failures = orvel::io::Stream::no_buffer | orvel::io::Stream::failed;

} // namespace

// One to nine digits: "0" and "000000042" pass, while "", "1a", ".." and a ten-digit number do
// not. With no dots or separators in it, an accepted name joined to the root always means a folder
// directly below it, which delete_user relies on before it removes a tree.
bool is_profile_folder_name(const std::string& folder)
{
    return !folder.empty() && folder.size() <= 9 &&
           std::all_of(folder.begin(), folder.end(), [](char c) { return c >= '0' && c <= '9'; });
}

struct Users::Impl
{
    std::string root;
    std::string names_path;
    std::string last_user_path;
    std::vector<Entry> entries;
    // The distinct names of the entries. A list read from disk may repeat a name, so this can be
    // smaller than entries.
    std::set<std::wstring> names;
    std::wstring last_user;

    // Gives the first entry of that name in list order. The pointer leads into the vector, so it
    // must not be used after an entry is added or removed.
    const Entry* find(const std::wstring& name) const
    {
        for (const Entry& entry : entries) {
            if (entry.name == name)
                return &entry;
        }
        return nullptr;
    }
};

Users::Users(const std::string& root) : impl_(std::make_unique<Impl>())
{
    impl_->root = root;
    impl_->names_path = root + "/user_names.dat";
    impl_->last_user_path = root + "/last_logged_user.dat";
    // Needs names_path, so it comes after the paths are set.
    load_names();
}

// Defined here, where Impl is complete, because unique_ptr needs the whole type to delete it.
Users::~Users() = default;

const std::vector<Users::Entry>& Users::entries() const
{
    return impl_->entries;
}

const std::string& Users::root() const
{
    return impl_->root;
}

std::string Users::user_file_path(const std::string& folder) const
{
    return impl_->root + "/" + folder + "/user.dat";
}

// An override must leave a profile in the pointer: load_user reads into it without checking for
// null.
void Users::create_user(boost::shared_ptr<User>& user, const std::wstring& name, const std::string& folder)
{
    user.reset(new User(name, folder));
}

void Users::load_names()
{
    orvel::kiln::DemoIFStream in(impl_->names_path.c_str());
    if (!in.is_open())
        return;
    // Read into locals and moved into place at the end. After damage the entries read so far still
    // replace the old list.
    std::vector<Entry> entries;
    std::set<std::wstring> names;
    std::set<std::string> folders;
    bool damaged = false;
    try {
        // Set before the first read, so that a file cut off within its version or count is treated
        // as damaged as well.
        in.set_exceptions(read_failures);
        std::int32_t version = 0;
        in.read_raw32(version);
        const std::int32_t count = in.read_count(false);
        for (std::int32_t i = 0; i < count; ++i) {
            Entry entry;
            in.read_wstring(entry.name);
            in.read_string(entry.folder);
            // The form of the folder name is tested first, so a malformed one never enters the
            // set; insert then reports a repeat. With folders "0", "3", "3" the third entry is
            // skipped and the first owner of "3" keeps it.
            if (!is_profile_folder_name(entry.folder) || !folders.insert(entry.folder).second) {
                log_line("Skipping the profile \"" + orvel::to_narrow(entry.name) + "\" of " + impl_->names_path +
                         ": its folder \"" + entry.folder + "\" is not a free profile folder");
                continue;
            }
            // The name is copied into the set before the next line moves the entry away.
            names.insert(entry.name);
            entries.push_back(std::move(entry));
        }
    } catch (const std::exception& e) {
        damaged = true;
        log_line("The profile list " + impl_->names_path + " is damaged; keeping the " +
                 std::to_string(entries.size()) + " profiles read before the fault: " + e.what());
    }
    impl_->entries = std::move(entries);
    impl_->names = std::move(names);
    // The damaged list is kept beside the new one, which the next save writes.
    if (damaged && !playing_demo()) {
        // This makes a copy and leaves the list where it is, so the entries before the fault can
        // be read again if no save follows.
        copy_damaged_file(impl_->names_path);
    }
}

void Users::save_names()
{
    if (playing_demo())
        return;
    std::string error;
    const bool saved = write_stream_file(
        impl_->names_path,
        [this](orvel::io::OStream& out) {
            // The order must match load_names: version, number of entries, then name and folder of
            // each entry.
            out.write_raw32(std::int32_t{0});
            out.write_raw32(static_cast<std::int32_t>(impl_->entries.size()));
            for (const Entry& entry : impl_->entries) {
                out.write_wstring(entry.name);
                out.write_string(entry.folder);
            }
        },
        &error);
    if (!saved)
        log_line("The profile list was not saved: " + error);
}

bool Users::exists(const std::wstring& name) const
{
    return impl_->names.count(name) != 0;
}

boost::shared_ptr<User> Users::add_user(const std::wstring& name)
{
    std::string folder;
    // Takes the lowest number that is neither listed nor present on disk. With "0" and "2" listed
    // and an unlisted folder "1" on disk, the new profile gets "3". The disk test keeps a new
    // profile from taking over files that a leftover folder still holds.
    for (unsigned n = 0;; ++n) {
        folder = std::to_string(n);
        const std::string path = impl_->root + "/" + folder;
        // A folder that another entry names is never handed out again, even
        // when it is missing on disk.
        const bool listed = std::any_of(impl_->entries.begin(), impl_->entries.end(),
                                        [&](const Entry& entry) { return entry.folder == folder; });
        if (!listed && !orvel::file_exists(path.c_str()))
            break;
    }
    boost::shared_ptr<User> user;
    create_user(user, name, folder);
    impl_->entries.push_back(Entry{name, folder});
    impl_->names.insert(name);
    // Writes from entries, so the new entry has to be in the list by now.
    save_names();
    return user;
}

void Users::delete_user(const std::wstring& name)
{
    auto found = std::find_if(impl_->entries.begin(), impl_->entries.end(),
                              [&](const Entry& entry) { return entry.name == name; });
    if (found != impl_->entries.end()) {
        // Only numbered folders directly under the root are ever removed.
        if (is_profile_folder_name(found->folder))
            orvel::remove_directory_tree(impl_->root + "/" + found->folder);
        *found = impl_->entries.back();
        // The last entry has been copied over the deleted one, so its old place is dropped:
        // deleting B from A, B, C, D leaves A, D, C. The folder had to be removed earlier, while
        // the entry still named it. When the deleted entry is itself the last, it is simply
        // dropped.
        impl_->entries.pop_back();
        impl_->names.erase(name);
        // Another entry of the same name keeps the name listed.
        if (impl_->find(name))
            impl_->names.insert(name);
    }
    save_names();
}

boost::shared_ptr<User> Users::load_user(const std::wstring& name)
{
    const Entry* entry = impl_->find(name);
    if (!entry)
        return boost::shared_ptr<User>();
    const std::string folder = entry->folder;
    const std::string path = user_file_path(folder);
    boost::shared_ptr<User> user;
    try {
        // The stream is local to the try block, so the file is closed before keep_damaged_file
        // tries to move it.
        orvel::kiln::DemoIFStream in(path.c_str());
        create_user(user, name, folder);
        if (in.is_open()) {
            // Only an open stream gets this far, so a missing file does not count as damage and
            // the new profile is returned as created.
            in.set_exceptions(read_failures);
            user->read(in);
        }
        return user;
    } catch (const std::exception& e) {
        std::string narrow_name = orvel::to_narrow(name);
        OutputDebugStringA(("\nRecreate User: " + narrow_name + "\n\n").c_str());
        log_line("The profile \"" + narrow_name + "\" (" + path + ") is damaged and starts again empty: " +
                 e.what());
    }
    // The damaged file is kept aside; the folder and the saved games in it stay.
    if (std::string error; !keep_damaged_file(path, &error) && !error.empty())
        log_line("The damaged profile was not kept: " + error);
    // The failed read may have filled part of this profile, so it is dropped and an empty one is
    // made with the same name and folder.
    user.reset();
    create_user(user, name, folder);
    return user;
}

void Users::save_user(const boost::shared_ptr<User>& user)
{
    if (!user || playing_demo())
        return;
    std::string error;
    // An exception thrown by the profile's write also arrives here as false with its text in
    // error, so the caller learns of a failed save only from the log.
    if (!write_stream_file(
            user_file_path(user->folder()), [&](orvel::io::OStream& out) { user->write(out); }, &error))
        log_line("The profile \"" + orvel::to_narrow(user->name()) + "\" was not saved: " + error);
}

std::wstring Users::last_user()
{
    // Cleared first, so a missing or damaged file gives an empty name and not the one remembered
    // before.
    impl_->last_user.clear();
    try {
        orvel::kiln::DemoIFStream in(impl_->last_user_path.c_str());
        if (in.is_open()) {
            in.set_exceptions(read_failures);
            // Read into a local, so a read that throws partway leaves no partial name behind.
            std::wstring name;
            in.read_wstring(name);
            impl_->last_user = name;
        }
    } catch (const std::exception& e) {
        log_line("Ignoring " + impl_->last_user_path + ": " + e.what());
    }
    return impl_->last_user;
}

void Users::set_last_user(const std::wstring& name)
{
    impl_->last_user = name;
    if (playing_demo())
        return;
    // The body is the bare name without a version number, which is how last_user reads it back.
    std::string error;
    if (!write_stream_file(
            impl_->last_user_path, [&](orvel::io::OStream& out) { out.write_wstring(name); }, &error))
        log_line("The last profile was not saved: " + error);
}

} // namespace orvel::kiln_game::logic
