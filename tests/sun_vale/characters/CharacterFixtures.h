#pragma once
// Fixtures of the character tests: small pictures made in memory, an image
// loader over a table of them, a property selecter whose "subjects" manager
// the subject creater registers from the working folder, and a reader of
// pixels.
#include "game_logic/LogicTestHelpers.h"
#include "kiln/fonts/TextMarkup.h"
#include "kiln/graphics/Image.h"
#include "kiln/graphics/MemoryImage.h"
#include "properties/PropertyManagerSelecter.h"
#include "TestFiles.h"

#include <boost/make_shared.hpp>
#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace character_test {

// A width x height picture; the function gives each pixel's ARGB.
inline boost::shared_ptr<Kiln::MemoryImage> picture(int width, int height,
                                                    const std::function<std::uint32_t(int, int)>& argb)
{
    auto image = boost::make_shared<Kiln::MemoryImage>();
    image->Create(width, height);
    std::uint32_t* bits = image->GetBits();
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            bits[y * width + x] = argb(x, y);
    image->MarkBitsChanged();
    return image;
}

inline boost::shared_ptr<Kiln::MemoryImage> solid_picture(int width, int height, std::uint32_t argb)
{
    return picture(width, height, [argb](int, int) { return argb; });
}

// The pixel at (x, y); 0 outside the picture.
inline std::uint32_t pixel_at(const boost::shared_ptr<Kiln::Image>& image, int x, int y)
{
    auto* memory = dynamic_cast<Kiln::MemoryImage*>(image.get());
    if (!memory || x < 0 || y < 0 || x >= memory->GetWidth() || y >= memory->GetHeight())
        return 0;
    return memory->GetBits()[y * memory->GetWidth() + x];
}

// Resolves names from a table and counts the requests.
class TableImageLoader : public orvel::kiln::ImageLoader
{
public:
    boost::shared_ptr<Kiln::Image> load(const std::string& name) override
    {
        ++requests;
        auto it = images.find(name);
        return it == images.end() ? boost::shared_ptr<Kiln::Image>() : it->second;
    }

    std::map<std::string, boost::shared_ptr<Kiln::Image>> images;
    int requests = 0;
};

// A working folder with a property selecter; "xml/levels/subjects.xml"
// holds the given text. Files are closed: nothing is written back.
class SubjectsWorld
{
public:
    SubjectsWorld(const std::string& name, const std::string& subjects_xml) : folder(name)
    {
        std::filesystem::create_directories("xml/levels");
        test_files::write_file("xml/levels/subjects.xml", subjects_xml);
        selecter =
            boost::shared_ptr<orvel::kiln::PropertyManagerSelecter>(new orvel::kiln::PropertyManagerSelecter);
        orvel::kiln::PropertyManagerSelecter::set_instance(selecter);
        selecter->close_files();
    }
    ~SubjectsWorld() { orvel::kiln::PropertyManagerSelecter::set_instance({}); }
    SubjectsWorld(const SubjectsWorld&) = delete;
    SubjectsWorld& operator=(const SubjectsWorld&) = delete;

    logic_test::WorkingFolder folder;
    boost::shared_ptr<orvel::kiln::PropertyManagerSelecter> selecter;
};

} // namespace character_test
