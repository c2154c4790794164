// The files for artists: the layered document with every part, set and
// piece, and one PNG picture per part group and set.
#include "sun_vale/characters/SubjectImage.h"

#include "ExternalTool.h"
#include "kiln/graphics/ImageLib.h"
#include "sun_vale/characters/SubjectCreater.h"
#include "tests/sun_vale/characters/SubjectFixture.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using orvel::kiln_game::sun_vale::SubjectImage;
using namespace character_test;

// The tree of a layered document as its layer records describe it (bottom
// first: a group's closing divider, its members, its folder record).
struct ExportedNode
{
    std::string name;
    bool group = false;
    bool visible = true;
    // Edges count from the document's top left, with right and bottom exclusive: a piece 4 wide at
    // x 2 has left 2 and right 6. Groups keep zeros here, because the reader copies only name and
    // visibility from a folder record.
    int left = 0, top = 0, right = 0, bottom = 0;
    std::vector<ExportedNode> children;
};

struct ExportedDocument
{
    int width = 0, height = 0;
    ExportedNode root;
};

// Walks the bytes once with the cursor at_, so read() works a single time per object. Every step
// goes through number() or text(), which throw when the bytes run out, so a cut-off document fails
// the test.
class ExportedDocumentReader
{
public:
    explicit ExportedDocumentReader(const std::string& bytes) : bytes_(bytes) {}

    ExportedDocument read()
    {
        ExportedDocument document;
        if (text(4) != "8BPS")
            throw std::runtime_error("not a layered document");
        // Version, reserved bytes and channel count; height comes before width in the header.
        skip(2 + 6 + 2);
        document.height = int(number(4));
        document.width = int(number(4));
        skip(4);
        skip(number(4));
        skip(number(4));
        // The lengths of the layer section and of its layer info are read only to move past them.
        number(4);
        number(4);
        // The count is a signed 16-bit value whose sign is a flag about the merged picture's
        // transparency, so only its size matters: 0xFFFD means 3 layers.
        const int count = std::abs(int(int16_t(number(2))));
        // stack[0] is the root, and each open group adds a level that collects its members.
        std::vector<ExportedNode> stack(1);
        for (int i = 0; i < count; ++i) {
            ExportedNode node;
            // Edges may be negative, so the four bytes pass through int32_t: 0xFFFFFFFE becomes -2
            // instead of a huge positive number.
            node.top = int(int32_t(number(4)));
            node.left = int(int32_t(number(4)));
            node.bottom = int(int32_t(number(4)));
            node.right = int(int32_t(number(4)));
            const int channels = int(number(2));
            // Each channel has a 2-byte id and a 4-byte data length.
            skip(std::size_t(channels) * 6);
            skip(8);
            skip(2);
            // Bit 2 of the flags is set for a hidden layer.
            node.visible = (number(1) & 2) == 0;
            skip(1);
            const std::size_t extra_end = at_ + number(4);
            // The layer mask data and the blending ranges, each led by its own length.
            skip(number(4));
            skip(number(4));
            const std::size_t name_start = at_;
            const std::size_t length = number(1);
            node.name = text(length);
            // The length byte and the name together are padded to a multiple of 4: "contour" takes
            // 7 + 1 = 8 bytes, "fill_white" 10 + 1 = 11, padded to 12.
            at_ = name_start + (length + 1 + 3) / 4 * 4;
            int divider = 0;
            while (at_ < extra_end) {
                skip(4);
                const std::string key = text(4);
                const std::size_t size = number(4);
                // The section type is the first four bytes of the block; the rest is skipped so
                // the cursor lands on the next block.
                if (key == "lsct")
                    divider = int(number(4)), skip(size - 4);
                else
                    skip(size);
            }
            // As records run bottom first, type 3 starts a group, and the folder record (1 open, 2
            // closed) arrives after the members with the group's name and visibility.
            if (divider == 3) {
                stack.emplace_back();
            } else if (divider == 1 || divider == 2) {
                ExportedNode group = stack.back();
                stack.pop_back();
                group.name = node.name;
                group.group = true;
                group.visible = node.visible;
                stack.back().children.push_back(group);
            } else {
                stack.back().children.push_back(node);
            }
        }
        // A level left over means a group was started but its folder record never came.
        if (stack.size() != 1)
            throw std::runtime_error("unbalanced groups");
        document.root = stack.front();
        return document;
    }

private:
    // Big-endian, as the format stores its numbers, and unsigned; callers cast where a sign is
    // meant.
    std::size_t number(int n)
    {
        if (at_ + std::size_t(n) > bytes_.size())
            throw std::runtime_error("short document");
        std::size_t value = 0;
        for (int i = 0; i < n; ++i)
            value = (value << 8) | std::uint8_t(bytes_[at_++]);
        return value;
    }
    std::string text(std::size_t n)
    {
        if (at_ + n > bytes_.size())
            throw std::runtime_error("short document");
        std::string value = bytes_.substr(at_, n);
        at_ += n;
        return value;
    }
    void skip(std::size_t n) { text(n); }

