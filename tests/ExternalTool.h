#pragma once
// The command-line programs some tests use as independent readers and writers
// of files (ImageMagick's convert, SoX). scripts/setup installs each of them;
// a test that cannot find one fails with a message naming it, it never skips.
//
// A program of the same name that is not the tool (a wrapper or another
// package's "convert" earlier on PATH) must not answer for it, so the system's
// own folder is tried first, then PATH, and a candidate counts only when its
// version text names the tool.

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/wait.h>

namespace external_tool {

// The text in single quotes for /bin/sh.
inline std::string quoted(const std::string& text)
{
    std::string out = "'";
    for (char c : text)
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// What the shell command writes to its standard output; `status` gets its
// exit status (-1 when it could not run or was killed).
inline std::string output_of(const std::string& command, int* status = nullptr)
{
    std::string out;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) {
        if (status)
            *status = -1;
        return out;
    }
    char chunk[4096];
    size_t n = 0;
    while ((n = std::fread(chunk, 1, sizeof chunk, pipe)) > 0)
        out.append(chunk, n);
    const int result = ::pclose(pipe);
    if (status)
        *status = result != -1 && WIFEXITED(result) ? WEXITSTATUS(result) : -1;
    return out;
}

// The full path of the program `name` whose output for `version_argument`
// contains `signature`, or "" when there is none.
inline std::string find(const std::string& name, const std::string& version_argument, const std::string& signature)
{
    std::string folders = "/usr/bin";
    if (const char* path = std::getenv("PATH"))
        folders += std::string(":") + path;
    size_t begin = 0;
    while (begin <= folders.size()) {
        size_t end = folders.find(':', begin);
        if (end == std::string::npos)
            end = folders.size();
        const std::string folder = folders.substr(begin, end - begin);
        begin = end + 1;
        if (folder.empty())
            continue;
        const std::string candidate = folder + "/" + name;
        if (::access(candidate.c_str(), X_OK) != 0)
            continue;
        // Some tools answer their version with a usage text and a failing
        // status, so only the text is looked at.
        const std::string version = output_of(quoted(candidate) + " " + version_argument + " 2>&1");
        if (version.find(signature) != std::string::npos)
            return candidate;
    }
    return std::string();
}

// ImageMagick's convert and SoX's sox; a test that finds "" fails with
// the message beside it.
inline std::string imagemagick_convert()
{
    return find("convert", "-version", "ImageMagick");
}
constexpr const char* imagemagick_missing =
    "ImageMagick's convert was not found (scripts/setup installs the package imagemagick)";
inline std::string sox()
{
    return find("sox", "--version", "SoX");
}
constexpr const char* sox_missing = "SoX's sox was not found (scripts/setup installs the package sox)";
// libxml2's xmllint: a reader of XML independent of the program's.
inline std::string xmllint()
{
    return find("xmllint", "--version", "libxml");
}
constexpr const char* xmllint_missing =
    "libxml2's xmllint was not found (scripts/setup installs the package libxml2-utils)";

} // namespace external_tool
