#pragma once
// Frame tables of sprite-sheet animations cut from one image: a regular grid
// of equal cells, or trimmed frames with offsets read from "_anim.dat".
// Immutable once built or loaded.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace Kiln {
class Image;
}

namespace orvel::kiln {

class AnimationData
{
public:
    struct Frame
    {
        std::int32_t offset_x = 0, offset_y = 0, left = 0, top = 0, right = 0, bottom = 0;
        bool operator==(const Frame&) const = default;
    };

    virtual ~AnimationData() = default;
    virtual int frame_count() const { return static_cast<int>(frames_.size()); }
    virtual std::pair<std::int32_t, std::int32_t> frame_size() const { return frame_size_; }
    // The frame of the index, or a frame of zeros past the table.
    virtual const Frame& frame(int index) const;

protected:
    std::vector<Frame> frames_;
    std::pair<std::int32_t, std::int32_t> frame_size_{0, 0};
};

class AnimationRegularData : public AnimationData
{
public:
    // The image's own column and row counts.
    explicit AnimationRegularData(const Kiln::Image& image);
    AnimationRegularData(std::pair<int, int> dimensions, std::pair<int, int> cells);
};

class AnimationOptimizedData : public AnimationData
{
public:
    // Reads an "_anim.dat" file; false when it does not exist or cannot be
    // opened. A damaged file throws the stream's failure.
    bool load(const std::string& path);
};

} // namespace orvel::kiln
