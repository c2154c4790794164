/*
 * Takes narrow paths apart and joins them purely as text; the disk is not touched. The splitting
 * helpers share one search for the last separator and cut the string around it. ResolvePath
 * consumes the leading components of the path one at a time, shortening or growing the base as it
 * goes, and then joins drive, base and what is left of the path.
 */
#include "kiln/base/PathUtils.h"

namespace Kiln {

namespace {

bool IsSeparator(char c)
{
    return c == '\\' || c == '/';
}

size_t LastSeparator(const std::string& path)
{
    return path.find_last_of("\\/");
}

} // namespace

std::string FileNameOf(const std::string& path)
{
    size_t sep = LastSeparator(path);
    return sep == std::string::npos ? path : path.substr(sep + 1);
}

std::string FileNameOf(const std::string& path, bool withoutExtension)
{
    std::string name = FileNameOf(path);
    if (withoutExtension) {
        // Only the name is searched, so a dot in a folder does not count: "a.b/c" gives "c", while
        // ".cfg" gives an empty text.
        size_t dot = name.rfind('.');
        if (dot != std::string::npos)
            name.erase(dot);
    }
    return name;
}

std::string FolderOf(const std::string& path, bool keepSeparator)
{
    size_t sep = LastSeparator(path);
    if (sep == std::string::npos)
        return std::string();
    return path.substr(0, keepSeparator ? sep + 1 : sep);
}

std::string WithoutTrailingSeparator(const std::string& path)
{
    if (!path.empty() && IsSeparator(path.back()))
        return path.substr(0, path.size() - 1);
    return path;
}

std::string Trimmed(const std::string& text)
{
    const char* blanks = " \t\r\n\v\f";
    size_t first = text.find_first_not_of(blanks);
    if (first == std::string::npos)
        return std::string();
    size_t last = text.find_last_not_of(blanks);
    return text.substr(first, last - first + 1);
}

std::string ResolvePath(const std::string& path, const std::string& baseFolder)
{
    if (path.size() >= 2 && path[1] == ':')
        return path;
    char sep =
        (path.find('\\') != std::string::npos || baseFolder.find('\\') != std::string::npos) ? '\\' : '/';

    std::string drive;
    std::string base = baseFolder;
    // The drive is set aside so that ".." cannot climb over it and a leading separator replaces
    // only the folders behind it.
    if (base.size() >= 2 && base[1] == ':') {
        drive = base.substr(0, 2);
        base.erase(0, 2);
    }
    if (!base.empty() && !IsSeparator(base.back()))
        base.push_back(sep);

    std::string rest = path;
    // Stops at the first ordinary name, so a ".." behind one stays in the result: "..\x\..\y" on
    // "c:\a\b" gives "c:\a\x\..\y". It also stops once ".." has used up a relative base; the
    // remaining ".." are then kept, and "../../x" on "a" gives "../x".
    while (!base.empty()) {
        size_t end = rest.find_first_of("\\/");
        std::string component = rest.substr(0, end);
        if (component == ".") {
            rest = end == std::string::npos ? std::string() : rest.substr(end + 1);
        } else if (component == "..") {
            // The base ends with a separator; its last folder runs back to the
            // separator before that one.
            size_t prev = base.find_last_of("\\/", base.size() >= 2 ? base.size() - 2 : std::string::npos);
            std::string last = base.substr(prev == std::string::npos ? 0 : prev + 1);
            if (!last.empty()) // a base of just the root has no last folder
                last.pop_back();
            if (last == "..")
                base += std::string("..") + sep;
            else if (!last.empty())
                base.erase(prev == std::string::npos ? 0 : prev + 1);
            rest = end == std::string::npos ? std::string() : rest.substr(end + 1);
        } else if (component.empty() && end != std::string::npos) {
            base = std::string(1, sep);
            rest = rest.substr(end + 1);
            break;
        } else {
            break;
        }
    }

    std::string result = drive + base + rest;
    for (char& c : result)
        if (IsSeparator(c))
            c = sep;
    return result;
}

} // namespace Kiln
