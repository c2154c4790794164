#pragma once
// A scene: holds its objects in insertion order, which is also the order in
// which they are started, updated, activated and saved, and drives their
// lifecycle (added, activated, started, updated every frame, deactivated,
// removed). Invariant: an object's scene() is this scene exactly while its
// entry is in objects(). Every pass over the list walks a copy (the update
// pass walks the addresses and holds the objects that leave until it ends)
// and skips entries whose object left the scene meanwhile, so hooks may add
// and remove objects freely.
//
// Stored block: int32 version (0, not checked), the name, the object count
// (-2 escapes to a following count), then each object as a shared reference,
// so objects shared with other lists of the saved graph come back shared. A
// stored name that is not a plain name (see is_safe_scene_name) fails the
// stream: names become resource groups, level folders and property files.

#include "game/core/BaseGameObject.h"
#include "game/core/BaseSceneObject.h"

#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace orvel::kiln_game::logic {

// False for names that could lead a path elsewhere: "." and "..", and names
// holding "/", "\\", ":" or control characters.
bool is_safe_scene_name(const std::string& name);

class BaseScene : public BaseGameObject
{
public:
    using Entry = boost::shared_ptr<BaseSceneObject>;

    BaseScene() = default;
    explicit BaseScene(const std::string& name);
    // Removes every object front to back with the full removal, through
    // BaseScene's own hooks (a derived scene is already gone). The list is
    // empty while the objects' hooks run.
    ~BaseScene() override;

    void write(orvel::io::OStream& stream) const override;
    // Replaces the objects without removal hooks, then links the read ones
    // in (activating them when the scene is active) without on_added. Stream
    // errors surface as the stream's exceptions.
    void read(orvel::io::IStream& stream) override;

    // Starts the scene on its first update after activation, then updates
    // the objects that are still in it.
    void on_update(float seconds) override;
    void on_added() override;
    void on_removed() override;
    // Makes the scene's resource group current while the objects activate;
    // they are started by the next update.
    void activate() override;
    void deactivate() override;

    virtual void start_objects();
    virtual void on_object_added(const Entry& entry);
    virtual void on_object_removed(const Entry& entry);
    // Starts the object when the scene has started.
    virtual void on_object_activated(const Entry& entry);
    virtual void on_object_deactivated(const Entry& entry);

    // Takes the object in at `index` (clamped to the list size), removing it
    // from the scene that holds it first (this one included).
    void insert_object(const Entry& entry, unsigned index);
    void add_object(const Entry& entry);
    // The removed object's pointer, or empty (and no change) when this scene
    // does not hold it.
    Entry remove_object(BaseSceneObject* object);
    // The pointer under which this scene holds the object, or empty.
    Entry find_object(const BaseSceneObject* object) const;

    const std::string& name() const { return name_; }
    const std::vector<Entry>& objects() const { return objects_; }
    // Changes with every change of objects() (an add, an insert, a removal,
    // a read) to a value that no scene of the run held before, so that a
    // look-up over the list may keep its answer while the value stays.
    std::uint64_t objects_revision() const { return objects_revision_; }
    bool started() const { return started_; }
    bool active() const { return active_; }

private:
    struct UpdatePass;

    void remove_all();
    static std::uint64_t next_objects_revision();
    // Holds an object that left the list until the outermost update pass
    // ends (nothing without a pass).
    void keep_through_pass(const Entry& entry);

    std::string name_;
    std::vector<Entry> objects_;
    std::uint64_t objects_revision_ = next_objects_revision();
    bool started_ = false;
    bool active_ = false;
    UpdatePass* update_pass_ = nullptr;
};

} // namespace orvel::kiln_game::logic
