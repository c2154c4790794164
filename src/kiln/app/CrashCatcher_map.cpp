/*
 * Puts the names of a linker's map file into a crash report. The map's lines fill two tables
 * ordered by section and offset, one of symbols and one of source lines, and the report's
 * section:offset tokens are then looked up in both. Map lines must be read in file order, because
 * a "Line numbers" heading sets the source file for the rows after it. ResolveMapSymbols just
 * finds and loads the file; ResolveMapSymbolsFrom works on text alone.
 */
#include "kiln/app/CrashCatcher.h"

#include "kiln/base/CommonHelpers.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <utility>

namespace Kiln {

namespace {

using Address = std::pair<uint32_t, uint32_t>; // section, offset
using SymbolTable = std::map<Address, std::string>;
using LineTable = std::map<Address, std::pair<std::string, int>>;

constexpr size_t kMapLineLimit = 4095;
// A hostile map file could name symbols after tokens and make the report
// grow without end; past these limits the rest of the report stays as it is.
constexpr size_t kReportLimit = 1u << 20;
constexpr size_t kReplacementLimit = 4096;

// Checks the bounds before cutting the piece out, and leaves value untouched on failure.
bool ParseHex(const std::string& line, size_t at, size_t length, uint32_t& value)
{
    unsigned parsed = 0;
    if (at + length > line.size() || !ParseHexDigits(line.substr(at, length), parsed))
        return false;
    value = parsed;
    return true;
}

void ReadMapLine(const std::string& line, std::string& sourceFile, SymbolTable& symbols, LineTable& lines)
{
    uint32_t section = 0, offset = 0;
    // A symbol line has its section in columns 1 to 4, a colon at 5, the offset in 6 to 13 and the
    // name from 21 up to the next blank. The length test makes these columns readable. For two
    // symbols at one address the later line wins.
    if (line.size() > 22 && line[5] == ':') {
        if (ParseHex(line, 1, 4, section) && ParseHex(line, 6, 8, offset) && line[20] == ' ') {
            const size_t blank = line.find(' ', 21);
            if (blank != std::string::npos)
                symbols[{section, offset}] = line.substr(21, blank - 21);
        }
        return;
    }
    // "Line numbers for a.obj(a.cpp) segment .text" gives "a.cpp". Taking the last ')' keeps
    // brackets inside the path. A heading without '(' clears the name, so the rows below it are
    // ignored.
    if (line.compare(0, 12, "Line numbers") == 0) {
        const size_t open = line.find('(');
        size_t close = line.rfind(')');
        if (open == std::string::npos) {
            sourceFile.clear();
            return;
        }
        if (close == std::string::npos || close < open)
            close = line.size();
        sourceFile = line.substr(open + 1, close - open - 1);
        return;
    }
    if (sourceFile.empty() || line.size() != 80)
        return;
    for (size_t k = 0; k < 80; k += 20) {
        const int number = std::atoi(line.substr(k, 6).c_str());
        if (ParseHex(line, k + 7, 4, section) && ParseHex(line, k + 12, 8, offset))
            lines[{section, offset}] = {sourceFile, number};
    }
}

// The entry at or just below the address in its section: the first entry
// not below it, or the one before unless the first entry or an exact offset.
template <class Table> typename Table::const_iterator FindNearest(const Table& table, Address key)
{
    // With entries at 0001:00000010 and 0001:00000040, the key 0001:00000025 first finds 40 and
    // steps back to 10. A key beyond the last entry finds nothing.
    auto it = table.lower_bound(key);
    if (it == table.end())
        return it;
    if (it != table.begin() && it->first.second != key.second)
        --it;
    // The entry reached may belong to a neighbouring section, whose offsets say nothing about this
    // address.
    if (it->first.first != key.first)
        return table.end();
    return it;
}

// Has no bounds check of its own; the limits of the scanning loop keep its reads inside the
// report.
bool IsHex(const std::string& text, size_t at, size_t length)
{
    for (size_t i = at; i < at + length; ++i)
        if (!std::isxdigit(static_cast<unsigned char>(text[i])))
            return false;
    return true;
}

std::string Hex(const char* format, unsigned value)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, format, value);
    return buffer;
}

} // namespace

