#pragma once
// Animations shared as resources by path ("a3d::animation"), watched on disk
// and reloaded when their file changes. A reload reads into a new Animation
// and moves it into the shared one under the resource's lock, so a damaged
// file keeps the old content and holders never see a half-read scene. A
// file that is missing or damaged when the resource is made gives an empty
// resource (a damaged one is logged with its path); nothing is thrown.

#include "kiln/base/FileChangeWatcher.h"
#include "resources/Resource.h"
#include "resources/ResourceLoader.h"

#include <boost/shared_ptr.hpp>

#include <mutex>
#include <string>

namespace orvel::kiln::a3d {
class Animation;
}

namespace orvel::kiln {

class ResourceA3d : public orvel::resources::Resource
{
public:
    ResourceA3d(const std::string& name, const std::string& extra);
    ~ResourceA3d() override;

    std::uint32_t memory_size() const override;
    bool is_empty() const override { return !animation_; }
    bool in_use() const override { return animation_ && animation_.use_count() > 1; }
    void reload_if_changed() override;
    // Reads the file again into the animation that holders share; false (the
    // old content kept) when the file is missing or damaged.
    bool reload();

    const boost::shared_ptr<a3d::Animation>& animation() const { return animation_; }
    // Held while the animation's content is replaced; drawing code on other
    // threads takes it too.
    std::mutex& lock() { return lock_; }

private:
    boost::shared_ptr<a3d::Animation> animation_;
    Kiln::FileChangeWatcher file_watch_;
    std::mutex lock_;
};

class ResourceA3dLoader : public orvel::resources::ResourceLoader
{
public:
    boost::shared_ptr<orvel::resources::Resource> load(const std::string& name,
                                                       const std::string& extra) override;
};

// "a3d::animation".
std::string a3d_animation_type();
// The application's shared animation of the path, or an empty pointer.
boost::shared_ptr<a3d::Animation> load_a3d_animation(const std::string& path);

} // namespace orvel::kiln
