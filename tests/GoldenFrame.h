#pragma once
// A frame drawn now against its stored golden PNG: written instead when
// ORVEL_WRITE_GOLDEN is set, then compared (every channel may differ by 2
// and at most 16 pixels by more); a frame that fails is saved in the temp
// folder for a look.
#include "GoldenPixels.h"
#include "TestFiles.h"

#include "kiln/graphics/ImageLib.h"
#include "kiln/graphics/ImagePng.h"
#include "kiln/graphics/MemoryImage.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace test_pictures {

// An X8R8G8B8 frame saved as an opaque PNG.
inline bool save_frame(const std::vector<std::uint32_t>& pixels, int width, int height, const std::string& path)
{
    std::vector<std::uint32_t> opaque(pixels.size());
    for (std::size_t i = 0; i < pixels.size(); ++i)
        opaque[i] = 0xff000000u | pixels[i];
    Kiln::MemoryImage image;
    image.SetBits(opaque.data(), width, height, true);
    return Kiln::SaveImageAsPng(&image, path);
}

// `name` is the file's name in tests/data/<folder>; `source` the test's file,
// whose top tells how to make the picture again.
inline void expect_like_stored(const std::vector<std::uint32_t>& shown, int width, int height,
                               const std::string& folder, const std::string& name, const char* source)
{
    ASSERT_EQ(shown.size(), static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    const std::filesystem::path golden = test_files::test_data_dir() / folder / name;
    if (const char* write = std::getenv("ORVEL_WRITE_GOLDEN"); write && *write) {
        std::filesystem::create_directories(golden.parent_path());
        ASSERT_TRUE(save_frame(shown, width, height, golden.string()));
    }
    const ImageLib::ImagePtr stored = ImageLib::LoadImageFile(golden.string(), false);
    ASSERT_TRUE(stored) << golden << " is missing; see the top of " << source << " to make it";
    ASSERT_EQ(stored->mWidth, width);
    ASSERT_EQ(stored->mHeight, height);
    const PixelDifference difference = colour_difference(shown.data(), stored->mBits.get(), shown.size());
    EXPECT_LE(difference.far_off, 16) << difference.off << " pixels differ at all";
    if (difference.far_off > 16) {
        const std::filesystem::path drawn = std::filesystem::temp_directory_path() / ("drawn_" + name);
        save_frame(shown, width, height, drawn.string());
        ADD_FAILURE() << "the frame drawn now is in " << drawn;
    }
}

} // namespace test_pictures