    std::string bytes_;
    std::size_t at_ = 0;
};

// Keeps the order of the children, so the lowest layer comes first.
std::vector<std::string> exported_names(const ExportedNode& node)
{
    std::vector<std::string> names;
    for (const ExportedNode& child : node.children)
        names.push_back(child.name);
    return names;
}

// A PNG file read by the engine's picture reader; empty when unreadable.
boost::shared_ptr<Kiln::Image> exported_picture(const std::string& path)
{
    const ImageLib::ImagePtr read = ImageLib::LoadImageFile(path, false);
    if (!read)
        return {};
    const ImageLib::Image& file = *read;
    return picture(file.mWidth, file.mHeight, [&file](int x, int y) {
        return file.mBits[std::size_t(y) * std::size_t(file.mWidth) + std::size_t(x)];
    });
}

class SubjectImageExportTest : public ::testing::Test
{
protected:
    // A failed create() ends the set-up, and the test body is then not run.
    void SetUp() override { ASSERT_TRUE(image.create(kid_folder, "doll", "kid", &kid.loader)); }
    void TearDown() override { image.release(); }

    // Declared before image so that the loader, whose address create() receives, is built first
    // and destroyed last.
    KidSubject kid;
    SubjectImage image;
};

TEST_F(SubjectImageExportTest, TheLayeredDocumentHoldsEveryPartSetAndPiece)
{
    // Set indexes start at 0 while exported names start at 1, so index 0 is the set "1". The hat
    // is left without a selected set on purpose.
    image.set_part_set("shirt", 0);
    image.set_part_set("body", 0);
    image.export_psd("exported/kid.psd");
    const ExportedDocument document =
        ExportedDocumentReader(test_files::read_file("exported/kid.psd")).read();
    // The shirt reaches x 2 + 4 = 6 and y 4 + 4 = 8. The unselected hat at y -2 adds nothing;
    // counting it would make the height 10.
    EXPECT_EQ(document.width, 6);
    EXPECT_EQ(document.height, 8);
    ASSERT_EQ(document.root.children.size(), 1u);
    const ExportedNode& top = document.root.children[0];
    EXPECT_EQ(top.name, "kid");
    // Parts by their first set's depth: the hat's empty first slot counts 0.
    EXPECT_EQ(exported_names(top), (std::vector<std::string>{"hat", "body", "shirt"}));
    const ExportedNode& shirt = top.children[2];
    EXPECT_EQ(exported_names(shirt), (std::vector<std::string>{"2", "1"}));
    const ExportedNode& chosen = shirt.children[1];
    // The contour has depth 5 and so comes last; both fill pieces have depth 4.
    EXPECT_EQ(exported_names(chosen), (std::vector<std::string>{"fill_white_2", "fill_white", "contour"}));
    for (const ExportedNode& layer : chosen.children)
        EXPECT_TRUE(layer.visible) << layer.name;
    EXPECT_EQ(chosen.children[0].left, 2);
    EXPECT_EQ(chosen.children[0].right, 6);
    EXPECT_EQ(chosen.children[2].top, 4);
    for (const ExportedNode& layer : shirt.children[0].children)
        EXPECT_FALSE(layer.visible) << layer.name;
    // No set of the hat is selected: every layer is hidden; the empty slots
    // have only an empty "contour".
    const ExportedNode& hat = top.children[0];
    EXPECT_EQ(exported_names(hat), (std::vector<std::string>{"3", "2", "1"}));
    EXPECT_EQ(exported_names(hat.children[2]), (std::vector<std::string>{"contour"}));
    for (const ExportedNode& set : hat.children)
        for (const ExportedNode& layer : set.children)
            EXPECT_FALSE(layer.visible) << set.name;

    // Paths that leave the working folder are refused; a name with dots
    // in it is still a plain name.
    for (const char* refused : {"../kid.psd", "exported/../../kid.psd", "/tmp/kid_refused.psd", ""}) {
        image.export_psd(refused);
        // An empty path names no file to look for, so that call only has to return.
        if (*refused) {
            EXPECT_FALSE(std::filesystem::exists(refused)) << refused;
        }
    }
    image.export_psd("exported/kid..v2.psd");
    EXPECT_TRUE(std::filesystem::exists("exported/kid..v2.psd"));
    image.export_part_pngs("../doll");
    EXPECT_FALSE(std::filesystem::exists("../doll"));
}

