#pragma once
// orvel::kiln::RectanglePropertyHolder: a rectangle held only in the
// property tree ("position" and "dimensions" of its node). Construction
// creates both properties with the defaults (a default dimension below 1
// becomes 50) and registers the holder with the visual-holders overlay when
// one is installed; the destructor unregisters it. Main thread only.

#include <string>

#include "properties/RectanglePropertyHolderBase.h"

namespace orvel::kiln {

class RectanglePropertyHolder : public RectanglePropertyHolderBase
{
public:
    RectanglePropertyHolder(const std::string& path, bool common);
    RectanglePropertyHolder(const std::string& path, const orvel::math::Point2<int>& position,
                            const orvel::math::Dimensions2<int>& dimensions, bool common);
    RectanglePropertyHolder(const std::string& path, const std::string& manager_id);
    // Literal ids must not pick the bool forms.
    RectanglePropertyHolder(const std::string& path, const char* manager_id)
        : RectanglePropertyHolder(path, std::string(manager_id))
    {
    }
    RectanglePropertyHolder(const std::string& path, const orvel::math::Point2<int>& position,
                            const orvel::math::Dimensions2<int>& dimensions, const char* manager_id)
        : RectanglePropertyHolder(path, position, dimensions, std::string(manager_id))
    {
    }
    RectanglePropertyHolder(const std::string& path, const orvel::math::Point2<int>& position,
                            const orvel::math::Dimensions2<int>& dimensions, const std::string& manager_id);
    ~RectanglePropertyHolder() override;

    orvel::math::Point2<int> position() const override;
    orvel::math::Dimensions2<int> dimensions() override;
    void set_position(const orvel::math::Point2<int>& position) override;
    void set_dimensions(const orvel::math::Dimensions2<int>& dimensions) override;
    orvel::math::Point2<int> absolute_position() const override;
    bool visible() const override;

protected:
    orvel::math::Point2<int> default_position_;
    orvel::math::Dimensions2<int> default_dimensions_;
};

} // namespace orvel::kiln
