#include "game/core/BaseScene.h"

#include "game/core/SceneResourceGroups.h"
#include "orvel/AddressMap.h"
#include "orvel/SharedPtrIo.h"

#include <algorithm>
#include <atomic>

namespace orvel::kiln_game::logic {
namespace {

// The most list entries made room for ahead of reading a scene's objects,
// so that a damaged count costs no more than that; a larger scene grows its
// list as it is read.
constexpr std::int32_t max_reserved_objects = 1 << 14;

} // namespace

bool is_safe_scene_name(const std::string& name)
{
    if (name == "." || name == "..")
        return false;
    return std::none_of(name.begin(), name.end(), [](char c) {
        return c == '/' || c == '\\' || c == ':' || static_cast<unsigned char>(c) < 0x20;
    });
}

// The update pass runs every frame over every object: it walks the
// objects by address instead of a counted copy of the list, and the objects
// that leave the list meanwhile are held until the outermost pass ends, as
// the copy would hold them. Should the scene itself go during the pass, the
// pass holds what it left and touches the scene no more.
struct BaseScene::UpdatePass
{
    explicit UpdatePass(BaseScene& scene) : scene(&scene), outer(scene.update_pass_)
    {
        // Sized first: a town walks hundreds of objects every frame.
        objects.resize(scene.objects_.size());
        std::transform(scene.objects_.begin(), scene.objects_.end(), objects.begin(),
                       [](const Entry& entry) { return entry.get(); });
        scene.update_pass_ = this;
    }
    ~UpdatePass()
    {
        if (scene)
            scene->update_pass_ = outer;
    }
    UpdatePass(const UpdatePass&) = delete;
    UpdatePass& operator=(const UpdatePass&) = delete;

