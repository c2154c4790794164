#pragma once
// The task "gather_items": items hidden in a building's picture ("building"),
// found one by one in its item-search screen, which calls take_item for each.
// At its first active update it reads "items_name" and "marked_buildings"
// (";" lists); it completes once no item is left. While activated and ready
// an icon marks its marked buildings on the map; the task has no marker of
// its own.
//
// Stored block ("IO", version 1; a newer one throws IOVersionException):
// the version, the base block, initialised, the items left, from 1 the
// marked buildings. Counts that the bytes left cannot hold fail the stream.
#include "sun_vale/tasks/BaseTaskSceneObject.h"

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace orvel::kiln_game::sun_vale {

class GatherItemsIconRenderable;

class GatherItemsTaskSceneObject : public BaseTaskSceneObject
{
public:
    static constexpr std::int32_t io_version = 1;

    GatherItemsTaskSceneObject();
    GatherItemsTaskSceneObject(const std::string& task_set_name, const std::string& task_name);
    ~GatherItemsTaskSceneObject() override;

    void write(orvel::io::OStream& stream) const override;
    void read(orvel::io::IStream& stream) override;
    void on_update(float seconds) override;
    void activate() override;
    void deactivate() override;
    void on_ready() override;

    std::wstring text() const override;
    std::string target_building() const override;
    bool has_map_marker() const override { return false; }

    // Drops the found item; an unknown name changes nothing, and an empty
    // list completes the task (once).
    void take_item(const std::string& name);
    // The first min(n, left) names in set order into the list's first
    // entries; the other entries stay as they are.
    void copy_items(std::size_t n, std::vector<std::string>& out) const;
    void copy_marked_buildings(std::size_t n, std::vector<std::string>& out) const;

    const std::set<std::string>& items() const;
    const std::set<std::string>& marked_buildings() const;
    bool initialised() const;
    const boost::shared_ptr<GatherItemsIconRenderable>& icon() const;

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

} // namespace orvel::kiln_game::sun_vale
