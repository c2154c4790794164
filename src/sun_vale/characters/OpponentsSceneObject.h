#pragma once
// The task-race opponents of a scene: the rivals listed under
// "root/scenes/<scene>/opponents" ("opponents", each with its speed range
// "min_k".."max_k" and its "character_set", which goes to the scene's
// character-set table). Per task set it draws once the order in which the
// rivals finish (a factor per rival from random_float over its range, the
// smallest first, list order among equals) and keeps it; an order drawn
// while no rival is listed is not kept, so the rivals do not all count as
// finished for good. It also keeps each rival's points and faculty (drawn
// from the faculty table, never the hero's or another rival's).
//
// Saved (block version 2; a newer block throws): opponent_faculties, from 1
// rankings, from 2 scores. Version 0 blocks carry a leading table and entries
// with a character image, both read and dropped.
#include "sun_vale/catalogues/CatalogueGroups.h"
#include "sun_vale/scene/SceneObject.h"

#include <map>
#include <string>
#include <vector>

namespace orvel::kiln_game::sun_vale {

class OpponentsSceneObject : public SceneObject
{
public:
    static constexpr std::int32_t io_version = 2;

    struct OpponentData
    {
        float min_k = 0.75f;
        float max_k = 1.25f;
        HolderPtr holder;
    };

    ~OpponentsSceneObject() override;

    void write(orvel::io::OStream& stream) const override;
    void read(orvel::io::IStream& stream) override;
    void activate() override;
    void deactivate() override;

    unsigned opponent_count() const { return static_cast<unsigned>(opponent_names.size()); }
    // Throws std::out_of_range ("invalid vector<T> subscript") past the count.
    const std::string& opponent_name(unsigned index) const;
    // The 1-based place of the opponent in the task set; 0 when absent.
    unsigned rank(const std::string& task_set, const std::string& name);
    // The opponent's faculty, drawn with the runtime's rand at the first request.
    std::string faculty_of(const std::string& name);

    std::map<std::string, std::vector<std::string>> rankings;
    std::map<std::string, std::int32_t> scores;
    std::map<std::string, boost::shared_ptr<OpponentData>> opponents;
    std::vector<std::string> opponent_names;
    std::map<std::string, std::string> opponent_faculties;
    HolderPtr holder;

private:
    void on_opponents_changed(const std::string& text);
};

} // namespace orvel::kiln_game::sun_vale