    BaseScene* scene;
    UpdatePass* outer;
    std::vector<BaseSceneObject*> objects;
    std::vector<Entry> left;
};

BaseScene::BaseScene(const std::string& name) : name_(name) {}

BaseScene::~BaseScene()
{
    remove_all();
    for (UpdatePass* pass = update_pass_; pass; pass = pass->outer)
        pass->scene = nullptr;
}

void BaseScene::keep_through_pass(const Entry& entry)
{
    UpdatePass* outermost = update_pass_;
    if (!outermost)
        return;
    while (outermost->outer)
        outermost = outermost->outer;
    outermost->left.push_back(entry);
}

std::uint64_t BaseScene::next_objects_revision()
{
    // Scenes are built on loader threads too.
    static std::atomic<std::uint64_t> last{0};
    return last.fetch_add(1, std::memory_order_relaxed) + 1;
}

void BaseScene::remove_all()
{
    // Each object goes through the whole removal, front to back, as
    // remove_object would do it; the list is taken out first so that a large
    // scene is not shifted once per object. Objects a hook adds meanwhile
    // are removed in a further round.
    while (!objects_.empty()) {
        std::vector<Entry> leaving;
        leaving.swap(objects_);
        objects_revision_ = next_objects_revision();
        for (const Entry& entry : leaving) {
            if (entry->scene_ != this)
                continue;
            on_object_removed(entry);
            if (active_) {
                entry->deactivate();
                on_object_deactivated(entry);
            }
            entry->on_removed();
            entry->scene_ = nullptr;
        }
        if (update_pass_)
            for (const Entry& entry : leaving)
                keep_through_pass(entry);
    }
}

void BaseScene::insert_object(const Entry& entry, unsigned index)
{
    if (!entry)
        return;
    if (BaseScene* holder = entry->scene_)
        holder->remove_object(entry.get());
    const std::size_t at = std::min<std::size_t>(index, objects_.size());
    entry->scene_ = this;
    objects_.insert(objects_.begin() + static_cast<std::ptrdiff_t>(at), entry);
    objects_revision_ = next_objects_revision();
    entry->on_added();
    if (active_)
        entry->activate();
    on_object_added(entry);
    if (active_)
        on_object_activated(entry);
}

void BaseScene::add_object(const Entry& entry)
{
    insert_object(entry, static_cast<unsigned>(objects_.size()));
}

BaseScene::Entry BaseScene::remove_object(BaseSceneObject* object)
{
    if (!object || object->scene_ != this)
        return Entry();
    auto found = std::find_if(objects_.begin(), objects_.end(),
                              [object](const Entry& entry) { return entry.get() == object; });
    if (found == objects_.end())
        return Entry();
    // The copy keeps the object alive through the hooks below.
    const Entry entry = *found;
    on_object_removed(entry);
    if (active_) {
        entry->deactivate();
        on_object_deactivated(entry);
    }
    entry->on_removed();
    entry->scene_ = nullptr;
    // A hook may have moved entries; erase by identity, not by the old position.
    found = std::find(objects_.begin(), objects_.end(), entry);
    if (found != objects_.end()) {
        objects_.erase(found);
        objects_revision_ = next_objects_revision();
    }
    keep_through_pass(entry);
    return entry;
}

BaseScene::Entry BaseScene::find_object(const BaseSceneObject* object) const
{
    for (const Entry& entry : objects_) {
        if (entry.get() == object)
            return entry;
    }
    return Entry();
}

void BaseScene::on_update(float seconds)
{
    if (!started_) {
        started_ = true;
        start_objects();
    }
    const UpdatePass pass(*this);
    for (BaseSceneObject* object : pass.objects) {
        if (object->scene_)
            object->on_update(seconds);
    }
}

void BaseScene::on_added()
{
    started_ = false;
}

void BaseScene::on_removed()
{
    started_ = false;
}

void BaseScene::activate()
{
    ScopedResourceGroup group(name_);
    active_ = true;
    started_ = false;
    const std::vector<Entry> pass = objects_;
    for (const Entry& entry : pass) {
        if (!entry->scene_)
            continue;
        entry->activate();
        on_object_activated(entry);
    }
}

void BaseScene::deactivate()
{
    active_ = false;
    started_ = false;
    const std::vector<Entry> pass = objects_;
    for (const Entry& entry : pass) {
        if (!entry->scene_)
            continue;
        entry->deactivate();
        on_object_deactivated(entry);
    }
}

void BaseScene::start_objects()
{
    // The walk covers the objects present when it began; an on_start that
    // removes objects shortens the live list, which is never read past its end.
    const std::size_t count = objects_.size();
    for (std::size_t i = 0; i < count && i < objects_.size(); ++i) {
        const Entry entry = objects_[i];
        entry->on_start();
    }
}

void BaseScene::on_object_added(const Entry&) {}

void BaseScene::on_object_removed(const Entry&) {}

void BaseScene::on_object_activated(const Entry& entry)
{
    if (started_)
        entry->on_start();
}

void BaseScene::on_object_deactivated(const Entry&) {}

void BaseScene::write(orvel::io::OStream& stream) const
{
    stream.write_raw32(std::int32_t{0});
    stream.write_string(name_);
    stream.write_raw32(static_cast<std::int32_t>(objects_.size()));
    for (const Entry& entry : objects_)
        orvel::io::write_shared_ptr(stream, entry);
}

void BaseScene::read(orvel::io::IStream& stream)
{
    std::int32_t version = 0;
    stream.read_raw32(version);
    std::string name;
    stream.read_string(name);
    if (!is_safe_scene_name(name)) {
        // Scene names become resource groups, level folders and property
        // files: a saved game must not make them reach outside the data.
        stream.add_state_text(orvel::io::Stream::failed,
                              "The scene name \"" + name + "\" read from a saved game is not a plain name.");
        return;
    }
    name_ = name;
    // The old entries go without hooks; an object still linked to this scene
    // is unlinked so that it never points at a scene that no longer holds it.
    for (const Entry& entry : objects_) {
        if (entry->scene_ == this)
            entry->scene_ = nullptr;
        keep_through_pass(entry);
    }
    objects_.clear();
    objects_revision_ = next_objects_revision();
    const std::int32_t count = stream.read_count(true);
    // Room for the stored count, up to a bound.
    objects_.reserve(static_cast<std::size_t>(std::min(count, max_reserved_objects)));
    // An object listed twice by a damaged stream is held once. Only an
    // object read before can be listed already (one just made is held
    // nowhere else), so the table of listed objects is made when the first
    // such object comes.
    orvel::AddressMap<bool> listed;
    bool listing = false;
    for (std::int32_t i = 0; i < count && stream.good(); ++i) {
        Entry entry;
        bool is_new = false;
        orvel::io::read_shared_ptr(stream, entry, is_new);
        // A skipped object (no factory for its stored name) leaves no entry.
        if (!entry)
            continue;
        if (!is_new && !listing) {
            listing = true;
            for (const Entry& held : objects_)
                listed.try_emplace(held.get());
        }
        if (listing && !listed.try_emplace(entry.get()).second)
            continue;
        objects_.push_back(std::move(entry));
        objects_revision_ = next_objects_revision();
    }
    // Objects that belong to no scene, read into an inactive scene, run no
    // hook: linking them is all the walk below would do, and its copy of the
    // list costs a count change per object.
    const bool linked_elsewhere = std::any_of(objects_.begin(), objects_.end(),
                                              [](const Entry& entry) { return entry->scene_ != nullptr; });
    if (!active_ && !linked_elsewhere) {
        for (const Entry& entry : objects_)
            entry->scene_ = this;
        return;
    }
    const std::vector<Entry> pass = objects_;
    for (const Entry& entry : pass) {
        if (entry->scene_)
            entry->scene_->remove_object(entry.get());
        entry->scene_ = this;
        if (active_) {
            entry->activate();
            on_object_activated(entry);
        }
    }
}

} // namespace orvel::kiln_game::logic
