#include "kiln/graphics/ImageLink.h"

#include <cctype>
#include <climits>
#include <cstring>

namespace Kiln {

namespace {

bool is_space(char c)
{
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

// A decimal integer with an optional sign after optional white space;
// false (position unchanged) when there is none or it overflows.
bool read_int(const std::string& text, size_t& at, int& value)
{
    size_t p = at;
    while (p < text.size() && is_space(text[p]))
        ++p;
    bool negative = false;
    if (p < text.size() && (text[p] == '+' || text[p] == '-'))
        negative = text[p++] == '-';
    if (p >= text.size() || !std::isdigit(static_cast<unsigned char>(text[p])))
        return false;
    long long v = 0;
    while (p < text.size() && std::isdigit(static_cast<unsigned char>(text[p]))) {
        v = v * 10 + (text[p++] - '0');
        if (v > INT_MAX + 1LL)
            return false;
    }
    v = negative ? -v : v;
    if (v > INT_MAX || v < INT_MIN)
        return false;
    value = int(v);
    at = p;
    return true;
}

// An integer, then repeatedly one separator (the next character that is
// not white space, whatever it is) and an integer, until a read fails.
void apply_rect(const std::string& text, ImageLink& link)
{
    int values[4] = {};
    int count = 0;
    size_t at = 0;
    int value = 0;
    if (!read_int(text, at, value))
        return;
    values[count++] = value;
    for (;;) {
        while (at < text.size() && is_space(text[at]))
            ++at;
        if (at >= text.size())
            break;
        ++at;
        if (!read_int(text, at, value))
            break;
        if (count == 4) {
            ++count;
            break;
        }
        values[count++] = value;
    }
    if (count == 4)
        link.mRect = Rect(values[0], values[1], values[2], values[3]);
}

void apply_line(const std::string& line, ImageLink& link)
{
    static const char rect_key[] = "rect=";
    static const char texture_key[] = "texture=";
    if (line.compare(0, sizeof rect_key - 1, rect_key) == 0)
        apply_rect(line.substr(sizeof rect_key - 1), link);
    else if (line.compare(0, sizeof texture_key - 1, texture_key) == 0)
        link.mTexture = line.substr(sizeof texture_key - 1);
}

} // namespace

void ParseImageLink(const char* bytes, size_t size, ImageLink& link)
{
    size_t start = 0;
    for (size_t i = 0; i < size; ++i) {
        if (bytes[i] != '\n')
            continue;
        // Link files are written with CR LF, but one saved with bare line
        // feeds must not lose the last character of each line.
        size_t end = i;
        if (end > start && bytes[end - 1] == '\r')
            --end;
        apply_line(std::string(bytes + start, end - start), link);
        start = i + 1;
    }
    if (start < size)
        apply_line(std::string(bytes + start, size - start), link);
}

std::string ImageLinkFilePath(const std::string& imagePath)
{
    size_t dot = imagePath.rfind('.');
    return (dot == std::string::npos ? imagePath : imagePath.substr(0, dot)) + ".ilnk";
}

std::string ImageLinkBaseFolder(const std::string& imagePath)
{
    size_t slash = imagePath.rfind('/');
    return slash == std::string::npos ? std::string() : imagePath.substr(0, slash);
}

std::string ImageLinkTexturePath(std::string texture, std::string baseFolder)
{
    while (texture.find("..\\") != std::string::npos) {
        texture.erase(0, 3);
        size_t slash = baseFolder.rfind('/');
        if (slash == std::string::npos) {
            baseFolder.clear();
            break;
        }
        baseFolder.erase(slash);
    }
    return baseFolder.empty() ? texture : baseFolder + "/" + texture;
}

} // namespace Kiln
