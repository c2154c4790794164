// What a fuzz target that runs a town needs of the application: its
// services without a window or a loop, and property managers over one empty
// file, made again for every input. Shared by the layers' scene targets.
#pragma once

#include "a3d/ResourceA3d.h"
#include "kiln/app/KilnAppBase.h"
#include "properties/PropertyManagerSelecter.h"

#include <boost/make_shared.hpp>
#include <boost/shared_ptr.hpp>

#include <string>

namespace scene_fuzz {

// The application's services without a window or a loop.
class FuzzApp : public Kiln::KilnAppBase
{
public:
    FuzzApp()
    {
        mUnfixedProcessing = false;
        mDemoLink = nullptr;
        MakeResourceManager();
        RegisterResourceLoaders();
        mResourceManager->register_loader(
            orvel::kiln::a3d_animation_type(),
            boost::shared_ptr<orvel::resources::ResourceLoader>(new orvel::kiln::ResourceA3dLoader));
    }
};

// An empty property file of its own, in a folder made for the run.
inline std::string& empty_properties()
{
    static std::string file;
    return file;
}

// Property managers over one empty file: the common and language ones and
// the scene's, made again for every input so that nothing one input wrote
// or registered reaches the next.
inline void install_property_managers(const std::string& scene_name)
{
    auto selecter = boost::make_shared<orvel::kiln::PropertyManagerSelecter>();
    orvel::kiln::PropertyManagerSelecter::set_instance(selecter);
    const std::string& file = empty_properties();
    for (const std::string& id : {std::string(orvel::kiln::kCommonPropertyManagerId),
                                  std::string(orvel::kiln::kLangPropertyManagerId), scene_name})
        selecter->register_property_manager(id, file);
    selecter->close_files();
}

} // namespace scene_fuzz