void CrashCatcher::ResolveMapSymbols(std::string& report)
{
    WIN32_FIND_DATAA found{};
    // Takes the first match the search returns. Without a map file the report stays as it is.
    HANDLE search = FindFirstFileA("*.map", &found);
    if (search == INVALID_HANDLE_VALUE)
        return;
    const std::string name = found.cFileName;
    FindClose(search);
    std::FILE* file = std::fopen(name.c_str(), "rb");
    if (!file)
        return;
    std::string text;
    char chunk[65536];
    size_t got = 0;
    while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0)
        text.append(chunk, got);
    std::fclose(file);
    ResolveMapSymbolsFrom(text, report);
}

void CrashCatcher::ResolveMapSymbolsFrom(const std::string& mapText, std::string& report)
{
    SymbolTable symbols;
    LineTable lines;
    std::string sourceFile;
    // Lines as a text-mode reader with a 4096-character buffer sees them:
    // carriage returns before line feeds dropped, longer lines in pieces.
    size_t start = 0;
    while (start < mapText.size()) {
        size_t end = mapText.find('\n', start);
        const bool ended = end != std::string::npos;
        if (!ended)
            end = mapText.size();
        size_t length = end - start;
        const bool piece = length > kMapLineLimit;
        if (piece)
            length = kMapLineLimit;
        std::string line = mapText.substr(start, length);
        if (!piece && ended && !line.empty() && line.back() == '\r')
            line.pop_back();
        ReadMapLine(line, sourceFile, symbols, lines);
        // A whole line also skips its line feed, a piece does not: 5000 characters are read as
        // 4095 and then 905. The length was taken before the carriage return was dropped, so the
        // position stays right.
        start += length + (piece ? 0 : 1);
    }
    if (symbols.empty())
        return;

    size_t replacements = 0;
    // i stands on the colon, with four digits before it and eight after; the start and end of the
    // loop keep both within the text.
    for (size_t i = 4; i + 8 < report.size(); ++i) {
        if (report[i] != ':' || !IsHex(report, i - 4, 4) || !IsHex(report, i + 1, 8))
            continue;
        if (report.size() > kReportLimit || replacements >= kReplacementLimit)
            break;
        uint32_t section = 0, offset = 0;
        ParseHex(report, i - 4, 4, section);
        ParseHex(report, i + 1, 8, offset);
        const Address key{section, offset};
        const auto symbol = FindNearest(symbols, key);
        if (symbol == symbols.end())
            continue;
        // A token 0001:00001234 with a symbol at 0001:00001200 becomes the name followed by
        // "+0x34"; an exact hit gets the name alone.
        const uint32_t displacement = offset - symbol->first.second;
        if (displacement == 0xFFFFFFFFu)
            continue;
        char readable[4096];
        // When the name cannot be undecorated, the map's own spelling is used.
        std::string replacement =
            UnDecorateSymbolName(symbol->second.c_str(), readable, sizeof readable, 0x388)
                ? std::string(readable)
                : symbol->second;
        if (displacement != 0)
            replacement += Hex("+0x%X", displacement);
        const auto line = FindNearest(lines, key);
        if (line != lines.end())
            replacement += "\r\n    " + line->second.first + " line " + std::to_string(line->second.second) +
                           Hex(" +0x%X", offset - line->first.second);
        // 13 is the token's length, 4 + 1 + 8. i is not moved past the new text, so the scan goes
        // on inside it, and the two limits above bound the work.
        report.replace(i - 4, 13, replacement);
        ++replacements;
    }
}

} // namespace Kiln
