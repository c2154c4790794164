/*
 * Builds frame tables for sprite sheets, either computed from a grid or read from a file. Both
 * fill the same frames and frame size, which the base class then serves by index.
 */
#include "a3d/AnimationData.h"

#include "kiln/base/PakFile.h"
#include "kiln/graphics/Image.h"
#include "orvel_kiln/PakStream.h"

namespace orvel::kiln {

const AnimationData::Frame& AnimationData::frame(int index) const
{
    static Frame zero;
    if (index >= 0 && index < frame_count())
        return frames_[static_cast<std::size_t>(index)];
    zero = Frame{};
    return zero;
}

AnimationRegularData::AnimationRegularData(const Kiln::Image& image)
    : AnimationRegularData({image.GetWidth(), image.GetHeight()}, {image.mNumCols, image.mNumRows})
{
}

// Cells are numbered down each column first, so the index is column * rows + row. A 100 x 60 image
// in 4 columns and 2 rows has 25 x 30 cells, and index 3 is column 1, row 1: left 25, top 30,
// right 50, bottom 60. Division drops any remainder, leaving those pixels outside the grid. A
// count of zero or less gives an empty table.
AnimationRegularData::AnimationRegularData(std::pair<int, int> dimensions, std::pair<int, int> cells)
{
    const int cols = cells.first, rows = cells.second;
    if (cols <= 0 || rows <= 0)
        return;
    const int w = dimensions.first / cols, h = dimensions.second / rows;
    frame_size_ = {w, h};
    for (int i = 0; i < cols; ++i)
        for (int j = 0; j < rows; ++j)
            frames_.push_back({0, 0, i * w, j * h, (i + 1) * w, (j + 1) * h});
}

bool AnimationOptimizedData::load(const std::string& path)
{
    if (!Kiln::pak_file_exists(path.c_str()))
        return false;
    PakIFStream in(path.c_str());
    if (!in.is_open())
        return false;
    in.set_exceptions(io::Stream::failed);
    std::uint8_t version = 0;
    in.read_raw8(version);
    frames_.clear();
    // Frames grow as they are read: a hostile count fails at the end of the
    // input instead of reserving room for it.
    const std::int32_t count = in.read_count();
    for (std::int32_t i = 0; i < count && in.good(); ++i) {
        Frame f;
        std::uint8_t frame_version = 0;
        in.read_raw8(frame_version);
        // The file stores the rectangle before the offsets, unlike the order of the struct's
        // members.
        for (std::int32_t* v : {&f.left, &f.top, &f.right, &f.bottom, &f.offset_x, &f.offset_y})
            in.read_raw32(*v);
        frames_.push_back(f);
    }
    in.read_raw32(frame_size_.first);
    in.read_raw32(frame_size_.second);
    return true;
}

} // namespace orvel::kiln
