#pragma once
// Where the program's files live. The program's folder holds what ships with
// it (configuration defaults, data); the per-user product folder below the
// user's application-data folder holds everything written per user. The
// folders are worked out once, on first use, and never change afterwards: a
// postfix naming the product folder only counts when it is set before that.
// Main thread only.

#include <cstddef>
#include <string>

namespace orvel::kiln {

class PathManager
{
public:
    // Room for 263 characters and a terminator; a longer text is cut.
    struct Buffer
    {
        static constexpr size_t capacity = 263;
        char text[capacity + 1] = {};
        size_t length = 0;

        void assign(const std::string& value);
        std::string str() const { return std::string(text, length); }
        bool empty() const { return length == 0; }
    };

    // Fills the folders once: the program's folder (with its trailing
    // separator), the user's application-data folder + "/", and, when a
    // postfix is set, the product folder below it, which is created. Without
    // an application-data folder both stay empty.
    static void init();
    // The product folder relative to the application-data folder, for
    // example "Kestrel41/Product/kestrel41".
    static void set_postfix(const std::string& postfix);
    // The product folder (the program's folder when there is none) followed
    // by the name.
    static std::string user_file(const std::string& name);
    // The lower-case path below "data/<current language>": the part of the
    // path after its "data" (after the program's folder when the path starts
    // with it). A path without "data" is returned as it is.
    static std::string resource_local_path(const std::string& path);

    static std::string process_path() { return process_path_.str(); }
    static std::string user_path() { return user_path_.str(); }
    static std::string product_path() { return product_path_.str(); }
    static const std::string& postfix() { return postfix_; }

private:
    static Buffer process_path_;
    static Buffer user_path_;
    static Buffer product_path_;
    static std::string postfix_;
};

// The configuration files: the program's "config\\<name><suffix><extension>",
// or "_orvel" + extension when the program's path cannot be had.
std::string build_config_file_path(const std::string& name, const std::string& suffix,
                                   const std::string& extension);
// Each built once, on first use, and kept.
const std::string& application_config_file();
const std::string& default_user_config_file();
const std::string& user_config_file();

} // namespace orvel::kiln
