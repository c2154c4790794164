#pragma once
// A one-object animation for the spot tests: a square of `size` units
// centred on the origin whose left half is transparent and right half
// opaque red.
#include "a3d/Animation.h"
#include "kiln/graphics/MemoryImage.h"
#include "kiln/graphics/TriangleRasterizer.h"

#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <vector>

namespace ash_hollow_test {

inline boost::shared_ptr<orvel::kiln::a3d::Animation> half_clear_square(float size)
{
    Kiln::InitTriangleRasterizers();
    auto texture = boost::shared_ptr<Kiln::MemoryImage>(new Kiln::MemoryImage);
    texture->Create(8, 8);
    std::vector<std::uint32_t> bits(64, 0x00000000u);
    for (int y = 0; y < 8; ++y)
        for (int x = 4; x < 8; ++x)
            bits[static_cast<std::size_t>(y * 8 + x)] = 0xFFFF0000u;
    texture->SetBits(bits.data(), 8, 8, true);
    auto square = boost::shared_ptr<orvel::kiln::a3d::Object>(new orvel::kiln::a3d::Object);
    square->set_name("progress");
    square->set_kind(0);
    const float h = size / 2;
    square->mesh().vertices = {{{-h, -h, 0}, 0, 1, 0}, {{h, -h, 0}, 1, 1, 0}, {{h, h, 0}, 1, 0, 0}, {{-h, h, 0}, 0, 0, 0}};
    square->mesh().indices = {0, 2, 1, 0, 3, 2};
    square->material().set_diffuse_color({1, 1, 1, 1});
    square->material().set_two_sided(true);
    square->material().map().set_image(texture);
    auto animation = boost::shared_ptr<orvel::kiln::a3d::Animation>(new orvel::kiln::a3d::Animation);
    animation->objects.push_back(square);
    return animation;
}

} // namespace ash_hollow_test
