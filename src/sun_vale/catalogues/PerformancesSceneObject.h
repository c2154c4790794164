#pragma once
// The base of the performances catalogues of both layers: the groups of
// performances read from the scene's properties, today's programme per
// group and today's viewing counts. The layers supply the records, the
// activation, the action handler, the programme's draw and the saved block;
// the look-ups and the day's state are shared. Main thread only.
#include "sun_vale/catalogues/CatalogueGroups.h"
#include "sun_vale/catalogues/CatalogueIo.h"
#include "sun_vale/scene/SceneObject.h"

#include <boost/shared_ptr.hpp>

#include <map>
#include <string>
#include <vector>

namespace orvel::kiln_game::logic {
struct BaseAction;
class PacketActionRegistrator;
} // namespace orvel::kiln_game::logic

namespace orvel::kiln_game::sun_vale {

class PerformancesSceneObject : public SceneObject
{
public:
    // A layer's performance record derives from this.
    struct PerformanceRecord
    {
        virtual ~PerformanceRecord() = default;
        std::string name;
        // The draw bucket inside the group.
        std::string sub_group;
        HolderPtr holder;
    };
    using GroupData = CatalogueGroup<PerformanceRecord>;

    ~PerformancesSceneObject() override;

    // Keeps the day's counts and programmes.
    void deactivate() override;

    virtual void on_action(const logic::BaseAction& action) = 0;
    unsigned group_count() const { return static_cast<unsigned>(group_names_.size()); }
    // Throws std::out_of_range ("invalid vector<T> subscript") past the count.
    const std::string& group_name(unsigned index) const;
    unsigned group_item_count(const std::string& group) const;
    virtual const PerformanceRecord* find_item(const std::string& group, const std::string& name) const;
    // Null for a listed name without record; throws past the count.
    virtual const PerformanceRecord* item_at(const std::string& group, unsigned index) const;
    // The viewings of the pair today (before the one being bought).
    unsigned view_count(const std::string& group, const std::string& name) const;
    // The day's programme of the group, drawn at the first request of a day.
    virtual const std::vector<std::string>& todays_performances(const std::string& group) = 0;
    virtual void clear_todays_performances() { todays_lists_.clear(); }

    const std::vector<std::string>& group_names() const { return group_names_; }
    const CountTable& views_today() const { return views_today_; }
    const std::map<std::string, std::vector<std::string>>& todays_lists() const { return todays_lists_; }

protected:
    // The day's lists in the saved form both layers share: a count, then
    // each group's name and list. The reader empties them first, keeps what
    // was read whole and stops at the first failure.
    void write_todays_lists(orvel::io::OStream& stream) const;
    void read_todays_lists(orvel::io::IStream& stream);

    CountTable views_today_;
    std::vector<std::string> group_names_;
    std::map<std::string, boost::shared_ptr<GroupData>> groups_;
    std::map<std::string, std::vector<std::string>> todays_lists_;
    HolderPtr holder_;
    boost::shared_ptr<logic::PacketActionRegistrator> registrator_;
};

} // namespace orvel::kiln_game::sun_vale
