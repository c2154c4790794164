#pragma once
// A flat textured square as an animation of one object: the map picture the
// benchmarks draw and hit-test many of.

#include "a3d/Animation.h"
#include "kiln/graphics/MemoryImage.h"

#include <boost/make_shared.hpp>
#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <vector>

namespace sun_vale_bench {

// A square of `size` units centred on the origin, textured with a
// `texture_side` x `texture_side` picture of one colour.
inline boost::shared_ptr<orvel::kiln::a3d::Animation> square_animation(float size, int texture_side,
                                                                        std::uint32_t colour)
{
    auto texture = boost::make_shared<Kiln::MemoryImage>();
    texture->Create(texture_side, texture_side);
    std::vector<std::uint32_t> bits(static_cast<std::size_t>(texture_side) * texture_side, colour);
    texture->SetBits(bits.data(), texture_side, texture_side, true);
    auto o = boost::shared_ptr<orvel::kiln::a3d::Object>(new orvel::kiln::a3d::Object);
    o->set_kind(0);
    const float h = size / 2.0f;
    o->mesh().vertices = {
        {{-h, -h, 0}, 0, 1, 0}, {{h, -h, 0}, 1, 1, 0}, {{h, h, 0}, 1, 0, 0}, {{-h, h, 0}, 0, 0, 0}};
    o->mesh().indices = {0, 2, 1, 0, 3, 2};
    o->material().set_diffuse_color({1, 1, 1, 1});
    o->material().set_two_sided(true);
    o->material().map().set_image(texture);
    auto animation = boost::make_shared<orvel::kiln::a3d::Animation>();
    animation->objects.push_back(o);
    return animation;
}

} // namespace sun_vale_bench
