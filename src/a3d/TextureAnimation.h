/*
 * Gives controllers one interface to ask for a frame index and for the time range it covers. The
 * base streams nothing, so each subclass reads and writes its complete record itself.
 */
#pragma once
// Texture animations pick a map's frame by time: a sequence at a fixed rate,
// or a switcher keyed by time. Shared by the controllers that drive them.

#include "a3d/controllers/Interpolator.h"
#include "orvel/Object.h"

#include <string>
#include <vector>

namespace orvel::kiln::a3d {

class TextureAnimation : public io::Object
{
public:
    void write(io::OStream&) const override {}
    void read(io::IStream&) override {}
    // Both subclasses return 0 when they have no frames or keys to choose from.
    virtual std::int32_t frame_at(float time) const = 0;
    virtual float begin_time() const = 0;
    virtual float end_time() const = 0;
};

class TextureSequence final : public TextureAnimation
{
public:
    void write(io::OStream& s) const override;
    void read(io::IStream& s) override;
    std::int32_t frame_at(float time) const override;
    float begin_time() const override { return start_time; }
    // For 30 frames of 0.033 starting at 0 this is 0.99, the end of the last frame and not its
    // start.
    float end_time() const override { return static_cast<float>(frame_count) * frame_time + start_time; }

    std::int32_t frame_count = 0;
    float frame_time = 0.033f;
    float start_time = 0.0f;
};

class TextureSwitcher final : public TextureAnimation
{
public:
    void write(io::OStream& s) const override;
    void read(io::IStream& s) override;
    std::int32_t frame_at(float time) const override;
    float begin_time() const override { return begin; }
    float end_time() const override { return end; }

    void clear();
    void add_frame_key(float time, std::int32_t frame);

    std::vector<std::string> names;
    std::int32_t frame_count = 0;
    // Each key's value is a frame index, held until the next key.
    g::DiscreteInterpolator<g::DiscreteKey<int>> keys;
    // So far off that a switcher without a set end practically never ends.
    float end = 1.0e12f;
    float begin = 0.0f;
};

} // namespace orvel::kiln::a3d
