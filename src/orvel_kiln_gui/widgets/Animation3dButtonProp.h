#pragma once
// orvel::kiln::Animation3dButtonProp: an animation button whose state
// animations ("animation_normal" .. "animation_disabled"), time reset
// ("reset_time_on_state_change") and, once an image loader is given, input
// mask ("input_mask") are editable properties, resolved by name through
// loader interfaces. Main thread only.

#include <boost/shared_ptr.hpp>

#include <memory>
#include <string>

#include "orvel_kiln_gui/widgets/Animation3dButton.h"

namespace orvel::kiln {

class Animation3dLoader;
class ImageLoader;
class PropertyControlHolder;

class Animation3dButtonProp : public Animation3dButton
{
public:
    Animation3dButtonProp(const std::string& property_path, const boost::shared_ptr<Animation3dLoader>& loader,
                          const std::string& property_manager_id);
    Animation3dButtonProp(Control* parent, const std::string& property_path,
                          const boost::shared_ptr<Animation3dLoader>& loader, const std::string& property_manager_id);
    ~Animation3dButtonProp() override;

    // Registers "input_mask" the first time a loader is given.
    void set_input_mask_loader(const boost::shared_ptr<ImageLoader>& loader);
    void set_animation_name(const std::string& name, State state);
    void set_input_mask_name(const std::string& name);

private:
    void register_properties_(const std::string& property_path, const std::string& property_manager_id);

    boost::shared_ptr<Animation3dLoader> animation_loader_;
    boost::shared_ptr<ImageLoader> input_mask_loader_;
    bool input_mask_registered_ = false;
    std::unique_ptr<PropertyControlHolder> holder_;
};

} // namespace orvel::kiln
