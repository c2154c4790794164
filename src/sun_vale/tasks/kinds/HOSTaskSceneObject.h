#pragma once
// The task "hos": find the "items" of a hidden-object scene played in
// "building_name" in the picture "interior_name". The building screen asks
// which items are still wanted and reports each found one; the task
// completes when as many items are found as the list holds. The found
// items are saved; the list comes from the description at every
// activation.
//
// Stored block: int32 version 0 (read and not examined), the base block,
// the found items as a string set (its count is checked against the bytes
// left: a damaged count fails the stream and keeps the found items).
#include "sun_vale/tasks/BaseTaskSceneObject.h"

#include <set>

namespace orvel::kiln_game::sun_vale {

class HOSTaskSceneObject : public BaseTaskSceneObject
{
public:
    using BaseTaskSceneObject::BaseTaskSceneObject;
    ~HOSTaskSceneObject() override;

    void write(orvel::io::OStream& stream) const override;
    void read(orvel::io::IStream& stream) override;
    void activate() override;
    void deactivate() override;

    std::wstring text() const override;
    std::string target_building() const override { return building_name_; }
    bool has_map_marker() const override { return marker_visible_; }

    // Listed and not found yet.
    bool is_item_wanted(const std::string& item) const;
    // Records the item (callers report wanted items only) and completes the
    // task when the found items are as many as the listed ones.
    void item_found(const std::string& item);

    const std::string& building_name() const { return building_name_; }
    const std::string& interior_name() const { return interior_name_; }
    const std::string& after_complete_character() const { return after_complete_character_; }
    const std::string& after_interior_name() const { return after_interior_name_; }
    const std::set<std::string>& items() const { return items_; }
    const std::set<std::string>& found_items() const { return found_items_; }

private:
    std::string building_name_;
    std::string interior_name_;
    std::string after_complete_character_;
    std::string after_interior_name_;
    std::set<std::string> items_;
    std::set<std::string> found_items_;
    boost::shared_ptr<logic::PacketActionRegistrator> kind_registrator_;
    bool marker_visible_ = true;
};

} // namespace orvel::kiln_game::sun_vale
