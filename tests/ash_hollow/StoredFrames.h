#pragma once
// Frames the software device drew, compared with a stored PNG under
// tests/data/ash_hollow (written instead when ORVEL_WRITE_GOLDEN is set).
// A mismatch leaves the frames drawn now in the temporary folder.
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

namespace ash_hollow_test {

inline bool save_frames(const std::vector<std::uint32_t>& pixels, int width, int height, const std::string& path)
{
    std::vector<std::uint32_t> opaque(pixels.size());
    for (std::size_t i = 0; i < pixels.size(); ++i)
        opaque[i] = 0xff000000u | pixels[i];
    Kiln::MemoryImage image;
    image.SetBits(opaque.data(), width, height, true);
    return Kiln::SaveImageAsPng(&image, path);
}

// `name`: the stored file's name; `source`: the test's file, named when the
// stored image is missing.
inline void expect_stored_frames(const std::vector<std::uint32_t>& frames, int width, int height,
                                 const std::string& name, const char* source)
{
    const std::filesystem::path golden = test_files::test_data_dir() / "ash_hollow" / name;
    if (const char* write = std::getenv("ORVEL_WRITE_GOLDEN"); write && *write) {
        std::filesystem::create_directories(golden.parent_path());
        ASSERT_TRUE(save_frames(frames, width, height, golden.string()));
    }
    const ImageLib::ImagePtr stored = ImageLib::LoadImageFile(golden.string(), false);
    ASSERT_TRUE(stored) << golden << " is missing; see the top of " << source << " to make it";
    ASSERT_EQ(stored->mWidth, width);
    ASSERT_EQ(stored->mHeight, height);
    const test_pictures::PixelDifference difference =
        test_pictures::colour_difference(frames.data(), stored->mBits.get(), frames.size());
    EXPECT_LE(difference.far_off, 16) << difference.off << " pixels differ at all";
    if (difference.far_off > 16) {
        const std::filesystem::path drawn = std::filesystem::temp_directory_path() / ("drawn_" + name);
        save_frames(frames, width, height, drawn.string());
        ADD_FAILURE() << "the frames drawn now are in " << drawn;
    }
}

} // namespace ash_hollow_test
