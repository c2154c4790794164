#pragma once
// orvel::kiln::PropertyWndInfoHolder: the info contexts from which the
// property window's callback draws preview images, registered by a plain
// name or by property (manager id, node path, property name), each with a
// kind mask. The info image of a name or property is every context whose
// mask shares a bit with the asked mask, drawn at its offset into one 32-bit
// ARGB image reaching the farthest right and bottom edge. One process-wide
// holder, made only in design mode. Main thread only.

#include <boost/shared_ptr.hpp>

#include <cstddef>
#include <cstdint>
#include <list>
#include <map>
#include <string>

namespace orvel::kiln {

class PropertyWndInfoContext;

class PropertyWndInfoHolder
{
public:
    // The format number of 32-bit ARGB images, as the window knows it.
    static constexpr int kArgbFormat = 5;

    struct Entry
    {
        int32_t mask = 0;
        boost::shared_ptr<PropertyWndInfoContext> context;
    };
    using EntryList = std::list<Entry>;
    using ByProperty = std::map<std::string, std::map<std::string, std::map<std::string, EntryList>>>;

    virtual ~PropertyWndInfoHolder() = default;

    // Makes the process-wide holder when there is none.
    static void create();
    // The holder, or null.
    static PropertyWndInfoHolder* instance();
    static void destroy_instance();

    void add(const std::string& name, const boost::shared_ptr<PropertyWndInfoContext>& context, int32_t mask);
    void add(const std::string& manager_id, const std::string& path, const std::string& name,
             const boost::shared_ptr<PropertyWndInfoContext>& context, int32_t mask);
    // Removes the property's entries and prunes the maps left empty.
    void remove(const std::string& manager_id, const std::string& path, const std::string& name);

    // The outputs are written only when a context matches.
    void info_size(const std::string& name, int* width, int* height, int* row_bytes, int* format,
                   int32_t mask) const;
    // manager: a manager id, or a property file name that the selecter maps
    // to its id.
    void property_info_size(const std::string& path, const std::string& name, const std::string& manager,
                            int* width, int* height, int* row_bytes, int* format, int32_t mask) const;
    // The bytes written; 0 when nothing matched or the buffer is too small.
    int32_t info_image(const std::string& name, void* buffer, size_t buffer_size, int32_t mask) const;
    int32_t property_info_image(const std::string& path, const std::string& name, const std::string& manager,
                                void* buffer, size_t buffer_size, int32_t mask) const;

    const std::map<std::string, EntryList>& by_name() const { return by_name_; }
    const ByProperty& by_property() const { return by_property_; }

private:
    const EntryList* property_list(const std::string& path, const std::string& name,
                                   const std::string& manager) const;

    std::map<std::string, EntryList> by_name_;
    ByProperty by_property_;
};

} // namespace orvel::kiln
