/*
 * Keeps a process-wide table of designs in which each entry pairs a raw pointer with a weak one,
 * so the table alone keeps no design alive. A design is constructed with its holders, read by the
 * typed class, stamped by mark_read and entered by keep. A later find hands it out only while
 * fresh sees those stamps still matching. The destructor takes the entry out again, and kept_ says
 * whether the table still points at that design.
 */
#include "properties/SharedDesign.h"

#include <boost/weak_ptr.hpp>

#include <map>

#include "properties/Properties.h"
#include "properties/PropertyManager.h"
#include "properties/PropertyManagerSelecter.h"
#include "properties/PropertyView.h"

namespace orvel::kiln {
namespace {

bool shared_enabled = true;

struct Kept
{
    // Needed beside the weak pointer, which has already expired when the destructor looks for its
    // own entry. It does not dangle, because a design with kept_ set erases its entry as it goes.
    SharedDesignBase* design;
    boost::weak_ptr<SharedDesignBase> alive;
    std::vector<std::string> manager_ids;
};

// Order counts: ids kept as a, b do not match b, a. The size test also keeps the walk over the
// asked ids from running past their end.
bool same_ids(const std::vector<std::string>& kept, std::initializer_list<const char*> asked)
{
    if (kept.size() != asked.size())
        return false;
    auto it = asked.begin();
    for (const std::string& id : kept)
        if (id != *it++)
            return false;
    return true;
}

// By kind, then path; the few designs of one path differ by their managers.
// Never destroyed: designs held by static objects may go during exit.
using KeptByPath = std::map<std::string, std::vector<Kept>>;
std::map<const void*, KeptByPath>& kept_designs()
{
    static auto* const designs = new std::map<const void*, KeptByPath>;
    return *designs;
}

} // namespace

void set_shared_designs_enabled(bool enabled)
{
    shared_enabled = enabled;
}

bool shared_designs_enabled()
{
    return shared_enabled && !properties::property_view_holder();
}

SharedDesignHold::SharedDesignHold()
{
    // An entry whose lock fails belongs to a design already on its way out and is skipped.
    for (const auto& [kind, by_path] : kept_designs())
        for (const auto& [path, list] : by_path)
            for (const Kept& kept : list)
                if (boost::shared_ptr<SharedDesignBase> design = kept.alive.lock())
                    held_.push_back(std::move(design));
}

// The designs let go here may erase their entries: none is touched while
// the list is walked.
SharedDesignHold::~SharedDesignHold() = default;

SharedDesignBase::SharedDesignBase(const void* kind, const std::string& path, Ids manager_ids)
    : kind_(kind), path_(path), manager_ids_(manager_ids.begin(), manager_ids.end())
{
    // Ids, holders and managers share one index, which the stamps of mark_read follow too. The
    // manager is remembered so that fresh can notice another one under the same id.
    for (const std::string& id : manager_ids_) {
        holders_.push_back(std::make_unique<KilnPropertyHolder>(path, id));
        managers_.push_back(holders_.back()->manager());
    }
}

SharedDesignBase::~SharedDesignBase()
{
    // False for a design that never reached keep and for one that keep has replaced, whose place
    // in the table now belongs to its successor.
    if (!kept_)
        return;
    KeptByPath& designs = kept_designs()[kind_];
    auto found = designs.find(path_);
    if (found == designs.end())
        return;
    std::vector<Kept>& list = found->second;
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (it->design == this) {
            list.erase(it);
            break;
        }
    }
    if (list.empty())
        designs.erase(found);
}

