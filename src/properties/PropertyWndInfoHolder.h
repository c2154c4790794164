#pragma once
// orvel::kiln::PropertyWndInfoHolder: the pictures the developer property
// window can show and export. Objects register image contexts under a name
// (or under a group key, a name and a part name); the window asks for the
// size of a name's picture and then for its pixels, which are the matching
// contexts drawn in registration order into one 32-bit ARGB image starting
// at (0, 0). Main thread only.

#include <boost/shared_ptr.hpp>

#include <cstddef>
#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <string>

namespace Kiln {
class Graphics;
}

namespace orvel::kiln {

// One picture part: where it lies in the picture, its size, and its drawing
// with a graphics whose origin is its position.
class PropertyWndImageInfoContext
{
public:
    virtual ~PropertyWndImageInfoContext() = default;
    virtual void position(int& x, int& y) const = 0;
    virtual void size(int& width, int& height) const = 0;
    virtual void draw(Kiln::Graphics& graphics) = 0;
};

class PropertyWndInfoHolder
{
public:
    // The format number of 32-bit ARGB pictures, as the window knows it.
    static constexpr int kArgbFormat = 5;

    struct Entry
    {
        uint32_t mask = 0;
        boost::shared_ptr<PropertyWndImageInfoContext> context;
    };
    using EntryList = std::list<Entry>;

    // The process-wide holder, or null when there is none.
    static PropertyWndInfoHolder* instance();
    // Makes the process-wide holder when there is none.
    static PropertyWndInfoHolder& make_instance();
    // Deletes the process-wide holder and clears the pointer.
    static void release();

    void add(const std::string& name, uint32_t mask,
             const boost::shared_ptr<PropertyWndImageInfoContext>& context);
    void add_keyed(const std::string& name, const std::string& part, const std::string& key, uint32_t mask,
                   const boost::shared_ptr<PropertyWndImageInfoContext>& context);
    // Removes the context's entries there, then every map level left empty.
    void remove_keyed(const std::string& name, const std::string& part, const std::string& key,
                      const boost::shared_ptr<PropertyWndImageInfoContext>& context);

    // The picture of the entries whose mask shares a bit with the mask:
    // width and height reach the farthest right and bottom edge, pitch is
    // width * 4. False (nothing written) when no entry matches.
    bool image_info(const std::string& name, int& width, int& height, int& pitch, int& format,
                    uint32_t mask) const;
    // Draws that picture into the buffer; the bytes written, 0 (nothing
    // written) when nothing matches or the buffer is too small.
    size_t render(const std::string& name, void* buffer, size_t buffer_size, uint32_t mask) const;

    // The same for the keyed entries; the group text becomes a group key
    // through the property manager selecter's name table.
    bool image_info_keyed(const std::string& name, const std::string& part, const std::string& group,
                          int& width, int& height, int& pitch, int& format, uint32_t mask) const;
    size_t render_keyed(const std::string& name, const std::string& part, const std::string& group,
                        void* buffer, size_t buffer_size, uint32_t mask) const;

    const std::map<std::string, EntryList>& by_name() const { return by_name_; }
    const std::map<std::string, std::map<std::string, std::map<std::string, EntryList>>>& by_key() const
    {
        return by_key_;
    }

private:
    const EntryList* keyed_list(const std::string& name, const std::string& part,
                                const std::string& group) const;

    std::map<std::string, EntryList> by_name_;
    std::map<std::string, std::map<std::string, std::map<std::string, EntryList>>> by_key_;
};

} // namespace orvel::kiln
