/*
 * Flattens a tree of layers into a list of records and writes that list as a big-endian layered
 * document. export_psd gathers the records, then write_psd sends the header, resources, layer info
 * and merged picture in file order through one buffered Output. Lengths precede the data they
 * cover, so psd_layer_info_length must agree byte for byte with what write_record and
 * write_channels emit; padded_name and image_size are shared by both sides for that reason. Pixels
 * are stored uncompressed, one colour plane after another.
 */
#include "properties/PSDLayers.h"

#include <algorithm>
#include <stdexcept>

#include "kiln/graphics/MemoryImage.h"

#include "windows.h"

namespace orvel::kiln {
namespace {

// Record names have a one-byte length; longer names are cut to it.
std::string record_name(const std::string& name)
{
    return name.size() > 255 ? name.substr(0, 255) : name;
}

// The name field is a length byte, the name and zeros up to a multiple of 4; this is its size less
// 4, and callers count those 4 in their fixed part. A name of 3 bytes gives 0 (field of 4), one of
// 5 gives 4 (field of 8).
uint32_t padded_name(const std::string& name)
{
    return uint32_t(record_name(name).size()) / 4 * 4;
}

// An image without pixels counts as 0 by 0. Lengths, records, channels and the merged picture all
// ask here, so they agree on which layers are empty.
void image_size(const PSDLayerRecord& record, int32_t& width, int32_t& height)
{
    width = record.image ? record.image->GetWidth() : 0;
    height = record.image ? record.image->GetHeight() : 0;
    if (!record.image || !record.image->GetBits())
        width = height = 0;
}

// Collects small writes in memory and stores multi-byte numbers high byte first, as the format
// requires. If the file could not be opened, output is dropped.
class Output
{
public:
    explicit Output(const std::string& path)
    {
        file_ = CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    }
    ~Output()
    {
        // The last bytes, below the 64 KiB threshold, are still in the buffer and must go out
        // before the handle closes.
        flush();
        if (file_ != INVALID_HANDLE_VALUE)
            CloseHandle(file_);
    }
    bool is_open() const { return file_ != INVALID_HANDLE_VALUE; }
    void bytes(const void* data, size_t count)
    {
        const auto* at = static_cast<const uint8_t*>(data);
        buffer_.insert(buffer_.end(), at, at + count);
        if (buffer_.size() >= (1u << 16))
            flush();
    }
    void text(const char* four) { bytes(four, 4); }
    void u8(uint32_t value)
    {
        const uint8_t byte = uint8_t(value);
        bytes(&byte, 1);
    }
    void u16(uint32_t value)
    {
        const uint8_t data[2] = {uint8_t(value >> 8), uint8_t(value)};
        bytes(data, 2);
    }
    void u32(uint32_t value)
    {
        const uint8_t data[4] = {uint8_t(value >> 24), uint8_t(value >> 16), uint8_t(value >> 8),
                                 uint8_t(value)};
        bytes(data, 4);
    }
    // A large block goes out in one write.
    void block(const std::vector<uint8_t>& data)
    {
        // Buffered bytes come earlier in the file, so they have to be written before the block.
        flush();
        write(data.data(), data.size());
    }

private:
    void flush()
    {
        write(buffer_.data(), buffer_.size());
        buffer_.clear();
    }
    void write(const uint8_t* data, size_t count)
    {
        if (file_ == INVALID_HANDLE_VALUE || count == 0)
            return;
        DWORD written = 0;
        WriteFile(file_, data, DWORD(count), &written, nullptr);
    }

