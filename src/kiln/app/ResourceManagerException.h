#pragma once
// Thrown by the resource manager's lookups (GetImage, GetSound, GetFont)
// with the manager's error text.

#include <exception>
#include <string>

namespace Kiln {

class ResourceManagerException : public std::exception
{
public:
    explicit ResourceManagerException(const std::string& what) : mWhat(what) {}
    const char* what() const noexcept override { return mWhat.c_str(); }

    std::string mWhat;
};

} // namespace Kiln
