#pragma once
// Fixtures of the font tests: descriptor files in a private folder, a font
// host that serves the test's images and records pop-ups, and an image that
// records what is blitted onto it.

#include "kiln/fonts/FontHost.h"
#include "kiln/graphics/Image.h"
#include "kiln/graphics/MemoryImage.h"

#include "TestFiles.h"

#include <boost/make_shared.hpp>

#include <filesystem>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

namespace font_test {

inline std::filesystem::path TempFolder(const std::string& name)
{
    auto folder =
        std::filesystem::temp_directory_path() / ("kiln_fonts_" + name + "_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    return folder;
}

class TestHost : public Kiln::FontHost
{
public:
    boost::shared_ptr<Kiln::Image> GetImageResource(const std::string& path) override
    {
        requested.push_back(path);
        auto it = images.find(path);
        return it == images.end() ? boost::shared_ptr<Kiln::Image>() : it->second;
    }
    void ShowErrorPopup(const std::string& text) override { popups.push_back(text); }

    std::map<std::string, boost::shared_ptr<Kiln::Image>> images;
    std::vector<std::string> requested;
    std::vector<std::string> popups;
};

// A memory image of the size, every pixel the word.
inline boost::shared_ptr<Kiln::MemoryImage> Sheet(int width, int height, uint32_t word = 0xFFFFFFFF)
{
    auto image = boost::make_shared<Kiln::MemoryImage>(nullptr);
    image->Create(width, height);
    uint32_t* bits = image->GetBits();
    for (int i = 0; i < width * height; ++i)
        bits[i] = word;
    image->MarkBitsChanged();
    return image;
}

struct Blit
{
    Kiln::Image* source;
    int x, y;
    Kiln::Rect src;
    Kiln::Color color;
    int mode;
};

// Records every blit in order.
class RecordingImage : public Kiln::Image
{
public:
    RecordingImage(int width, int height)
    {
        mWidth = width;
        mHeight = height;
    }
    void Blt(Kiln::Image* source, int x, int y, const Kiln::Rect& srcRect, const Kiln::Color& color,
             int drawMode) override
    {
        blits.push_back(Blit{source, x, y, srcRect, color, drawMode});
    }
    std::vector<Blit> blits;
};

} // namespace font_test
