/*
 * Keeps lists of drawable contexts in two maps and turns a list into a size or into pixels. Both
 * kinds of request first find their list, by plain name or by manager, path and property name, and
 * then share the same measuring pass, so the size told to a caller and the image drawn later agree
 * as long as the contexts do not change. A caller asks for the size, provides a buffer at least
 * that large and then asks for the image. A missing list counts as one without a match.
 */
#include "properties/PropertyWndInfoHolder.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>

#include "kiln/graphics/Graphics.h"
#include "kiln/graphics/MemoryImage.h"
#include "properties/PropertyManagerSelecter.h"
#include "properties/PropertyWndInfoContext.h"

namespace orvel::kiln {
namespace {

// The reference lets creation and destruction replace the pointer itself. The static inside the
// function is built on the first call, so it does not depend on the initialization order of other
// source files.
std::unique_ptr<PropertyWndInfoHolder>& info_holder_slot()
{
    static std::unique_ptr<PropertyWndInfoHolder> holder;
    return holder;
}

// One shared bit is enough: an entry with mask 6 answers a request for 2 but not for 1, and an
// entry with mask 0 never matches. Null contexts are dropped here, so the callers may dereference
// the context freely.
bool matches(const PropertyWndInfoHolder::Entry& entry, int32_t mask)
{
    return (entry.mask & mask) != 0 && entry.context;
}

// False when no entry matches.
bool image_size(const PropertyWndInfoHolder::EntryList* list, int32_t mask, int& width, int& height)
{
    if (!list)
        return false;
    bool any = false;
    // Starting from the lowest int lets the first match set the edge even when that edge is
    // negative. Without a match these values still reach the outputs, so callers must test the
    // result before using them.
    int64_t right = INT_MIN;
    int64_t bottom = INT_MIN;
    for (const PropertyWndInfoHolder::Entry& entry : *list) {
        if (!matches(entry, mask))
            continue;
        const orvel::math::Point2<int> offset = entry.context->offset();
        const orvel::math::Dimensions2<int> size = entry.context->size();
        // The sum is made in 64 bits because offset plus size may exceed int. Contexts of 64x32 at
        // (0, 0) and 16x16 at (70, 8) give right 86 and bottom 32.
        right = std::max<int64_t>(right, int64_t(offset.x) + size.width);
        bottom = std::max<int64_t>(bottom, int64_t(offset.y) + size.height);
        any = true;
    }
    // A context may report any extent; keep the image within int range.
    width = int(std::clamp<int64_t>(right, INT_MIN, INT_MAX / 4));
    // Only the width is held to a quarter of the int range, since the row size multiplies it by 4.
    height = int(std::clamp<int64_t>(bottom, INT_MIN, INT_MAX));
    return any;
}

void list_size(const PropertyWndInfoHolder::EntryList* list, int* width, int* height, int* row_bytes,
               int* format, int32_t mask)
{
    int w = 0, h = 0;
    if (!image_size(list, mask, w, h))
        return;
    // Each output is optional; a null pointer skips that value.
    if (width)
        *width = w;
    if (height)
        *height = h;
    if (row_bytes)
        *row_bytes = w * 4;
    if (format)
        *format = PropertyWndInfoHolder::kArgbFormat;
}

int32_t list_image(const PropertyWndInfoHolder::EntryList* list, void* buffer, size_t buffer_size,
                   int32_t mask)
{
    int width = 0, height = 0;
    // An edge at or left of 0, or at or above it, leaves no pixels to draw, so this ends like a
    // list without a match.
    if (!image_size(list, mask, width, height) || width <= 0 || height <= 0)
        return 0;
    // The product needs 64 bits: 86 x 32 pixels take 11008 bytes, but large extents pass the
    // 32-bit range. The byte count is also the int32_t result, hence the second limit below. Both
    // are tested before the image is created.
    const uint64_t bytes = uint64_t(width) * uint64_t(height) * 4;
    if (!buffer || bytes > buffer_size || bytes > uint64_t(INT32_MAX))
        return 0;
    Kiln::MemoryImage image;
    image.ClearBits();
    image.Create(width, height);
    Kiln::Graphics graphics(&image);
    graphics.BeginDraw();
    // Contexts are drawn in the order they were added, so a later one covers an earlier one where
    // they overlap.
    for (const PropertyWndInfoHolder::Entry& entry : *list) {
        if (!matches(entry, mask))
            continue;
        const orvel::math::Point2<int> offset = entry.context->offset();
        graphics.Translate(offset.x, offset.y);
        entry.context->draw(graphics);
        // Undoes the shift so that the next context's offset again counts from the image's origin.
        graphics.Translate(-offset.x, -offset.y);
    }
    graphics.EndDraw();
    const uint32_t* bits = image.GetBits();
    if (!bits)
        return 0;
    std::memcpy(buffer, bits, size_t(bytes));
    return int32_t(bytes);
}

} // namespace

// A second call keeps the present holder and its registered contexts.
void PropertyWndInfoHolder::create()
{
    if (!info_holder_slot())
        info_holder_slot() = std::make_unique<PropertyWndInfoHolder>();
}

PropertyWndInfoHolder* PropertyWndInfoHolder::instance()
{
    return info_holder_slot().get();
}

void PropertyWndInfoHolder::destroy_instance()
{
    info_holder_slot().reset();
}

// Appends without looking for duplicates: the same context added twice is drawn twice.
void PropertyWndInfoHolder::add(const std::string& name,
                                const boost::shared_ptr<PropertyWndInfoContext>& context, int32_t mask)
{
    by_name_[name].push_back(Entry{mask, context});
}

void PropertyWndInfoHolder::add(const std::string& manager_id, const std::string& path,
                                const std::string& name,
                                const boost::shared_ptr<PropertyWndInfoContext>& context, int32_t mask)
{
    by_property_[manager_id][path][name].push_back(Entry{mask, context});
}

void PropertyWndInfoHolder::remove(const std::string& manager_id, const std::string& path,
                                   const std::string& name)
{
    auto by_manager = by_property_.find(manager_id);
    if (by_manager == by_property_.end())
        return;
    auto by_path = by_manager->second.find(path);
    if (by_path == by_manager->second.end())
        return;
    // Drops the entries of this property whatever their masks. The maps are then pruned from the
    // inside out, as an outer map can only become empty once its inner one is erased.
    by_path->second.erase(name);
    if (by_path->second.empty())
        by_manager->second.erase(by_path);
    if (by_manager->second.empty())
        by_property_.erase(by_manager);
}

// Looks up with find at each level, so asking for an unknown property adds no empty maps. The
// pointer leads into the map and ends when that property is removed.
const PropertyWndInfoHolder::EntryList* PropertyWndInfoHolder::property_list(const std::string& path,
                                                                             const std::string& name,
                                                                             const std::string& manager) const
{
    std::string id = manager;
    if (PropertyManagerSelecter* selecter = PropertyManagerSelecter::instance()) {
        // A file name becomes its manager's id; an empty answer means the text is used as an id
        // unchanged.
        const std::string of_file = selecter->id_of_file(manager);
        if (!of_file.empty())
            id = of_file;
    }
    auto by_manager = by_property_.find(id);
    if (by_manager == by_property_.end())
        return nullptr;
    auto by_path = by_manager->second.find(path);
    if (by_path == by_manager->second.end())
        return nullptr;
    auto found = by_path->second.find(name);
    return found == by_path->second.end() ? nullptr : &found->second;
}

void PropertyWndInfoHolder::info_size(const std::string& name, int* width, int* height, int* row_bytes,
                                      int* format, int32_t mask) const
{
    auto found = by_name_.find(name);
    list_size(found == by_name_.end() ? nullptr : &found->second, width, height, row_bytes, format, mask);
}

void PropertyWndInfoHolder::property_info_size(const std::string& path, const std::string& name,
                                               const std::string& manager, int* width, int* height,
                                               int* row_bytes, int* format, int32_t mask) const
{
    list_size(property_list(path, name, manager), width, height, row_bytes, format, mask);
}

int32_t PropertyWndInfoHolder::info_image(const std::string& name, void* buffer, size_t buffer_size,
                                          int32_t mask) const
{
    auto found = by_name_.find(name);
    return list_image(found == by_name_.end() ? nullptr : &found->second, buffer, buffer_size, mask);
}

int32_t PropertyWndInfoHolder::property_info_image(const std::string& path, const std::string& name,
                                                   const std::string& manager, void* buffer,
                                                   size_t buffer_size, int32_t mask) const
{
    return list_image(property_list(path, name, manager), buffer, buffer_size, mask);
}

} // namespace orvel::kiln
