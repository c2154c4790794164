#include "properties/PropertyWndInfoHolder.h"

#include <cstring>

#include "kiln/graphics/Graphics.h"
#include "kiln/graphics/MemoryImage.h"
#include "properties/PropertyManagerSelecter.h"

namespace orvel::kiln {
namespace {

std::unique_ptr<PropertyWndInfoHolder>& holder_slot()
{
    static std::unique_ptr<PropertyWndInfoHolder> holder;
    return holder;
}

bool matches(const PropertyWndInfoHolder::Entry& entry, uint32_t mask)
{
    return (entry.mask & mask) != 0 && entry.context;
}

struct PictureSize
{
    int width = 0;
    int height = 0;
};

// False when no entry matches.
bool picture_size(const PropertyWndInfoHolder::EntryList& list, uint32_t mask, PictureSize& size)
{
    bool any = false;
    for (const PropertyWndInfoHolder::Entry& entry : list) {
        if (!matches(entry, mask))
            continue;
        int x = 0, y = 0, w = 0, h = 0;
        entry.context->position(x, y);
        entry.context->size(w, h);
        if (!any || x + w > size.width)
            size.width = x + w;
        if (!any || y + h > size.height)
            size.height = y + h;
        any = true;
    }
    return any;
}

bool list_info(const PropertyWndInfoHolder::EntryList* list, int& width, int& height, int& pitch, int& format,
               uint32_t mask)
{
    PictureSize size;
    if (!list || !picture_size(*list, mask, size))
        return false;
    width = size.width;
    height = size.height;
    pitch = size.width * 4;
    format = PropertyWndInfoHolder::kArgbFormat;
    return true;
}

size_t list_render(const PropertyWndInfoHolder::EntryList* list, void* buffer, size_t buffer_size,
                   uint32_t mask)
{
    PictureSize size;
    if (!list || !picture_size(*list, mask, size))
        return 0;
    // Contexts report their own extents; a picture without area, or one
    // larger than the caller's buffer, gets nothing.
    if (size.width <= 0 || size.height <= 0)
        return 0;
    const uint64_t bytes = uint64_t(size.width) * uint64_t(size.height) * 4;
    if (!buffer || bytes > buffer_size)
        return 0;
    Kiln::MemoryImage image;
    image.ClearBits();
    image.Create(size.width, size.height);
    Kiln::Graphics graphics(&image);
    graphics.BeginDraw();
    bool drew = false;
    for (const PropertyWndInfoHolder::Entry& entry : *list) {
        if (!matches(entry, mask))
            continue;
        int x = 0, y = 0;
        entry.context->position(x, y);
        graphics.Translate(x, y);
        entry.context->draw(graphics);
        graphics.Translate(-x, -y);
        drew = true;
    }
    graphics.EndDraw();
    const uint32_t* bits = image.GetBits();
    if (!drew || !bits)
        return 0;
    std::memcpy(buffer, bits, size_t(bytes));
    return size_t(bytes);
}

} // namespace

PropertyWndInfoHolder* PropertyWndInfoHolder::instance()
{
    return holder_slot().get();
}

PropertyWndInfoHolder& PropertyWndInfoHolder::make_instance()
{
    std::unique_ptr<PropertyWndInfoHolder>& slot = holder_slot();
    if (!slot)
        slot = std::make_unique<PropertyWndInfoHolder>();
    return *slot;
}

void PropertyWndInfoHolder::release()
{
    holder_slot().reset();
}

void PropertyWndInfoHolder::add(const std::string& name, uint32_t mask,
                                const boost::shared_ptr<PropertyWndImageInfoContext>& context)
{
    by_name_[name].push_back(Entry{mask, context});
}

void PropertyWndInfoHolder::add_keyed(const std::string& name, const std::string& part,
                                      const std::string& key, uint32_t mask,
                                      const boost::shared_ptr<PropertyWndImageInfoContext>& context)
{
    by_key_[key][name][part].push_back(Entry{mask, context});
}

void PropertyWndInfoHolder::remove_keyed(const std::string& name, const std::string& part,
                                         const std::string& key,
                                         const boost::shared_ptr<PropertyWndImageInfoContext>& context)
{
    auto group = by_key_.find(key);
    if (group == by_key_.end())
        return;
    auto named = group->second.find(name);
    if (named == group->second.end())
        return;
    auto parts = named->second.find(part);
    if (parts == named->second.end())
        return;
    parts->second.remove_if([&](const Entry& entry) { return entry.context == context; });
    if (parts->second.empty())
        named->second.erase(parts);
    if (named->second.empty())
        group->second.erase(named);
    if (group->second.empty())
        by_key_.erase(group);
}

bool PropertyWndInfoHolder::image_info(const std::string& name, int& width, int& height, int& pitch,
                                       int& format, uint32_t mask) const
{
    auto it = by_name_.find(name);
    return list_info(it == by_name_.end() ? nullptr : &it->second, width, height, pitch, format, mask);
}

size_t PropertyWndInfoHolder::render(const std::string& name, void* buffer, size_t buffer_size,
                                     uint32_t mask) const
{
    auto it = by_name_.find(name);
    return list_render(it == by_name_.end() ? nullptr : &it->second, buffer, buffer_size, mask);
}

const PropertyWndInfoHolder::EntryList* PropertyWndInfoHolder::keyed_list(const std::string& name,
                                                                          const std::string& part,
                                                                          const std::string& group) const
{
    boost::shared_ptr<PropertyManagerSelecter> selecter = PropertyManagerSelecter::instance();
    const std::string key = selecter ? selecter->group_key(group) : std::string();
    auto by_group = by_key_.find(key);
    if (by_group == by_key_.end())
        return nullptr;
    auto named = by_group->second.find(name);
    if (named == by_group->second.end())
        return nullptr;
    auto parts = named->second.find(part);
    return parts == named->second.end() ? nullptr : &parts->second;
}

bool PropertyWndInfoHolder::image_info_keyed(const std::string& name, const std::string& part,
                                             const std::string& group, int& width, int& height, int& pitch,
                                             int& format, uint32_t mask) const
{
    return list_info(keyed_list(name, part, group), width, height, pitch, format, mask);
}

size_t PropertyWndInfoHolder::render_keyed(const std::string& name, const std::string& part,
                                           const std::string& group, void* buffer, size_t buffer_size,
                                           uint32_t mask) const
{
    return list_render(keyed_list(name, part, group), buffer, buffer_size, mask);
}

} // namespace orvel::kiln