TEST_F(SubjectImageExportTest, PartPicturesAreGroupedByLinksAndTintedInTheFirstPreset)
{
    // No set is selected here: the pictures are written for every set regardless.
    image.export_part_pngs("exported/doll");
    namespace fs = std::filesystem;
    EXPECT_TRUE(fs::exists("exported/doll/kid/body_1.png"));
    EXPECT_TRUE(fs::exists("exported/doll/kid/clothes_1.png"));
    EXPECT_TRUE(fs::exists("exported/doll/kid/clothes_2.png"));
    // The hat's third set follows the shirt, which has only two: the walk
    // over the members ends at the shirt, so no picture is written.
    EXPECT_FALSE(fs::exists("exported/doll/kid/clothes_3.png"));
    EXPECT_FALSE(fs::exists("exported/doll/kid/shirt_1.png"));
    EXPECT_FALSE(fs::exists("exported/doll/kid/hat_3.png"));

    const boost::shared_ptr<Kiln::Image> clothes = exported_picture("exported/doll/kid/clothes_1.png");
    ASSERT_TRUE(clothes);
    // The fill pieces span x 0 to 4 and 2 to 6. All pieces start at y 4, which becomes row 0 of
    // the cropped picture.
    EXPECT_EQ(clothes->GetWidth(), 6);
    EXPECT_EQ(clothes->GetHeight(), 4);
    EXPECT_EQ(pixel_at(clothes, 1, 0), black);
    // Only fill_white covers x 1. Its first preset, 0.50; 0.00; 0.50, gives this colour, while
    // 0.00; 0.00; 0.00 gives red, as fill_white_2 shows at x 3 where both pieces overlap.
    EXPECT_EQ(pixel_at(clothes, 1, 1), 0xFF008080u);
    EXPECT_EQ(pixel_at(clothes, 3, 1), red);
    const boost::shared_ptr<Kiln::Image> body = exported_picture("exported/doll/kid/body_1.png");
    ASSERT_TRUE(body);
    // The mask covers x 0 and 1 and takes the tint; at x 3 the untinted skin shows.
    EXPECT_EQ(pixel_at(body, 0, 0), red);
    EXPECT_EQ(pixel_at(body, 3, 3), grey);

    // An independent reader sees the same picture.
    const std::string convert = external_tool::imagemagick_convert();
    ASSERT_FALSE(convert.empty()) << external_tool::imagemagick_missing;
    // Starts as a failure, so a status that is never filled in cannot pass for success.
    int status = -1;
    const std::string answer = external_tool::output_of(
        external_tool::quoted(convert) +
            " exported/doll/kid/clothes_2.png -format '%w %h %[pixel:p{1,1}]' info: 2>/dev/null",
        &status);
    EXPECT_EQ(status, 0);
    // The size also shows that "old_contour" is left out: at 9; 9 it would stretch the picture to
    // 13 by 9.
    EXPECT_EQ(answer.substr(0, 4), "4 4 ") << answer;
    // The HSB preset leaves the red piece untinted.
    EXPECT_NE(answer.find("255,0,0"), std::string::npos) << answer;
}

} // namespace
