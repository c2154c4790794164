#pragma once
// The list form the developer property window's catalogue pickers share:
// every count() rebuilds the offered names from the running scene (found
// anew each time, so the list follows scene switches and property edits),
// and value_at() reads what the latest count() left. Pickers exist only in
// design mode. Main thread only.
#include "properties/PropertyValueSelecter.h"

#include <string>
#include <vector>

namespace orvel::kiln_game::sun_vale {

class Scene;

class CatalogueListSelecter : public orvel::properties::StringListPropertyValueSelecter
{
public:
    bool option1() const override { return option1_; }
    bool option2() const override { return option2_; }
    bool option3() const override { return option3_; }
    bool is_valid() const override { return true; }
    // Without a current scene nothing is offered.
    size_t count() const override;
    // Throws std::out_of_range ("invalid vector<T> subscript") at or past the
    // latest count; valid until the next count.
    const char* value_at(size_t index) const override;

protected:
    CatalogueListSelecter(bool option1, bool option2, bool option3)
        : option1_(option1), option2_(option2), option3_(option3)
    {
    }
    // Appends the names the scene offers.
    virtual void fill(Scene& scene, std::vector<std::string>& values) const = 0;

private:
    bool option1_ = false;
    bool option2_ = false;
    bool option3_ = false;
    mutable std::vector<std::string> values_;
};

// The text of the key in the node at the path of the manager, read once
// (empty when unset).
std::string read_node_text(const std::string& path, const std::string& key, const std::string& manager_id);

} // namespace orvel::kiln_game::sun_vale