void SharedDesignBase::mark_read()
{
    // Taken after the read, since reading can itself move names between nodes and earlier stamps
    // would be out of date at once.
    shape_ = properties::PropertyManager::shape_changes();
    nodes_ = properties::PropertyManager::node_changes();
    any_shape_ = false;
    // A holder without a node keeps shape 0 and an empty weak pointer. If it has a manager, fresh
    // then refuses the design.
    node_shapes_.assign(holders_.size(), 0);
    others_.assign(holders_.size(), {});
    other_shapes_.assign(holders_.size(), 0);
    for (std::size_t i = 0; i < holders_.size(); ++i) {
        const properties::Properties* node = holders_[i]->properties();
        if (!node)
            continue;
        node_shapes_[i] = node->shape();
        any_shape_ = any_shape_ || !node->parents().empty();
        const std::string& id = manager_ids_[i];
        const bool common = id == kCommonPropertyManagerId;
        if (!common && id != kLangPropertyManagerId)
            continue;
        // The argument is false for the common manager's id and true for the lang one, so each
        // gets its counterpart.
        if (properties::PropertyManager* other = common_or_lang_property_manager(!common)) {
            if (boost::shared_ptr<properties::Properties> found = other->find_properties(node->name())) {
                other_shapes_[i] = found->shape();
                others_[i] = found;
                any_shape_ = any_shape_ || !found->parents().empty();
            }
        }
    }
}

bool SharedDesignBase::fresh() const
{
    if (any_shape_ && shape_ != properties::PropertyManager::shape_changes())
        return false;
    // Nodes came or went somewhere: the design's paths must still name the
    // nodes it read (checked once per change of the count).
    const unsigned long long nodes = properties::PropertyManager::node_changes();
    const bool recheck = nodes != nodes_;
    for (std::size_t i = 0; i < holders_.size(); ++i) {
        // A manager registered under the id since, or a node let go.
        if (find_property_manager(manager_ids_[i]) != managers_[i])
            return false;
        if (!managers_[i])
            continue;
        const properties::Properties* node = holders_[i]->properties();
        if (!node || node->shape() != node_shapes_[i] || !node->parents().empty())
            return false;
        const boost::shared_ptr<properties::Properties> other = others_[i].lock();
        if (other && (other->shape() != other_shapes_[i] || !other->parents().empty()))
            return false;
        if (recheck) {
            // The node held may be unchanged while the path now leads to a different one, so the
            // pointers are compared, not just the shapes.
            if (managers_[i]->find_properties(path_).get() != node)
                return false;
            const std::string& id = manager_ids_[i];
            const bool common = id == kCommonPropertyManagerId;
            if (common || id == kLangPropertyManagerId) {
                properties::PropertyManager* source = common_or_lang_property_manager(!common);
                const boost::shared_ptr<properties::Properties> now =
                    source ? source->find_properties(path_) : boost::shared_ptr<properties::Properties>();
                if (now != other)
                    return false;
            }
        }
    }
    // Reached only when every holder passed. With 7 stored and 9 counted now, the lookups run
    // once, 9 is stored and the next call skips them; a failure leaves 7.
    nodes_ = nodes;
    return true;
}

boost::shared_ptr<SharedDesignBase> SharedDesignBase::find(const void* kind, const std::string& path,
                                                           Ids manager_ids)
{
    auto& all = kept_designs();
    auto of_kind = all.find(kind);
    if (of_kind == all.end())
        return {};
    auto found = of_kind->second.find(path);
    if (found == of_kind->second.end())
        return {};
    for (const Kept& kept : found->second) {
        if (!same_ids(kept.manager_ids, manager_ids))
            continue;
        boost::shared_ptr<SharedDesignBase> design = kept.alive.lock();
        // The first entry with these ids decides, as keep leaves no second one. A stale entry
        // stays in place until keep overwrites it.
        return design && design->fresh() ? design : boost::shared_ptr<SharedDesignBase>();
    }
    return {};
}

void SharedDesignBase::keep(const boost::shared_ptr<SharedDesignBase>& design)
{
    std::vector<Kept>& list = kept_designs()[design->kind_][design->path_];
    design->kept_ = true;
    for (Kept& kept : list) {
        if (kept.manager_ids == design->manager_ids_) {
            // The stale design stays with its objects but is no longer found.
            if (SharedDesignBase* stale = kept.design; stale != design.get())
                stale->kept_ = false;
            // Overwriting drops only a weak pointer, so no design is destroyed while the list is
            // being walked.
            kept = Kept{design.get(), design, design->manager_ids_};
            return;
        }
    }
    list.push_back(Kept{design.get(), design, design->manager_ids_});
}

} // namespace orvel::kiln
