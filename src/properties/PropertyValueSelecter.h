#pragma once
// Value selecters: what values a property may take, so that the developer
// property window offers a pick list. Objects that read a property with a
// fixed set of values register a selecter under their node's path (the
// group) and the property's name. The registry exists only in design mode;
// callers check value_selecters() first. Main thread only.

#include <boost/shared_ptr.hpp>

#include <map>
#include <string>
#include <vector>

namespace orvel::properties {

class PropertyValueSelecter
{
public:
    virtual ~PropertyValueSelecter() = default;
    // The window's hook; no selecter of the program acts on it.
    virtual void on_select(void* first, void* second, void* third);
};

class StringListPropertyValueSelecter : public PropertyValueSelecter
{
public:
    virtual bool option1() const = 0;
    virtual bool option2() const = 0;
    virtual bool option3() const = 0;
    virtual bool is_valid() const = 0;
    virtual size_t count() const = 0;
    // Throws std::out_of_range ("invalid vector<T> subscript") at or past count.
    virtual const char* value_at(size_t index) const = 0;
};

// Picks objects in the scene; the game layers derive it.
class CustomPropertyValueSelecter : public PropertyValueSelecter
{
};

class StringsContainerPropertyValueSelecter : public StringListPropertyValueSelecter
{
public:
    static boost::shared_ptr<StringsContainerPropertyValueSelecter>
    create(const std::vector<std::string>& values, bool option1, bool option2, bool option3);
    StringsContainerPropertyValueSelecter(const std::vector<std::string>& values, bool option1, bool option2,
                                          bool option3);

    bool option1() const override { return option1_; }
    bool option2() const override { return option2_; }
    bool option3() const override { return option3_; }
    bool is_valid() const override { return true; }
    size_t count() const override { return values_.size(); }
    const char* value_at(size_t index) const override;

private:
    std::vector<std::string> values_;
    bool option1_ = false;
    bool option2_ = false;
    bool option3_ = false;
};

// The pieces of the text split at every ";" (empty pieces kept), each
// trimmed of white space.
boost::shared_ptr<StringsContainerPropertyValueSelecter>
make_strings_selecter(const std::string& text, bool option1, bool option2, bool option3);

// Group (node path) to selecter name (property name) to selecter.
using ValueSelecters = std::map<std::string, std::map<std::string, boost::shared_ptr<PropertyValueSelecter>>>;

// The global registry, or null outside design mode.
ValueSelecters* value_selecters();
// Installs a new empty global registry, deleting any previous one.
void create_value_selecters();
void destroy_value_selecters();
// Stores the selecter under (group, name), replacing one stored there.
void value_selecters_register(ValueSelecters& registry, const std::string& group, const std::string& name,
                              const boost::shared_ptr<PropertyValueSelecter>& selecter);
// The global registry's selecter; null when absent or without a registry.
PropertyValueSelecter* value_selecter(const std::string& group, const std::string& name);

} // namespace orvel::properties
