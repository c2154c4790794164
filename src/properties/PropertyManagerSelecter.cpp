#include "properties/PropertyManagerSelecter.h"

#include "orvel/LogChannel.h"

namespace orvel::properties {
namespace {

PropertyManagerMaker& maker_slot()
{
    static PropertyManagerMaker maker;
    return maker;
}

} // namespace

void set_property_manager_maker(const PropertyManagerMaker& maker)
{
    maker_slot() = maker;
}

const PropertyManagerMaker& property_manager_maker()
{
    return maker_slot();
}

} // namespace orvel::properties

namespace orvel::kiln {
namespace {

boost::shared_ptr<PropertyManagerSelecter>& selecter_slot()
{
    static boost::shared_ptr<PropertyManagerSelecter> selecter;
    return selecter;
}

LogChannel& properties_log()
{
    static LogChannel channel("properties", LogChannel::info, 0);
    return channel;
}

boost::shared_ptr<properties::PropertyManager> manager_of(const char* id)
{
    boost::shared_ptr<PropertyManagerSelecter> selecter = PropertyManagerSelecter::instance();
    return selecter ? selecter->find(id) : boost::shared_ptr<properties::PropertyManager>();
}

} // namespace

const char kCommonPropertyManagerId[] = "common_property_manager_id";
const char kLangPropertyManagerId[] = "lang_property_manager_id";

void PropertyManagerSelecter::install(const boost::shared_ptr<PropertyManagerSelecter>& selecter)
{
    selecter_slot() = selecter;
}

boost::shared_ptr<PropertyManagerSelecter> PropertyManagerSelecter::instance()
{
    return selecter_slot();
}

void PropertyManagerSelecter::register_property_manager(const std::string& id, const std::string& file)
{
    const properties::PropertyManagerMaker& maker = properties::property_manager_maker();
    boost::shared_ptr<properties::PropertyManager> manager;
    if (maker)
        manager = maker();
    if (!manager) {
        if (LogMessage m = properties_log().message(); m.stream)
            *m.stream << "No property manager maker installed; " << id << " (" << file << ") not registered"
                      << std::endl;
        return;
    }
    if (!manager->load(file))
        if (LogMessage m = properties_log().message(); m.stream)
            *m.stream << "Cannot load properties file " << file << " for " << id << std::endl;
    managers_[id] = manager;
}

void PropertyManagerSelecter::unregister_property_manager(const std::string& id)
{
    managers_.erase(id);
}

boost::shared_ptr<properties::PropertyManager> PropertyManagerSelecter::find(const std::string& id) const
{
    auto it = managers_.find(id);
    return it == managers_.end() ? boost::shared_ptr<properties::PropertyManager>() : it->second;
}

std::string PropertyManagerSelecter::group_key(const std::string& group) const
{
    auto it = group_keys_.find(group);
    return it == group_keys_.end() ? std::string() : it->second;
}

void PropertyManagerSelecter::set_group_key(const std::string& group, const std::string& key)
{
    group_keys_[group] = key;
}

boost::shared_ptr<properties::PropertyManager> common_property_manager()
{
    return manager_of(kCommonPropertyManagerId);
}

boost::shared_ptr<properties::PropertyManager> lang_property_manager()
{
    return manager_of(kLangPropertyManagerId);
}

} // namespace orvel::kiln
