// Reads the input as a font descriptor file and builds an image font from
// it, then measures and draws a text with every layer it selected. The
// descriptor's glyph images come from a small sheet the host serves for any
// name. An error text is the expected answer to garbage; a crash, a read or
// write out of bounds, a hang or a huge allocation is a fault.

#include "kiln/fonts/FontData.h"
#include "kiln/fonts/FontHost.h"
#include "kiln/fonts/ImageFont.h"

#include "kiln/graphics/Graphics.h"
#include "kiln/graphics/MemoryImage.h"

#include <boost/make_shared.hpp>

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

namespace {

class FuzzHost : public Kiln::FontHost
{
public:
    FuzzHost()
    {
        auto image = boost::make_shared<Kiln::MemoryImage>(nullptr);
        image->Create(64, 32);
        sheet = image;
    }
    boost::shared_ptr<Kiln::Image> GetImageResource(const std::string& path) override
    {
        return path.find("missing") == std::string::npos ? sheet : boost::shared_ptr<Kiln::Image>();
    }
    void ShowErrorPopup(const std::string&) override {}
    boost::shared_ptr<Kiln::Image> sheet;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static FuzzHost host;
    static Kiln::MemoryImage target(nullptr);
    static bool made = (target.Create(64, 32), true);
    (void)made;
    const std::string path = "/tmp/fuzz_font_descriptor_" + std::to_string(::getpid()) + ".txt";
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return 0;
    std::fwrite(data, 1, size, file);
    std::fclose(file);
    Kiln::ImageFont font(&host, path);
    const std::wstring text = L"Ab,\x0416 z";
    font.StringWidth(text);
    Kiln::Graphics g(&target);
    font.DrawString(&g, 3, 20, text, Kiln::Color(200, 100, 50, 255), Kiln::Rect());
    font.SetPointSize(font.GetPointSize() + 7);
    font.AddTag("bold");
    font.DrawString(&g, 3, 20, text, Kiln::Color(), Kiln::Rect());
    return 0;
}
