/*
 * Checks the layered document export by writing files to a temporary folder and parsing them again
 * with a small independent reader. Helpers build layers from pictures whose pixels differ by their
 * index, so that a wrong row, column or channel shows up. The reader walks the file strictly from
 * front to back, and each length field is checked against the position reached, so an error in one
 * section surfaces there or in the next. The tests then compare the layer records, channel data
 * and merged picture with values worked out by hand.
 */
#include "properties/PSDLayers.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "kiln/graphics/MemoryImage.h"
#include "tests/TestFiles.h"
#include "tests/properties/PropertiesTestSupport.h"

namespace {

using namespace orvel::kiln;

// A reader of the layered document format, written from its published
// layout, to check what the writer produced.
struct PsdReader
{
    struct Layer
    {
        int32_t top = 0, left = 0, bottom = 0, right = 0;
        std::vector<std::pair<int, uint32_t>> channels;
        uint8_t opacity = 0, flags = 0;
        std::string name;
        int divider = 0;
        std::vector<std::vector<uint8_t>> data; // a, r, g, b
    };

    explicit PsdReader(const std::string& bytes) : b(bytes) {}

    // Reads n bytes, at most 4, with the highest first: 0x12 0x34 gives 0x1234. The cast to
    // uint8_t stops bytes above 0x7F from being sign-extended into the upper bits.
    uint32_t u(int n)
    {
        if (at + size_t(n) > b.size())
            throw std::runtime_error("short file");
        uint32_t v = 0;
        for (int i = 0; i < n; ++i)
            v = (v << 8) | uint8_t(b[at++]);
        return v;
    }
    // Also serves to skip bytes when the result is dropped. A length of 0 is fine and leaves the
    // position alone.
    std::string s(size_t n)
    {
        if (at + n > b.size())
            throw std::runtime_error("short file");
        std::string v = b.substr(at, n);
        at += n;
        return v;
    }

    // To be called once on a fresh reader, since it starts at the current position and appends to
    // layers.
    void read()
    {
        EXPECT_EQ(s(4), "8BPS");
        EXPECT_EQ(u(2), 1u);
        s(6);
        EXPECT_EQ(u(2), 4u);
        height = int(u(4));
        width = int(u(4));
        EXPECT_EQ(u(2), 8u);
        EXPECT_EQ(u(2), 3u);
        s(u(4)); // colour mode data
        const uint32_t resources = u(4);
        EXPECT_EQ(s(4), "8BIM");
        EXPECT_EQ(u(2), 1005u);
        // The signature and the number just read take 6 bytes of the section, so this skips the
        // remainder.
        s(resources - 6);
        const uint32_t section = u(4);
        const size_t section_end = at + section;
        layer_info = u(4);
        const size_t info_end = at + layer_info;
        // Stored as a signed 16-bit value: 0xFFFB has to become -5. The sign is kept for the
        // tests, and the number of layers is its absolute value.
        count = int16_t(u(2));
        for (int i = 0; i < std::abs(count); ++i) {
            Layer layer;
            layer.top = int32_t(u(4));
            layer.left = int32_t(u(4));
            layer.bottom = int32_t(u(4));
            layer.right = int32_t(u(4));
            const int channels = int(u(2));
            for (int c = 0; c < channels; ++c) {
                // Signed as well, since the transparency channel's id is -1, stored as 0xFFFF.
                const int id = int16_t(u(2));
                layer.channels.emplace_back(id, u(4));
            }
            EXPECT_EQ(s(4), "8BIM");
            EXPECT_EQ(s(4), "norm");
            layer.opacity = uint8_t(u(1));
            u(1);
            layer.flags = uint8_t(u(1));
            u(1);
            const uint32_t extra = u(4);
            const size_t extra_end = at + extra;
            s(u(4)); // mask
            s(u(4)); // blending ranges
            // The name: a length byte, the bytes, padded to a multiple of 4.
            const size_t name_start = at;
            const uint32_t length = u(1);
            layer.name = s(length);
            // The length byte counts towards the padding: a name of 3 bytes takes 4 in all, one of
            // 4 bytes takes 8, and one of 255 takes 256.
            at = name_start + (length + 1 + 3) / 4 * 4;
            while (at < extra_end) {
                EXPECT_EQ(s(4), "8BIM");
                const std::string key = s(4);
                const uint32_t size = u(4);
                // The divider type is the first 4 bytes of this block. The comma operator fixes
                // the order, so it is read before the rest is skipped. Other blocks are skipped
                // whole.
                if (key == "lsct")
                    layer.divider = int(u(4)), s(size - 4);
                else
                    s(size);
            }
            layers.push_back(layer);
        }
        // Pixel data comes only after all the records, in the same order of layers and channels,
        // so it takes a second pass using the lengths collected in the first.
        for (Layer& layer : layers) {
            const size_t area = size_t(layer.bottom - layer.top) * size_t(layer.right - layer.left);
            for (auto& [id, length] : layer.channels) {
                EXPECT_EQ(u(2), 0u);
                // The length includes the 2 bytes of the compression word just read. A 3 by 2
                // layer has 6 bytes of uncompressed data and a length of 8.
                EXPECT_EQ(length, area + 2);
                const std::string data = s(length - 2);
                layer.data.emplace_back(data.begin(), data.end());
            }
        }
        EXPECT_EQ(at, info_end);
        EXPECT_EQ(u(4), 0u);
        EXPECT_EQ(at, section_end);
        EXPECT_EQ(u(2), 0u);
        // The merged picture is stored plane by plane, not pixel by pixel: all of red, then green,
        // blue and alpha.
        const std::string planes = s(size_t(width) * size_t(height) * 4);
        merged.assign(planes.begin(), planes.end());
        EXPECT_EQ(at, b.size());
    }
    uint8_t merged_at(int plane, int x, int y) const
    {
        // In a 4 by 3 picture, plane 1 at (2, 1) is byte 12 + 4 + 2 = 18. The coordinates are not
        // checked against the size.
        return merged[size_t(plane) * width * height + y * width + x];
    }