    HANDLE file_ = INVALID_HANDLE_VALUE;
    std::vector<uint8_t> buffer_;
};

void write_record(Output& out, const PSDLayerRecord& record)
{
    int32_t w = 0, h = 0;
    image_size(record, w, h);
    const bool divider = record.group_start || record.group_end;
    // The rectangle goes out as top, left, bottom, right. Negative positions keep their two's
    // complement bits.
    out.u32(uint32_t(record.y));
    out.u32(uint32_t(record.x));
    out.u32(uint32_t(record.y + h));
    out.u32(uint32_t(record.x + w));
    out.u16(4);
    // Transparency (-1) comes first, then red, green and blue, the order in which write_channels
    // stores the planes. Each length includes the 2-byte compression code: a 10 by 5 layer gives
    // 52.
    for (int id : {-1, 0, 1, 2}) {
        out.u16(uint32_t(id) & 0xFFFF);
        out.u32(uint32_t(w) * uint32_t(h) + 2);
    }
    out.text("8BIM");
    out.text("norm");
    out.u8(record.opacity);
    out.u8(0);
    // The added 2 marks the layer as hidden.
    out.u8(record.visible ? 8 : 10);
    out.u8(0);
    const uint32_t name_bytes = padded_name(record.name);
    // The 52 is the empty mask's length (4), the blending ranges with their length (44) and the 4
    // bytes that padded_name leaves out. A divider or folder adds the 16-byte block at the end.
    out.u32(name_bytes + 52 + (divider ? 16 : 0));
    out.u32(0);
    out.u32(40);
    for (int i = 0; i < 10; ++i)
        out.u32(0x0000FFFF);
    const std::string name = record_name(record.name);
    out.u8(uint32_t(name.size()));
    out.bytes(name.data(), name.size());
    // Pads the name field: for 5 characters, 6 bytes are out and two zeros bring it to 8.
    for (uint32_t i = uint32_t(name.size()) + 1; i < name_bytes + 4; ++i)
        out.u8(0);
    if (divider) {
        out.text("8BIM");
        out.text("lsct");
        out.u32(4);
        out.u32(record.group_start ? 2 : 3);
    }
}

// Splits the pixels into alpha, red, green and blue planes, each after a code 0 for raw data. An
// empty layer still writes the four codes, since its record announced 2 bytes per channel.
void write_channels(Output& out, const PSDLayerRecord& record)
{
    int32_t w = 0, h = 0;
    image_size(record, w, h);
    const uint32_t* bits = record.image && w > 0 ? record.image->GetBits() : nullptr;
    std::vector<uint8_t> plane;
    for (int shift : {24, 16, 8, 0}) {
        out.u16(0);
        if (!bits)
            continue;
        plane.resize(size_t(w) * size_t(h));
        for (size_t i = 0; i < plane.size(); ++i)
            plane[i] = uint8_t(bits[i] >> shift);
        out.block(plane);
    }
}

// Paints the visible records in list order, bottom to top, onto a white canvas. The result holds
// whole planes of red, green, blue and alpha; the alpha plane stays 255, so the picture is opaque.
std::vector<uint8_t> merged_image(int32_t width, int32_t height, const std::vector<PSDLayerRecord>& list)
{
    const size_t area = size_t(std::max(width, 0)) * size_t(std::max(height, 0));
    std::vector<uint8_t> planes(area * 4, 255);
    for (const PSDLayerRecord& record : list) {
        int32_t w = 0, h = 0;
        image_size(record, w, h);
        if (!record.visible || w == 0 || h == 0)
            continue;
        const uint32_t* bits = record.image->GetBits();
        for (int32_t r = 0; r < h; ++r) {
            // Layers may hang over the canvas edge, and pixels outside are skipped. The 64-bit sum
            // cannot overflow for positions near the 32-bit limits.
            const int64_t y = int64_t(record.y) + r;
            if (y < 0 || y >= height)
                continue;
            for (int32_t c = 0; c < w; ++c) {
                const int64_t x = int64_t(record.x) + c;
                if (x < 0 || x >= width)
                    continue;
                const uint32_t pixel = bits[size_t(r) * size_t(w) + size_t(c)];
                const float a = float(pixel >> 24) / 255.0f;
                const size_t at = size_t(y) * size_t(width) + size_t(x);
                // Plane 0 takes red from bits 16 to 23, then green and blue follow. With alpha
                // 128, source 200 over white gives 100 + 127 = 227.
                int shift = 16;
                for (int plane = 0; plane < 3; ++plane, shift -= 8) {
                    uint8_t& canvas = planes[size_t(plane) * area + at];
                    const int source = int((pixel >> shift) & 0xFF);
                    // Each half is rounded on its own, so the sum can reach
                    // 256: it is held at white rather than wrapping to black.
                    const int mixed = int(0.5f + a * float(source)) + int(0.5f + (1.0f - a) * float(canvas));
                    canvas = uint8_t(std::min(mixed, 255));
                }
                planes[3 * area + at] = 255;
            }
        }
    }
    return planes;
}

} // namespace

const boost::shared_ptr<BasePSDLayer>& PSDLayersGroup::layer(size_t index) const
{
    if (index >= layers_.size())
        throw std::out_of_range("invalid vector<T> subscript");
    return layers_[index];
}

// Recurses depth first. A group "G" holding A and B yields "</Layer group>", A, B, "G": the
// divider lies lowest because the list runs upwards. A null node adds nothing.
void flatten_psd_layer(const boost::shared_ptr<BasePSDLayer>& node, std::vector<PSDLayerRecord>& list)
{
    if (const auto* layer = dynamic_cast<const PSDLayer*>(node.get())) {
        PSDLayerRecord record;
        record.name = layer->name().empty() ? "Unnamed" : layer->name();
        record.image = layer->image();
        record.x = layer->position().x;
        record.y = layer->position().y;
        record.visible = layer->visible();
        record.opacity = layer->opacity();
        list.push_back(record);
    } else if (const auto* group = dynamic_cast<const PSDLayersGroup*>(node.get())) {
        PSDLayerRecord divider;
        divider.name = "</Layer group>";
        divider.group_end = true;
        list.push_back(divider);
        for (size_t i = 0; i < group->layers_count(); ++i)
            flatten_psd_layer(group->layer(i), list);
        PSDLayerRecord folder;
        folder.name = group->name().empty() ? "Unnamed" : group->name();
        folder.group_start = true;
        folder.visible = group->visible();
        list.push_back(folder);
    }
}

uint32_t psd_layer_info_length(const std::vector<PSDLayerRecord>& list)
{
    uint32_t length = 2;
    for (const PSDLayerRecord& record : list) {
        int32_t w = 0, h = 0;
        image_size(record, w, h);
        // The 118 is 58 bytes of record up to the extra data, the 52 fixed bytes inside it and
        // four 2-byte compression codes. A 10 by 5 layer named "Hat" adds 0 + 118 + 200. Any
        // change to write_record or write_channels must be matched here.
        length += padded_name(record.name) + 118 + 4 * uint32_t(w) * uint32_t(h);
        if (record.group_start || record.group_end)
            length += 16;
    }
    return length;
}

void write_psd(int32_t width, int32_t height, const std::vector<PSDLayerRecord>& list,
               const std::string& path)
{
    Output out(path);
    if (!out.is_open())
        return;
    out.text("8BPS");
    out.u16(1);
    for (int i = 0; i < 6; ++i)
        out.u8(0);
    out.u16(4);
    out.u32(uint32_t(height));
    out.u32(uint32_t(width));
    out.u16(8);
    out.u16(3);
    out.u32(0);
    // Covers one resource: signature 4, id 2, empty name 2, size 4 and 16 bytes of data from the
    // two passes below.
    out.u32(28);
    out.text("8BIM");
    out.u16(1005);
    out.u16(0);
    out.u32(16);
    for (int i = 0; i < 2; ++i) {
        out.u32(0x0047FFB8);
        out.u16(1);
        out.u16(2);
    }
    const uint32_t length = psd_layer_info_length(list);
    // The extra 8 are the layer info's own length field and the empty global mask length written
    // after the channels.
    out.u32(length + 8);
    out.u32(length);
    // The count is stored negated, which tells readers that the merged picture's fourth channel is
    // its transparency; 3 records give 0xFFFD.
    out.u16(uint32_t(-int32_t(list.size())) & 0xFFFF);
    // All records come before any pixels, and both loops must follow the same order, since channel
    // data is matched to records by position alone.
    for (const PSDLayerRecord& record : list)
        write_record(out, record);
    for (const PSDLayerRecord& record : list)
        write_channels(out, record);
    out.u32(0);
    out.u16(0);
    out.block(merged_image(width, height, list));
}

void export_psd(int32_t width, int32_t height, const std::vector<boost::shared_ptr<BasePSDLayer>>& roots,
                const std::string& path)
{
    std::vector<PSDLayerRecord> list;
    for (const boost::shared_ptr<BasePSDLayer>& root : roots)
        flatten_psd_layer(root, list);
    if (!list.empty())
        write_psd(width, height, list, path);
}

} // namespace orvel::kiln
