#pragma once
// The player profiles kept side by side under the profiles folder `root`:
// the profile list "user_names.dat" (displayed name and folder of each
// profile), the last-used profile "last_logged_user.dat", and one numbered
// folder per profile holding its "user.dat" (and the saved games). Creates,
// loads, saves and deletes profiles and remembers which one was used last.
//
// The player's data is never lost to a fault: every file is replaced through
// a temporary file; while a recorded demo plays back nothing is written; a
// damaged list keeps what could be read and skips, with a log line, entries
// whose folder is not a plain profile number or is already taken (so that
// deleting one profile can never remove another's folder); a damaged profile
// file is kept aside as "user.dat.bad" and the profile starts again empty in
// its own folder, where its saved games stay. Main thread only.

#include <boost/shared_ptr.hpp>

#include <memory>
#include <string>
#include <vector>

namespace orvel::kiln_game::logic {

class User;

class Users
{
public:
    struct Entry
    {
        std::wstring name;
        std::string folder;
    };

    // Sets the paths below `root` and loads the profile list.
    explicit Users(const std::string& root);
    virtual ~Users();
    Users(const Users&) = delete;
    Users& operator=(const Users&) = delete;

    // Reads the profile list (see above); a missing file leaves the lists as they are.
    void load_names();
    // Writes the profile list; failures are logged and leave the old file.
    void save_names();

    bool exists(const std::wstring& name) const;
    // A new profile in the first free numbered folder ("0", "1", ...), added
    // to the list, which is saved. Its folder and "user.dat" appear with the
    // first save_user. Callers check exists() first.
    boost::shared_ptr<User> add_user(const std::wstring& name);
    // Removes the first profile of that name with its folder; the last entry
    // takes its place in the list. The list is saved in any case.
    void delete_user(const std::wstring& name);
    // The profile, read from its file (fresh and empty when the file is
    // missing); empty when no profile has that name.
    boost::shared_ptr<User> load_user(const std::wstring& name);
    void save_user(const boost::shared_ptr<User>& user);

    // Reads the last-user file; empty when there is none.
    std::wstring last_user();
    void set_last_user(const std::wstring& name);

    const std::vector<Entry>& entries() const;
    const std::string& root() const;
    // The profile file of a profile folder: root + "/" + folder + "/user.dat".
    std::string user_file_path(const std::string& folder) const;

    // Makes a new, empty profile; a layer may make a derived one.
    virtual void create_user(boost::shared_ptr<User>& user, const std::wstring& name, const std::string& folder);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// True when the text names a numbered profile folder: decimal digits only.
bool is_profile_folder_name(const std::string& folder);

} // namespace orvel::kiln_game::logic
