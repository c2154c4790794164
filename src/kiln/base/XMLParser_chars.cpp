// The character readers and the opening of a file, which chooses among them.

#include "kiln/base/XMLParser.h"

namespace Kiln {
namespace {

constexpr uint32_t kByteOrderMark = 0xFEFF;

} // namespace

XMLParser::~XMLParser()
{
    CloseFile();
}

void XMLParser::CloseFile()
{
    if (file_) {
        pak_file_close(file_);
        file_ = nullptr;
    }
}

bool XMLParser::OpenFile(const std::string& file_name)
{
    CloseFile();
    file_ = pak_file_open(file_name.c_str(), "r");
    if (!file_) {
        line_number_ = 0;
        failed_ = true;
        error_message_ = L"Unable to open file ";
        for (unsigned char c : file_name)
            error_message_ += static_cast<wchar_t>(c);
        return false;
    }
    source_name_ = file_name;
    error_message_.clear();
    line_number_ = 1;
    failed_ = false;
    section_.clear();
    pushed_back_.clear();
    end_pending_ = false;
    first_character_ = true;
    byte_swap_ = false;
    block_at_ = block_end_ = 0;
    if (block_)
        block_[0] = 0;
    // A handle without a stream is an archive entry, whose character reads skip carriage returns.
    entry_ = file_->stream == nullptr;
    if (!forced_encoding_) {
        reader_ = CharReader::Byte;
        // The mark is the first three bytes (fewer in a shorter file) of the
        // first block, which stays for the reading: no seek back, no second
        // read of the same bytes. A short read is continued so that the mark
        // is seen whole.
        if (FillBlock()) {
            while (block_end_ < 3) {
                int got = pak_file_read(block_.get() + block_end_, 1, static_cast<int>(kBlockSize - block_end_),
                                        file_);
                if (got <= 0)
                    break;
                block_end_ += static_cast<size_t>(got);
                block_[block_end_] = 0;
            }
        }
        const unsigned char* mark = block_.get();
        size_t got = block_end_;
        if (got >= 2 && ((mark[0] == 0xFF && mark[1] == 0xFE) || (mark[0] == 0xFE && mark[1] == 0xFF)))
            reader_ = CharReader::Utf16;
        else if (got >= 3 && mark[0] == 0xEF && mark[1] == 0xBB && mark[2] == 0xBF)
            reader_ = CharReader::Utf8;
    }
    return true;
}

bool XMLParser::FillBlock()
{
    if (!file_)
        return false;
    if (!block_)
        block_.reset(new unsigned char[kBlockSize + 1]); // no need to clear what the reads fill
    int got = pak_file_read(block_.get(), 1, static_cast<int>(kBlockSize), file_);
    block_at_ = 0;
    block_end_ = got > 0 ? static_cast<size_t>(got) : 0;
    block_[block_end_] = 0;
    return block_end_ > 0;
}

int XMLParser::NextByte()
{
    int byte = NextRawByte();
    while (entry_ && byte == 13)
        byte = NextRawByte();
    return byte;
}

bool XMLParser::NextUnit(uint32_t& unit)
{
    do {
        int low = NextRawByte();
        if (low < 0)
            return false;
        int high = NextRawByte();
        if (high < 0)
            return false;
        unit = static_cast<uint32_t>(low | (high << 8));
    } while (entry_ && unit == 13);
    return true;
}

bool XMLParser::ReadByteCharacter(wchar_t& character, bool& /*error*/)
{
    int byte = NextByte();
    if (byte < 0)
        return false;
    character = static_cast<wchar_t>(byte & 0xFF);
    return true;
}

bool XMLParser::ReadUTF8Character(wchar_t& character, bool& error)
{
    for (;;) {
        error = true;
        int lead = NextByte();
        if (lead < 0) {
            error = false;
            return false;
        }
        uint32_t value = static_cast<uint32_t>(lead);
        if (lead >= 0x80) {
            if ((lead & 0xC0) != 0xC0)
                return false;
            int length;
            if ((lead & 0xE0) == 0xC0) {
                length = 2;
                value = lead & 0x1F;
            } else if ((lead & 0xF0) == 0xE0) {
                length = 3;
                value = lead & 0x0F;
            } else if ((lead & 0xF8) == 0xF0) {
                length = 4;
                value = lead & 0x07;
            } else if ((lead & 0xFC) == 0xF8) {
                length = 5;
                value = lead & 0x03;
            } else {
                return false;
            }
            int second = 0;
            for (int i = 1; i < length; ++i) {
                int next = NextByte();
                if (next < 0 || (next & 0xC0) != 0x80)
                    return false;
                if (i == 1)
                    second = next;
                value = (value << 6) | static_cast<uint32_t>(next & 0x3F);
            }
            bool overlong = (length == 2 && (lead == 0xC0 || lead == 0xC1)) ||
                            (length == 3 && (lead & 0x1F) == 0 && (second & 0x20) == 0) ||
                            (length == 4 && (lead & 0x0F) == 0 && (second & 0x30) == 0) ||
                            (length == 5 && (lead & 0x07) == 0 && (second & 0x38) == 0);
            if (overlong)
                return false;
        }
        if ((value >= 0xD800 && value <= 0xDFFF) || value == 0xFFFE || value == 0xFFFF)
            return false;
        if (value == kByteOrderMark && first_character_) {
            first_character_ = false;
            continue;
        }
        // Characters beyond the Basic Multilingual Plane keep only their
        // low 16 bits: one wchar_t per character, as the tokenizer's callers
        // expect, and the game's texts do not use them.
        character = static_cast<wchar_t>(value & 0xFFFF);
        error = false;
        return true;
    }
}

bool XMLParser::ReadUTF16Character(wchar_t& character, bool& /*error*/)
{
    // In an archive the carriage-return unit is skipped as the byte reads
    // skip the byte; a unit FFFF ends the text as the 16-bit read's end mark.
    auto read_unit = [this](uint32_t& unit) {
        if (!NextUnit(unit) || unit == 0xFFFF)
            return false;
        if (byte_swap_)
            unit = ((unit & 0xFF) << 8) | (unit >> 8);
        return true;
    };
    uint32_t unit = 0;
    if (!read_unit(unit))
        return false;
    if (first_character_) {
        first_character_ = false;
        if (unit == 0xFEFF || unit == 0xFFFE) {
            byte_swap_ = unit == 0xFFFE;
            if (!read_unit(unit))
                return false;
        }
    }
    if (unit >= 0xD800 && unit <= 0xDBFF) {
        uint32_t low = 0;
        if (!read_unit(low) || low < 0xDC00 || low > 0xDFFF)
            return false;
        unit = (((unit & 0x3F) << 10) | (low & 0x3FF)) & 0xFFFF;
    }
    character = static_cast<wchar_t>(unit);
    return true;
}

} // namespace Kiln