    std::string b;
    size_t at = 0;
    int width = 0, height = 0;
    uint32_t layer_info = 0;
    int count = 0;
    std::vector<Layer> layers;
    std::vector<uint8_t> merged;
};

// Each pixel is the base colour plus its row-major index, so with a blue of 0 the blue channel
// counts up from 0. Large pictures or a base with blue near 255 would carry into the other
// channels.
boost::shared_ptr<Kiln::MemoryImage> image(int w, int h, uint32_t argb)
{
    boost::shared_ptr<Kiln::MemoryImage> made(new Kiln::MemoryImage);
    made->Create(w, h);
    uint32_t* bits = made->GetBits();
    for (int i = 0; i < w * h; ++i)
        bits[i] = argb + uint32_t(i);
    return made;
}

// The picture may be null, which gives a layer with a name but no pixels.
boost::shared_ptr<PSDLayer> layer(const std::string& name,
                                  const boost::shared_ptr<Kiln::MemoryImage>& picture, int x, int y,
                                  bool visible = true)
{
    boost::shared_ptr<PSDLayer> made(new PSDLayer);
    made->set_name(name);
    made->set_image(picture);
    made->set_position({x, y});
    made->set_visible(visible);
    return made;
}

TEST(PSDWriter, GroupsFlattenToDividerLayersFolder)
{
    boost::shared_ptr<PSDLayersGroup> group(new PSDLayersGroup("body"));
    group->add_layer(layer("lower", nullptr, 0, 0));
    group->add_layer(layer("", nullptr, 0, 0));
    std::vector<PSDLayerRecord> list;
    flatten_psd_layer(group, list);
    // Two children become four records, bottom to top: the closing divider, the children in the
    // order added, then the record bearing the group's own name. An empty name is replaced.
    ASSERT_EQ(list.size(), 4u);
    EXPECT_EQ(list[0].name, "</Layer group>");
    EXPECT_TRUE(list[0].group_end);
    EXPECT_EQ(list[1].name, "lower");
    EXPECT_EQ(list[2].name, "Unnamed");
    EXPECT_EQ(list[3].name, "body");
    EXPECT_TRUE(list[3].group_start);
    EXPECT_THROW(group->layer(2), std::out_of_range);
    // A name of 4 bytes takes 8 in the record; no image adds 118.
    EXPECT_EQ(psd_layer_info_length({list[1]}), 2u + 4 + 118);
}

TEST(PSDWriter, DocumentReadsBackWithNamesSizesAndPixels)
{
    props_test::TempFolder folder;
    const std::string path = folder.file("character.psd");
    auto red = image(3, 2, 0xFFFF0000);
    auto half = image(2, 2, 0x80000000);
    auto hidden_picture = image(1, 1, 0xFF00FF00);
    boost::shared_ptr<PSDLayersGroup> group(new PSDLayersGroup("arm"));
    group->add_layer(layer("skin", red, 1, 1));
    // Covers x 3 to 4 and y 2 to 3 on a 4 by 3 canvas, so only its first pixel is inside.
    group->add_layer(layer("shadow", half, 3, 2)); // partly outside
    group->set_visible(false);
    std::vector<boost::shared_ptr<BasePSDLayer>> roots{group, layer("ghost", hidden_picture, 0, 0, false)};
    export_psd(4, 3, roots, path);

    PsdReader reader(test_files::read_file(path));
    reader.read();
    EXPECT_EQ(reader.width, 4);
    EXPECT_EQ(reader.height, 3);
    // Two records for the group, two for its children and one for the single layer, with the count
    // written as negative.
    EXPECT_EQ(reader.count, -5);
    ASSERT_EQ(reader.layers.size(), 5u);
    const char* names[] = {"</Layer group>", "skin", "shadow", "arm", "ghost"};
    for (size_t i = 0; i < 5; ++i)
        EXPECT_EQ(reader.layers[i].name, names[i]);
    EXPECT_EQ(reader.layers[0].divider, 3);
    EXPECT_EQ(reader.layers[3].divider, 2);
    // Hiding adds 2 to the usual 8. The group's state marks only its own record: its child below
    // keeps 8 and still appears in the merged picture.
    EXPECT_EQ(reader.layers[3].flags, 10); // the hidden group
    EXPECT_EQ(reader.layers[4].flags, 10);
    EXPECT_EQ(reader.layers[1].flags, 8);
    // True bounds, also outside the canvas.
    EXPECT_EQ(reader.layers[2].left, 3);
    EXPECT_EQ(reader.layers[2].right, 5);
    EXPECT_EQ(reader.layers[2].bottom, 4);
    // Channel data: transparency, red, green, blue.
    const PsdReader::Layer& skin = reader.layers[1];
    ASSERT_EQ(skin.data.size(), 4u);
    EXPECT_EQ(skin.data[0][0], 0xFF);
    EXPECT_EQ(skin.data[1][0], 0xFF);
    // Blue of the last of the six pixels, which equals its index. This shows that rows are written
    // in order and that blue is the fourth channel.
    EXPECT_EQ(skin.data[3][5], 5);
    // Hidden layers keep their channel data.
    EXPECT_EQ(reader.layers[4].data[2][0], 0xFF);

    // The merged image: white, the skin over it, the half-transparent shadow
    // mixed in, the hidden layer left out.
    EXPECT_EQ(reader.merged_at(0, 0, 0), 255);
    EXPECT_EQ(reader.merged_at(1, 0, 0), 255);
    EXPECT_EQ(reader.merged_at(0, 1, 1), 255);
    EXPECT_EQ(reader.merged_at(1, 1, 1), 0);
    EXPECT_EQ(reader.merged_at(2, 2, 1), 1); // the skin's second pixel
    // Shadow pixel (0, 0) at (3, 2): alpha 128 of black over white.
    const float a = 128 / 255.0f;
    // The skin's last pixel lies beneath, and its red is 255 just as the canvas's is. Half covered
    // by black this gives 127 + 0.5, cut to 127.
    EXPECT_EQ(reader.merged_at(0, 3, 2), int(0.5f + (1 - a) * 255));
    EXPECT_EQ(reader.merged_at(3, 3, 2), 255);
}

TEST(PSDWriter, EmptyTreesWriteNothingAndRoundingStaysWhite)
{
    props_test::TempFolder folder;
    export_psd(4, 4, {}, folder.file("none.psd"));
    EXPECT_FALSE(std::filesystem::exists(folder.file("none.psd")));
    // Half-transparent white over white: both halves round up.
    auto white = image(1, 1, 0x80FFFFFF);
    export_psd(1, 1, {layer("w", white, 0, 0)}, folder.file("w.psd"));
    PsdReader reader(test_files::read_file(folder.file("w.psd")));
    reader.read();
    // Alpha 128 contributes 128 and the canvas 127.5 cut to 127, which add up to 255 again.
    EXPECT_EQ(reader.merged_at(0, 0, 0), 255);
    // Alpha 0 leaves the canvas; alpha 255 replaces it.
    auto clear = image(1, 1, 0x00000000);
    auto solid = image(1, 1, 0xFF102030);
    export_psd(2, 1, {layer("c", clear, 0, 0), layer("s", solid, 1, 0)}, folder.file("c.psd"));
    PsdReader second(test_files::read_file(folder.file("c.psd")));
    second.read();
    EXPECT_EQ(second.merged_at(0, 0, 0), 255);
    EXPECT_EQ(second.merged_at(0, 1, 0), 0x10);
    EXPECT_EQ(second.merged_at(2, 1, 0), 0x30);
    // Long names are cut to the record's one-byte length.
    export_psd(1, 1, {layer(std::string(300, 'n'), nullptr, 0, 0)}, folder.file("long.psd"));
    PsdReader third(test_files::read_file(folder.file("long.psd")));
    third.read();
    // The layer has no picture, yet it still gets a record, and the file remains readable after
    // the 255 byte name.
    EXPECT_EQ(third.layers[0].name, std::string(255, 'n'));
}

} // namespace
