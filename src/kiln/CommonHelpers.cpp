/*
 * Reads hexadecimal text, looks for paths on disk with wildcards in the last component, and orders
 * names without regard to ASCII case. PathExists first turns backslashes into slashes, then either
 * asks the file system about the one path or lists the folder and tries its entries with
 * WildcardMatch. That matcher and LessNoCase share LowerAscii, so both fold just A-Z, whatever the
 * locale. Nothing is kept between calls.
 */
#include "kiln/CommonHelpers.h"

#include <filesystem>
#include <system_error>

namespace Kiln {

namespace {

unsigned char LowerAscii(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c - 'A' + 'a') : c;
}

// '*' any run, '?' any one character; letters compared without case, as the
// folder search of the game's original system does.
bool WildcardMatch(const char* pattern, const char* name)
{
    // star is the last '*' met and resume the place in name where its run ends; on a mismatch the
    // run grows by one character and matching restarts behind the star. "*ab" against "aab" fails
    // at the second 'a', moves resume to 1 and then matches.
    const char* star = nullptr;
    const char* resume = nullptr;
    while (*name) {
        if (*pattern == '*') {
            star = pattern++;
            resume = name;
        } else if (*pattern == '?' || (*pattern && LowerAscii(*pattern) == LowerAscii(*name))) {
            ++pattern;
            ++name;
        } else if (star) {
            pattern = star + 1;
            name = ++resume;
        } else {
            return false;
        }
    }
    // The name is used up, so stars left over match an empty run; another pattern character left
    // means no match.
    while (*pattern == '*')
        ++pattern;
    return *pattern == 0;
}

} // namespace

bool ParseHexDigits(const std::string& text, unsigned& value)
{
    value = 0;
    size_t n = text.size();
    for (size_t i = 0; i < n; ++i) {
        char c = text[i];
        unsigned digit;
        if (c >= '0' && c <= '9')
            digit = static_cast<unsigned>(c - '0');
        else if (c >= 'A' && c <= 'F')
            digit = static_cast<unsigned>(c - 'A' + 10);
        else if (c >= 'a' && c <= 'f')
            digit = static_cast<unsigned>(c - 'a' + 10);
        else
            return false;
        // "1F" shifts 1 by 4 and F by 0, giving 31. Digits with a shift of 32 or more are checked
        // but not added, as such a shift of a 32-bit value is undefined.
        size_t shift = 4 * (n - 1 - i);
        if (shift < 32)
            value += digit << shift;
    }
    return true;
}

bool PathExists(const std::string& path)
{
    std::string name = path;
    for (char& c : name)
        if (c == '\\')
            c = '/';
    std::error_code error;
    size_t sep = name.rfind('/');
    std::string leaf = sep == std::string::npos ? name : name.substr(sep + 1);
    if (leaf.find_first_of("*?") == std::string::npos)
        return !name.empty() && std::filesystem::exists(std::filesystem::path(name), error);

    // The separator stays in the folder, so "/x*" lists "/" and not an empty path.
    std::filesystem::path folder = sep == std::string::npos ? std::filesystem::path(".") : std::filesystem::path(name.substr(0, sep + 1));
    std::filesystem::directory_iterator it(folder, error);
    if (error)
        return false;
    // The iterator leaves out "." and "..", so "*" in an empty folder gives false.
    for (; it != std::filesystem::directory_iterator(); it.increment(error)) {
        if (error)
            return false;
        if (WildcardMatch(leaf.c_str(), it->path().filename().string().c_str()))
            return true;
    }
    return false;
}

bool LessNoCase(const std::string& a, const std::string& b)
{
    size_t n = a.size() < b.size() ? a.size() : b.size();
    for (size_t i = 0; i < n; ++i) {
        unsigned char ca = LowerAscii(static_cast<unsigned char>(a[i]));
        unsigned char cb = LowerAscii(static_cast<unsigned char>(b[i]));
        if (ca != cb)
            return ca < cb;
    }
    // With an equal common part the shorter text comes first. Texts that differ just in case are
    // neither less than the other, which makes them one key in a map.
    return a.size() < b.size();
}

} // namespace Kiln
