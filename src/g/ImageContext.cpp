/*
 * Builds operation objects from their parameters. Each create function hands its caller the
 * ownership of a new operation whose image and rectangle are still null; both must be set before
 * its entry runs.
 */
#include "g/ImageContext.h"

namespace orvel::g {

std::unique_ptr<UOpFillStd> ImageContext::create_fill(uint32_t color)
{
    return std::make_unique<UOpFillStd>(color);
}

// `start` is dereferenced here, so it must not be null; the operation keeps only its coordinates.
std::unique_ptr<UOpHLineStd> ImageContext::create_hline(uint32_t color, const Point* start, int32_t length,
                                                        uint32_t pattern)
{
    return std::make_unique<UOpHLineStd>(color, *start, length, pattern);
}

std::unique_ptr<UOpVLineStd> ImageContext::create_vline(uint32_t color, const Point* start, int32_t length,
                                                        uint32_t pattern)
{
    return std::make_unique<UOpVLineStd>(color, *start, length, pattern);
}

std::unique_ptr<UOpLineStd> ImageContext::create_line(uint32_t color, const Segment* segment,
                                                      uint32_t pattern)
{
    return std::make_unique<UOpLineStd>(color, *segment, pattern);
}

std::unique_ptr<OpAssignStd> ImageContext::create_assign()
{
    return std::make_unique<OpAssignStd>();
}

std::unique_ptr<OpDrawStd> ImageContext::create_draw()
{
    return std::make_unique<OpDrawStd>();
}

std::unique_ptr<BOpAlphaK> ImageContext::create_alpha_k(uint32_t alpha)
{
    return std::make_unique<BOpAlphaK>(alpha);
}

ImageContext& ImageContext::instance()
{
    // Constructed on the first call; the language guarantees that concurrent first calls still
    // make one object.
    static ImageContext context;
    return context;
}

} // namespace orvel::g
