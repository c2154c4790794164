#pragma once
// The task "map_items": map items ("items_name", a ";" list) to pick up on
// the town map. Its first active update shows the listed items and
// completes at once when none of them is in the scene; then every
// "map_item_taked" plays the scene sound "map_item_taked" and drops its
// name from the list, completing the task once the list is empty.
// "opponents_pre_term_complete" hides the items left; "cheat_tasks_complete"
// hides them and completes.
//
// Stored block: int32 version (1; a newer one reads as 1), the base block,
// initialised, from 1 the names left (version 0 held one string, dropped).
// A count that the bytes left cannot hold fails the stream.
#include "sun_vale/tasks/BaseTaskSceneObject.h"

#include <set>
#include <string>
#include <vector>

namespace orvel::kiln_game::sun_vale {

class MapItemSceneObject;

class MapItemsTaskSceneObject : public BaseTaskSceneObject
{
public:
    static constexpr std::int32_t io_version = 1;

    using BaseTaskSceneObject::BaseTaskSceneObject;
    ~MapItemsTaskSceneObject() override;

    void write(orvel::io::OStream& stream) const override;
    void read(orvel::io::IStream& stream) override;
    void on_update(float seconds) override;
    void activate() override;
    void deactivate() override;

    std::wstring text() const override;
    std::wstring help_text() const override;
    // A kind word, not a building.
    std::string target_building() const override { return "map_items"; }

    void copy_items(std::size_t n, std::vector<std::string>& out) const;
    boost::shared_ptr<MapItemSceneObject> find_map_item(const std::string& name) const;
    // Shows or hides every listed item found; whether any was found.
    bool show_items(bool visible);
    void on_items_action(const logic::BaseAction& action);

    const std::set<std::string>& items() const { return items_; }
    bool initialised() const { return initialised_; }

private:
    bool initialised_ = false;
    std::set<std::string> items_;
    boost::shared_ptr<logic::PacketActionRegistrator> kind_registrator_;
};

// The name without a trailing number: trailing digits, and one "_" before
// them, go when something else is left ("apple_3" -> "apple", "coin7" ->
// "coin", "42" -> "42").
std::string map_item_stem(const std::string& name);

} // namespace orvel::kiln_game::sun_vale
