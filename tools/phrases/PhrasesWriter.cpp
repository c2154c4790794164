/*
 * Turns a line-based text description into the binary phrase file. parse_description fills a
 * PhraseFile, phrase_file_bytes serialises it into a string through the small put helpers, and
 * write_file replaces the target with those bytes. Parsing finishes before anything is written, so
 * a bad record leaves the target as it was.
 */
#include "phrases/PhrasesWriter.h"

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace phraseswriter {

namespace {

void put32(std::string& out, std::uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<char>((value >> shift) & 0xFF));
}

// The cast keeps the two's complement pattern, so -1 is written as FF FF FF FF.
void put_int(std::string& out, int value)
{
    put32(out, static_cast<std::uint32_t>(value));
}

// Copies the bit pattern rather than converting the number: 1.0f is 0x3F800000 and is written as
// 00 00 80 3F.
void put_float(std::string& out, float value)
{
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, 4);
    put32(out, bits);
}

// No terminator is added: "abc" gives 03 00 00 00 61 62 63.
void put_string(std::string& out, const std::string& text)
{
    put_int(out, static_cast<int>(text.size()));
    out += text;
}

// Fields are split at whitespace, so an empty one could not be seen in the text; "-" holds its
// place.
std::string word(const std::string& text)
{
    return text == "-" ? std::string() : text;
}

} // namespace

std::string phrase_file_bytes(const PhraseFile& file)
{
    std::string out;
    put_int(out, 0);
    put_int(out, static_cast<int>(file.phrases.size()));
    for (const Phrase& p : file.phrases) {
        put_int(out, 0);
        put_string(out, p.name);
        // The order of this list is the order in the file, so it must not be rearranged on its
        // own.
        for (int value : {p.x, p.y, p.width, p.height, p.align, p.rect_hor, p.rect_ver})
            put_int(out, value);
        put_string(out, p.font);
        put_string(out, p.color);
        put_int(out, p.chars_per_time);
        for (float value : {p.time_appear, p.start, p.end})
            put_float(out, value);
    }
    put_int(out, static_cast<int>(file.loops.size()));
    for (const Loop& loop : file.loops) {
        put_int(out, 0);
        put_float(out, loop.start);
        put_float(out, loop.end);
    }
    return out;
}

PhraseFile parse_description(std::istream& in)
{
    PhraseFile file;
    std::string line;
    // Skipped lines are counted too, so the number in an error matches the line in the text file.
    for (int number = 1; std::getline(in, line); ++number) {
        std::istringstream fields(line);
        std::string kind;
        if (!(fields >> kind) || kind[0] == '#')
            continue;
        std::string rest;
        // Stays false for an unknown record kind, which then fails in the same check as a
        // malformed one.
        bool ok = false;
        if (kind == "phrase") {
            Phrase p;
            std::string name, font, color;
            // The chain stops at the first missing or non-numeric field. The record is still
            // appended, but the throw below discards the whole result.
            ok = static_cast<bool>(fields >> name >> p.x >> p.y >> p.width >> p.height >> p.align >>
                                   p.rect_hor >> p.rect_ver >> font >> color >> p.chars_per_time >>
                                   p.time_appear >> p.start >> p.end);
            p.name = word(name);
            p.font = word(font);
            p.color = word(color);
            file.phrases.push_back(p);
        } else if (kind == "loop") {
            Loop loop;
            ok = static_cast<bool>(fields >> loop.start >> loop.end);
            file.loops.push_back(loop);
        }
        // A leftover field is an error as well: "loop 1 2 3" reads 1 and 2, then finds 3 and
        // throws. A trailing "# note" is refused the same way.
        if (!ok || (fields >> rest))
            throw std::runtime_error("line " + std::to_string(number) +
                                     ": not a phrase or loop record: " + line);
    }
    return file;
}

void write_file(const std::string& path, const std::string& bytes)
{
    const std::string temporary = path + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        // Closing flushes the last bytes, so the check below also catches errors that appear only
        // then, and the file is no longer open when it is removed or renamed.
        out.close();
        if (!out) {
            std::error_code ignored;
            std::filesystem::remove(temporary, ignored);
            throw std::runtime_error("cannot write " + temporary);
        }
    }
    std::error_code error;
    std::filesystem::rename(temporary, path, error);
    if (error) {
        // A failed clean-up is ignored so that the rename error is the one reported.
        std::error_code ignored;
        std::filesystem::remove(temporary, ignored);
        throw std::runtime_error("cannot replace " + path + ": " + error.message());
    }
}

} // namespace phraseswriter
