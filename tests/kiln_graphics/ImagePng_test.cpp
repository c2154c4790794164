/*
 * Saves a small view of a larger in-memory picture as PNG, decodes the file with libpng and
 * compares the words, so row stepping, channel order and folder creation are checked together,
 * then tries an image with no pixels.
 */
#include "kiln/graphics/ImagePng.h"
#include "kiln/graphics/MemoryImage.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <filesystem>
#include <vector>

namespace {

TEST(ImagePng, ViewsAreSavedRowByRowIntoNewFolders)
{
    auto parent = boost::shared_ptr<Kiln::MemoryImage>(new Kiln::MemoryImage(nullptr));
    std::vector<uint32_t> pixels(6 * 4);
    // The index sits in the red byte, so a misplaced pixel shows: the view's (0, 0) is parent
    // index 1 * 6 + 1 = 7, word 0x80074020.
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = 0x80000000u | uint32_t(i) << 16 | 0x4020;
    parent->SetBits(pixels.data(), 6, 4, true);
    Kiln::Image view;
    view.SetParentRect(parent, Kiln::Rect(1, 1, 3, 2));

    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "kiln_png_test";
    // Leftovers from an earlier run would hide a failure to create a and b.
    std::filesystem::remove_all(folder);
    const std::string path = (folder / "a" / "b" / "shot.png").string();
    ASSERT_TRUE(Kiln::SaveImageAsPng(&view, path));

    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_file(&image, path.c_str()));
    image.format = PNG_FORMAT_BGRA;
    std::vector<uint32_t> read(size_t(image.width) * image.height);
    ASSERT_TRUE(png_image_finish_read(&image, nullptr, read.data(), 0, nullptr));
    ASSERT_EQ(image.width, 3u);
    ASSERT_EQ(image.height, 2u);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(read[size_t(y * 3 + x)], pixels[size_t((y + 1) * 6 + x + 1)]);
    std::filesystem::remove_all(folder);

    Kiln::Image empty;
    EXPECT_FALSE(Kiln::SaveImageAsPng(&empty, (folder / "none.png").string()));
}

} // namespace
