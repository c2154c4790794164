/*
 * Decodes one GIF image, dictionary-coded (LZW) palette indices, into 32-bit pixels. ReadGifFile
 * walks the file strictly forward: header, colour table, extensions up to the first image
 * descriptor, then the image data, so each step relies on the one before having consumed exactly
 * its bytes. SubBlockReader hides the block boundaries from the code reader. The refill step turns
 * one code into a stack of indices, last one on top being the first to draw, and the row loop pops
 * one per pixel. A code stream that stops early still yields the picture, with the rest of its
 * pixels 0.
 */
#include "kiln/graphics/ImageLib.h"

#include "kiln/base/PakFile.h"

#include <cstring>

namespace ImageLib {

namespace {

struct PakCloser
{
    void operator()(Kiln::PakFileHandle* file) const { Kiln::pak_file_close(file); }
};

// Codes are at most 12 bits wide, and 2 to the 12th is 4096.
constexpr int max_codes = 4096;

// The data sub-blocks of one image, read a byte at a time.
class SubBlockReader
{
public:
    explicit SubBlockReader(Kiln::PakFileHandle* file) : mFile(file) {}

    // -1 once a zero-length block or the end of the file is met.
    int next()
    {
        if (mLeft == 0) {
            // Once ended, no more bytes are taken from the file, however often the caller asks.
            if (mEnded)
                return -1;
            int length = Kiln::pak_file_getc(mFile);
            // Catches both the zero-length terminator and the negative result at the end of the
            // file.
            if (length <= 0) {
                mEnded = true;
                return -1;
            }
            mLeft = length;
        }
        int byte = Kiln::pak_file_getc(mFile);
        if (byte < 0) {
            mEnded = true;
            mLeft = 0;
            return -1;
        }
        --mLeft;
        return byte;
    }

private:
    Kiln::PakFileHandle* mFile;
    int mLeft = 0;
    bool mEnded = false;
};

// Consumes blocks up to and including the zero-length one. At most first_size bytes of the first
// block are copied; a shorter block leaves the rest of first as it was, so the caller zeroes it
// beforehand.
bool skip_sub_blocks(Kiln::PakFileHandle* file, unsigned char* first, int first_size)
{
    bool first_block = true;
    for (;;) {
        int length = Kiln::pak_file_getc(file);
        if (length < 0)
            return false;
        if (length == 0)
            return true;
        // A length is one byte, so 255 is the largest block.
        unsigned char block[255];
        if (Kiln::pak_file_read(block, 1, length, file) != length)
            return false;
        if (first_block && first)
            std::memcpy(first, block, size_t(length < first_size ? length : first_size));
        first_block = false;
    }
}

// count may be at most 256, the room in rgb; both callers compute it as 2 << (0 to 7), which gives
// 2 to 256.
bool read_colour_table(Kiln::PakFileHandle* file, int count, uint32_t* table)
{
    unsigned char rgb[256 * 3];
    if (Kiln::pak_file_read(rgb, 3, count, file) != count)
        return false;
    for (int i = 0; i < count; ++i)
        table[i] = 0xFF000000u | uint32_t(rgb[i * 3]) << 16 | uint32_t(rgb[i * 3 + 1]) << 8 | rgb[i * 3 + 2];
    return true;
}

// Little-endian: bytes 40 01 give 320. Values from 0x8000 up turn negative, and ReadGifFile
// refuses them with its test for sizes of 0 or less.
int16_t read_s16(const unsigned char* p)
{
    return int16_t(p[0] | p[1] << 8);
}

// The next row of an interlaced image: four passes, every 8th row from 0,
// every 8th from 4, every 4th from 2, every 2nd from 1. -1 when all are done.
int next_interlaced_row(int row, int& pass, int height)
{
    static const int start[4] = {0, 4, 2, 1};
    static const int step[4] = {8, 8, 4, 2};
    row += step[pass];
    // A loop, since a low picture can have empty passes: height 3 gives rows 0, 2, 1, skipping the
    // pass that starts at 4. Height 10 gives 0, 8, 4, 2, 6, 1, 3, 5, 7, 9.
    while (row >= height) {
        if (++pass >= 4)
            return -1;
        row = start[pass];
    }
    return row;
}

} // namespace

ImagePtr ReadGifFile(const std::string& path)
{
    ClearLastError();
    std::unique_ptr<Kiln::PakFileHandle, PakCloser> holder(Kiln::pak_file_open(path.c_str(), "rb"));
    Kiln::PakFileHandle* file = holder.get();
    if (!file)
        return Fail(path, "cannot be opened");
    unsigned char header[13];
    if (Kiln::pak_file_read(header, 1, 13, file) != 13)
        return Fail(path, "truncated GIF header");
    if (std::memcmp(header, "GIF87", 5) != 0 && std::memcmp(header, "GIF89", 5) != 0)
        return Fail(path, "not a GIF file");

    uint32_t global_table[256] = {};
    int global_count = 0;
    if (header[10] & 0x80) {
        global_count = 2 << (header[10] & 7);
        if (!read_colour_table(file, global_count, global_table))
            return Fail(path, "truncated GIF colour table");
    }

    int transparent = -1;
    for (;;) {
        int introducer = Kiln::pak_file_getc(file);
        if (introducer < 0)
            return Fail(path, "GIF file ends before its first image");
        if (introducer == 0x3B)
            return Fail(path, "GIF file holds no image");
        if (introducer == 0x21) {
            int label = Kiln::pak_file_getc(file);
            if (label < 0)
                return Fail(path, "GIF file ends inside an extension");
            unsigned char control[4] = {};
            if (!skip_sub_blocks(file, label == 0xF9 ? control : nullptr, 4))
                return Fail(path, "GIF file ends inside an extension");
            // Control bytes 01 0A 00 05 make index 5 transparent. A later control block without
            // the flag leaves an earlier index in force.
            if (label == 0xF9 && (control[0] & 1))
                transparent = control[3];
            continue;
        }
        if (introducer == 0x2C)
            break;
    }

    unsigned char descriptor[9];
    if (Kiln::pak_file_read(descriptor, 1, 9, file) != 9)
        return Fail(path, "truncated GIF image descriptor");
    int width = read_s16(descriptor + 4);
    int height = read_s16(descriptor + 6);
    if (width <= 0 || height <= 0)
        return Fail(path, "GIF image size " + std::to_string(width) + "x" + std::to_string(height) +
                              " is not accepted");
    uint32_t local_table[256] = {};
    const uint32_t* table = global_table;
    int table_count = global_count;
    // A local table replaces the global one entirely. With neither, table_count is 0 and any index
    // but the transparent one is refused.
    if (descriptor[8] & 0x80) {
        table_count = 2 << (descriptor[8] & 7);
        if (!read_colour_table(file, table_count, local_table))
            return Fail(path, "truncated GIF colour table");
        table = local_table;
    }
    bool interlaced = (descriptor[8] & 0x40) != 0;

    if (const std::string refusal = SizeRefusal(width, height); !refusal.empty())
        return Fail(path, "GIF image " + refusal + ", not accepted");
    ImagePtr image = Image::Create(width, height);
    if (!image)
        return Fail(path, "GIF image size is not accepted");

    int min_code_size = Kiln::pak_file_getc(file);
    if (min_code_size < 1 || min_code_size > 8)
        return Fail(path, "GIF code size " + std::to_string(min_code_size) + " is outside 1-8");

    // For a code size of 2, codes 0-3 are literal indices, 4 clears, 5 ends, 6 is the first free
    // entry, and codes start 3 bits wide.
    const int clear = 1 << min_code_size;
    const int end = clear + 1;
    int next_free = clear + 2;
    int code_size = min_code_size + 1;
    int mask = (1 << code_size) - 1;
    auto prefix = std::make_unique<uint16_t[]>(max_codes);
    auto suffix = std::make_unique<uint8_t[]>(max_codes);
    auto stack = std::make_unique<uint8_t[]>(max_codes + 1);
    // A literal stands for itself; its prefix is not read, because chain walks stop below clear.
    for (int i = 0; i < clear; ++i)
        suffix[i] = uint8_t(i);
    int stack_size = 0;
    uint32_t bits = 0;
    int bit_count = 0;
    int previous = -1;
    int first = 0;
    SubBlockReader data(file);

    // Pushes onto the output stack; false would mean a broken chain, which
    // the table's construction rules out but a check costs nothing.
    auto push = [&](int value) {
        if (stack_size > max_codes)
            return false;
        stack[stack_size++] = uint8_t(value);
        return true;
    };

    // Fills the stack with the bytes of the next code(s); false when the
    // stream stops.
    auto refill = [&]() {
        while (stack_size == 0) {
            while (bit_count < code_size) {
                int byte = data.next();
                if (byte < 0)
                    return false;
                // Codes are packed from the lowest bit up. At 3 bits, the byte 0x8C gives code 4,
                // then code 1, and leaves two bits for the next code.
                bits |= uint32_t(byte) << bit_count;
                bit_count += 8;
            }
            int code = int(bits & uint32_t(mask));
            bits >>= code_size;
            bit_count -= code_size;
            if (code > next_free || code == end)
                return false;
            if (code == clear) {
                // Old entries need no wiping: lowering next_free puts them out of reach until they
                // are rewritten.
                code_size = min_code_size + 1;
                mask = (1 << code_size) - 1;
                next_free = clear + 2;
                previous = -1;
                continue;
            }
            if (previous < 0) {
                // The first code after a clear must be a literal, as no entries exist yet. It adds
                // none either, having no predecessor.
                if (code >= clear)
                    return false;
                push(suffix[code]);
                previous = code;
                first = code;
                continue;
            }
            int in = code;
            // The code may name the entry about to be made: the previous string plus its own first
            // byte. With clear at 4, codes 1 then 6 give 1, then 1 1. That last byte is pushed
            // first because the stack reverses the order.
            if (code >= next_free) {
                push(first);
                code = previous;
            }
            // Walks from the last byte of the string to its first. Each prefix is a smaller code
            // than its entry, so the walk ends.
            while (code >= clear) {
                if (!push(suffix[code]))
                    return false;
                code = prefix[code];
            }
            first = suffix[code];
            if (!push(first))
                return false;
            // A full table takes no new entries: the encoder may go on with
            // 12-bit codes of the table as it is until its next clear code.
            if (next_free < max_codes) {
                prefix[next_free] = uint16_t(previous);
                suffix[next_free] = uint8_t(first);
                ++next_free;
                // When next_free reaches 8 with mask 7, codes grow to 4 bits and the mask to 7 + 8
                // = 15. At 4096 the width stays at 12.
                if ((next_free & mask) == 0 && next_free < max_codes) {
                    ++code_size;
                    mask += next_free;
                }
            }
            // The code as read, since code itself has been walked down to a literal.
            previous = in;
        }
        return true;
    };

    int row = 0;
    int pass = 0;
    for (int rows_done = 0; rows_done < height && row >= 0; ++rows_done) {
        uint32_t* out = image->mBits.get() + size_t(row) * size_t(width);
        for (int x = 0; x < width; ++x) {
            if (!refill())
                return image;
            int index = stack[--stack_size];
            // Tested before the range check, so a transparent index past the end of the colour
            // table is accepted.
            if (index == transparent) {
                out[x] = 0;
                continue;
            }
            if (index >= table_count)
                return Fail(path, "GIF pixel index " + std::to_string(index) +
                                      " lies past its colour table of " + std::to_string(table_count));
            out[x] = table[index];
        }
        row = interlaced ? next_interlaced_row(row, pass, height) : row + 1;
    }
    return image;
}

} // namespace ImageLib
