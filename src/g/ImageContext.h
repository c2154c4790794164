#pragma once
// The process-wide maker of pixel operations. It holds no state; every image returns the same one.
// The caller sets an operation's image and rectangle (apply_binary sets the source fields too),
// applies it on the destination image and hands it back with release.

#include "g/Op.h"

#include <memory>

namespace orvel::g {

class ImageContext
{
public:
    virtual ~ImageContext() = default;

    virtual void* pass_through(void* p) { return p; }
    virtual void noop(void*, void*) {}
    virtual std::unique_ptr<UOpFillStd> create_fill(uint32_t color);
    virtual std::unique_ptr<UOpHLineStd> create_hline(uint32_t color, const Point* start, int32_t length,
                                                      uint32_t pattern);
    virtual std::unique_ptr<UOpVLineStd> create_vline(uint32_t color, const Point* start, int32_t length,
                                                      uint32_t pattern);
    virtual std::unique_ptr<UOpLineStd> create_line(uint32_t color, const Segment* segment, uint32_t pattern);
    virtual std::unique_ptr<OpAssignStd> create_assign();
    virtual std::unique_ptr<OpDrawStd> create_draw();
    virtual std::unique_ptr<BOpAlphaK> create_alpha_k(uint32_t alpha);

    // Ends an operation; null is allowed.
    void release(std::unique_ptr<Op> op) { op.reset(); }

    static ImageContext& instance();
};

} // namespace orvel::g
