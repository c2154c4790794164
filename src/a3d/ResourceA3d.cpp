#include "a3d/ResourceA3d.h"

#include "a3d/Animation.h"
#include "a3d/AnimationLoader.h"
#include "kiln/app/KilnAppBase.h"
#include "orvel/Exception.h"
#include "orvel/LogChannel.h"

namespace orvel::kiln {

ResourceA3d::ResourceA3d(const std::string& name, const std::string& extra) : Resource(name, extra)
{
    // A damaged file is a failed load like a missing one: the resource is
    // made empty, so that the manager keeps the failure (until its reload
    // check drops it) instead of rethrowing it to every later request, and
    // the skin, a screen, a cursor or a dialog simply has no animation.
    try {
        animation_ = a3d::load_animation(name, 2);
    } catch (...) {
        animation_.reset();
        if (LogMessage m = default_error_log().message(); m.stream)
            *m.stream << "Animation " << name << " not loaded: " << current_exception_reason() << std::endl;
    }
    if (animation_) {
        file_watch_.SetPath(name);
        file_watch_.SetCallback([this] { reload(); });
    }
}

ResourceA3d::~ResourceA3d()
{
    animation_.reset();
    file_watch_.Clear();
}

std::uint32_t ResourceA3d::memory_size() const
{
    return animation_ ? static_cast<std::uint32_t>(animation_->memory_size()) : 0;
}

void ResourceA3d::reload_if_changed()
{
    file_watch_.CheckChanged();
}

bool ResourceA3d::reload()
{
    if (!animation_)
        return false;
    auto fresh = boost::shared_ptr<a3d::Animation>(new a3d::Animation);
    try {
        a3d::DefaultAnimationLoader loader;
        if (!a3d::load_animation_file(*fresh, path(), 2, loader))
            return false;
    } catch (...) {
        if (LogMessage m = default_warning_log().message(); m.stream)
            *m.stream << "Animation " << path() << " not reloaded: " << current_exception_reason() << std::endl;
        return false;
    }
    {
        std::lock_guard<std::mutex> hold(lock_);
        *animation_ = std::move(*fresh);
        animation_->reset_render_caches();
    }
    notify_reloaded();
    return true;
}

boost::shared_ptr<orvel::resources::Resource> ResourceA3dLoader::load(const std::string& name,
                                                                      const std::string& extra)
{
    return boost::shared_ptr<orvel::resources::Resource>(new ResourceA3d(name, extra));
}

std::string a3d_animation_type()
{
    return "a3d::animation";
}

boost::shared_ptr<a3d::Animation> load_a3d_animation(const std::string& path)
{
    Kiln::KilnAppBase* app = Kiln::KilnAppBase::Get();
    if (!app || !app->mResourceManager)
        return {};
    auto resource =
        boost::dynamic_pointer_cast<ResourceA3d>(app->mResourceManager->load(a3d_animation_type(), path, ""));
    return resource ? resource->animation() : boost::shared_ptr<a3d::Animation>();
}

} // namespace orvel::kiln
