#pragma once
// What the tests of the main menu's windows share: game resources over
// pictures the test writes ("data/gui/<name>.png", read as "<name>"), and a
// window drawn with its children through the software Direct3D device and
// read back.
#include "DeviceReadBack.h"
#include "DeviceTestHost.h"
#include "game/gui/resources/GameResources.h"
#include "kiln/graphics/Graphics.h"
#include "kiln/graphics/MemoryImageRegistry.h"
#include "kiln/renderer/D3DInterface.h"
#include "kiln/renderer/D3dScreenImage.h"
#include "kiln_graphics/PictureFixtures.h"
#include "orvel_kiln_gui/controls/Control.h"

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace ah_menu_test {

// A picture of one colour as the game resources' "<name>".
inline void write_picture(const std::string& name, int width, int height, std::uint32_t argb)
{
    const std::filesystem::path path = "data/gui/" + name + ".png";
    std::filesystem::create_directories(path.parent_path());
    fixtures::Pixels pixels;
    pixels.width = width;
    pixels.height = height;
    pixels.argb.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), argb);
    fixtures::write_png(path.string(), pixels, 6);
}

// The game resources over the pictures written so far.
inline boost::shared_ptr<orvel::kiln_game::GameResources> picture_resources()
{
    auto resources =
        boost::make_shared<orvel::kiln_game::GameResources>("data", "data_en", "fonts", "gui", "sounds");
    resources->fill();
    resources->load_all();
    return resources;
}

// The frame after drawing the control and its children at (0, 0) over a
// background colour, as 0x00RRGGBB rows top first.
class DeviceFrame
{
public:
    DeviceFrame(int width, int height) : width_(width), height_(height), host_(width, height)
    {
        outer_ = Kiln::MemoryImageRegistry::Get();
        Kiln::MemoryImageRegistry::Install(&registry_);
        d3d_ = std::make_unique<Kiln::D3DInterface>(&host_);
        ok_ = d3d_->Init(nullptr, true);
        registry_.d3d = d3d_.get();
    }
    ~DeviceFrame()
    {
        d3d_.reset();
        registry_.d3d = nullptr;
        Kiln::MemoryImageRegistry::Install(outer_);
    }
    DeviceFrame(const DeviceFrame&) = delete;
    DeviceFrame& operator=(const DeviceFrame&) = delete;

    bool ok() const { return ok_; }

    void draw(orvel::kiln::Control& control, std::uint32_t background = 0xff000000u)
    {
        d3d_->GetDevice().clear(0, nullptr, D3DCLEAR_TARGET, background, 1.0f, 0);
        {
            Kiln::Graphics graphics(d3d_->GetScreenImage());
            control.draw_to(&graphics, 0, 0);
        }
        pixels_ = device_test::read_back_rgb(*d3d_);
    }

    std::uint32_t at(int x, int y) const
    {
        return pixels_.at(static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
                          static_cast<std::size_t>(x)) &
               0xffffffu;
    }
    int width() const { return width_; }
    int height() const { return height_; }

private:
    int width_;
    int height_;
    device_test::FixedHost host_;
    device_test::TextureRegistry registry_;
    Kiln::MemoryImageRegistry* outer_ = nullptr;
    std::unique_ptr<Kiln::D3DInterface> d3d_;
    bool ok_ = false;
    std::vector<std::uint32_t> pixels_;
};

} // namespace ah_menu_test
