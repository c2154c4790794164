#pragma once

#include <string>

namespace orvel::resources {

// One resource as the group manager knows it. The key (kind "_f?_" path
// "_o?_" options) identifies the resource in the cache, the load times, the
// delays and the job lists.
struct GroupResourceDesc
{
    GroupResourceDesc() = default;
    GroupResourceDesc(const std::string& kind_, const std::string& path_, const std::string& options_)
        : kind(kind_), path(path_), options(options_), key(make_key(kind_, path_, options_))
    {
    }

    static std::string make_key(const std::string& kind, const std::string& path, const std::string& options)
    {
        return kind + "_f?_" + path + "_o?_" + options;
    }

    bool operator<(const GroupResourceDesc& other) const { return key < other.key; }

    std::string kind;
    std::string path;
    std::string options;
    std::string key;
};

} // namespace orvel::resources
