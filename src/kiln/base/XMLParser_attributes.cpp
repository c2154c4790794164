// The tokenizer's start tags read whole from the block, and the storage of
// attributes: entries, keys and values are kept between elements and handed
// to the next element with the same names, so that reading a document
// allocates only while its elements' shapes are new.

#include "kiln/base/XMLParser.h"

#include "kiln/base/XMLParser_local.h"

#include <algorithm>

namespace Kiln {

// One attribute of a plain start tag, as bytes in the block.
struct XMLParser::PlainAttribute
{
    const unsigned char *name, *name_end, *value, *value_end;
    bool entity;
    // The name is the order list's entry at this position.
    bool listed;
};

namespace {

// The order of two names read from the block, as the attribute map orders
// them: every byte of a plain name is below 0x80 and widens to itself.
int compare_names(const unsigned char* a, const unsigned char* a_end, const unsigned char* b,
                  const unsigned char* b_end)
{
    for (; a != a_end && b != b_end; ++a, ++b)
        if (*a != *b)
            return *a < *b ? -1 : 1;
    return a != a_end ? 1 : b != b_end ? -1 : 0;
}

} // namespace

void XMLParser::AddScratchAttribute(ParsedXMLElement& element, size_t& order_count, bool decode)
{
    using namespace xml_local;
    if (decode) {
        decode_in_place(attribute_name_);
        decode_in_place(attribute_value_);
    }
    if (attribute_name_.size() != 1 || attribute_name_[0] != L'/')
        SetOrderEntry(element.attribute_order, order_count++, attribute_name_);
    if (spare_attributes_.empty())
        SpareHeldAttributes();
    // The scratch strings trade storage with the element's: neither allocates
    // once both have grown to the document's usual sizes. The lower bound is
    // where a new entry goes, so the insertion need not search again.
    auto& attributes = element.attributes;
    auto it = attributes.lower_bound(attribute_name_);
    if (it != attributes.end() && it->first == attribute_name_) {
        it->second.swap(attribute_value_);
    } else if (!spare_attributes_.empty()) {
        auto node = std::move(spare_attributes_.back());
        spare_attributes_.pop_back();
        node.key().swap(attribute_name_);
        node.mapped().swap(attribute_value_);
        attributes.insert(it, std::move(node));
    } else {
        attributes.emplace_hint(it, attribute_name_, attribute_value_);
    }
}

void XMLParser::ReleaseAttributes(ParsedXMLElement& element)
{
    if (element.attributes.empty()) {
        element_sorted_count_ = 0;
        return;
    }
    // An empty set if there is one, else the one unused longest, whose
    // entries become spares.
    HeldSet* slot = &held_sets_[0];
    for (HeldSet& set : held_sets_) {
        if (set.attributes.empty()) {
            slot = &set;
            break;
        }
        if (set.used < slot->used)
            slot = &set;
    }
    SpareSet(*slot);
    slot->attributes.swap(element.attributes);
    slot->used = ++held_clock_;
    std::copy(element_sorted_, element_sorted_ + element_sorted_count_, slot->sorted);
    slot->sorted_count = element_sorted_count_;
    element_sorted_count_ = 0;
}

void XMLParser::SpareHeldAttributes()
{
    HeldSet* oldest = nullptr;
    for (HeldSet& set : held_sets_)
        if (!set.attributes.empty() && (!oldest || set.used < oldest->used))
            oldest = &set;
    if (oldest)
        SpareSet(*oldest);
}

void XMLParser::SpareSet(HeldSet& set)
{
    while (!set.attributes.empty())
        spare_attributes_.push_back(set.attributes.extract(set.attributes.begin()));
}

void XMLParser::SetOrderEntry(std::vector<std::wstring>& order, size_t index, const std::wstring& name)
{
    using namespace xml_local;
    if (index == 0 && order.empty() && !held_order_.empty())
        order.swap(held_order_);
    if (index < order.size()) {
        std::wstring& entry = order[index];
        if (!same_text(entry, name))
            entry = name;
        return;
    }
    if (spare_order_.empty()) {
        order.push_back(name);
        return;
    }
    order.push_back(std::move(spare_order_.back()));
    spare_order_.pop_back();
    std::wstring& entry = order.back();
    if (!same_text(entry, name))
        entry = name;
}

void XMLParser::TrimOrder(std::vector<std::wstring>& order, size_t count)
{
    // An element without attributes after one with them, the usual case:
    // the entries are held whole for the next start tag.
    if (count == 0 && !order.empty() && held_order_.empty()) {
        order.swap(held_order_);
        return;
    }
    while (order.size() > count) {
        spare_order_.push_back(std::move(order.back()));
        order.pop_back();
    }
}

bool XMLParser::NamesMatch(const std::map<std::wstring, std::wstring>& map, const PlainAttribute* attributes,
                           const uint8_t* sorted, int count)
{
    if (map.size() != size_t(count))
        return false;
    int k = 0;
    for (auto it = map.begin(); k < count; ++it, ++k) {
        const PlainAttribute& a = attributes[sorted[k]];
        if (!xml_local::same_name(it->first, a.name, a.name_end))
            return false;
    }
    return true;
}

bool XMLParser::StorePlainAttributes(ParsedXMLElement& element, const PlainAttribute* attributes, int count,
                                     size_t& order_count)
{
    using namespace xml_local;
    // A held set with these names: mostly they come in the order they came
    // in the set's last element, whose positions in the map's order the set
    // keeps, so the names need no sorting to be compared. The values go in
    // as the names are compared, in one walk of the map: a set found not to
    // match keeps values nobody reads, as every later use of a held entry
    // assigns its value first.
    auto& map = element.attributes;
    // Each position's entry in the map, for the order list.
    const std::wstring* names[kMaxPlainAttributes + 1];
    for (HeldSet& set : held_sets_) {
        if (set.sorted_count == count && TakeHeldValues(set, attributes, count, names)) {
            map.swap(set.attributes);
            std::copy(set.sorted, set.sorted + count, element_sorted_);
            element_sorted_count_ = count;
            return StoreOrder(element, attributes, count, names, order_count);
        }
    }
    // Otherwise the positions in the map's order of the names; a repeated
    // name is the loop's to store (the last value wins, both are listed).
    uint8_t by_name[kMaxPlainAttributes + 1];
    const uint8_t* sorted = by_name;
    for (int i = 0; i < count; ++i) {
        int j = i;
        for (; j > 0; --j) {
            const PlainAttribute& before = attributes[by_name[j - 1]];
            int order = compare_names(before.name, before.name_end, attributes[i].name, attributes[i].name_end);
            if (order == 0)
                return false;
            if (order < 0)
                break;
            by_name[j] = by_name[j - 1];
        }
        by_name[j] = uint8_t(i);
    }
    HeldSet* same = nullptr;
    for (HeldSet& set : held_sets_) {
        if (NamesMatch(set.attributes, attributes, sorted, count)) {
            same = &set;
            break;
        }
    }
    if (same) {
        // The entries of an element with the same names, given the new values.
        map.swap(same->attributes);
        int k = 0;
        for (auto& [key, value] : map) {
            const PlainAttribute& a = attributes[sorted[k]];
            if (a.entity)
                assign_decoded_bytes(value, a.value, a.value_end);
            else
                assign_bytes(value, a.value, a.value_end);
            names[sorted[k++]] = &key;
        }
    } else {
        // New entries, in order at the map's end: from the spares where
        // there are any, made otherwise.
        for (int k = 0; k < count; ++k) {
            const PlainAttribute& a = attributes[sorted[k]];
            decltype(map.begin()) it;
            if (!spare_attributes_.empty()) {
                auto node = std::move(spare_attributes_.back());
                spare_attributes_.pop_back();
                assign_bytes(node.key(), a.name, a.name_end);
                if (a.entity)
                    assign_decoded_bytes(node.mapped(), a.value, a.value_end);
                else
                    assign_bytes(node.mapped(), a.value, a.value_end);
                it = map.insert(map.end(), std::move(node));
            } else {
                it = map.emplace_hint(map.end(), std::piecewise_construct,
                                      std::forward_as_tuple(a.name, a.name_end),
                                      std::forward_as_tuple(a.value, a.value_end));
                if (a.entity)
                    assign_decoded_bytes(it->second, a.value, a.value_end);
            }
            names[sorted[k]] = &it->first;
        }
    }
    // Kept with the map, for its next element.
    std::copy(sorted, sorted + count, element_sorted_);
    element_sorted_count_ = count;
    return StoreOrder(element, attributes, count, names, order_count);
}

bool XMLParser::TakeHeldValues(HeldSet& set, const PlainAttribute* attributes, int count,
                               const std::wstring** names)
{
    using namespace xml_local;
    if (set.attributes.size() != size_t(count))
        return false;
    int k = 0;
    for (auto it = set.attributes.begin(); k < count; ++it, ++k) {
        const PlainAttribute& a = attributes[set.sorted[k]];
        if (!same_name(it->first, a.name, a.name_end))
            return false;
        if (a.entity)
            assign_decoded_bytes(it->second, a.value, a.value_end);
        else
            assign_bytes(it->second, a.value, a.value_end);
        names[set.sorted[k]] = &it->first;
    }
    return true;
}

bool XMLParser::StoreOrder(ParsedXMLElement& element, const PlainAttribute* attributes, int count,
                           const std::wstring* const* names, size_t& order_count)
{
    // Mostly the names come in the order of the last tag with attributes.
    auto& order = element.attribute_order;
    if (order.empty())
        order.swap(held_order_);
    // A "/" comes last and is not listed.
    int listed_count = count;
    if (attributes[count - 1].name_end - attributes[count - 1].name == 1 &&
        attributes[count - 1].name[0] == '/')
        --listed_count;
    // The list grows to its length first, from the spare names as
    // SetOrderEntry would take them, and is then written by position: an
    // entry appended one call at a time has the list's end stored and read
    // back at once, which stalls. Appended entries were never listed.
    for (size_t size = order.size(); size < size_t(listed_count); ++size) {
        if (spare_order_.empty()) {
            order.emplace_back();
        } else {
            order.push_back(std::move(spare_order_.back()));
            spare_order_.pop_back();
        }
    }
    std::wstring* entries = order.data();
    for (int i = 0; i < listed_count; ++i) {
        if (!attributes[i].listed && !xml_local::same_text(entries[i], *names[i]))
            entries[i] = *names[i];
    }
    order_count = size_t(listed_count);
    return true;
}

int XMLParser::ReadPlainTag(ParsedXMLElement& element, size_t& order_count, bool& value_entity)
{
    using namespace xml_local;
    if (!pushed_back_.empty() || reader_ == CharReader::Utf16)
        return 0;
    const unsigned char* at = block_.get() + block_at_;
    const unsigned char* end = block_.get() + block_end_;
    auto blank = [](unsigned char b) { return b == ' ' || b == '\t' || b == 11 || b == 12; };
    if (*at == '/') {
        const unsigned char* name = ++at;
        bool entity = false;
        at = scan_name(at, entity);
        value_entity = entity;
        if (at == name || *at != '>')
            return 0;
        element.type = ParsedXMLElement::TYPE_END;
        assign_bytes(element.value, name, at);
        block_at_ = size_t(at - block_.get());
        return 2;
    }
    const unsigned char* name = at;
    bool entity = false;
    // Mostly the name of the element just ended, still in the value.
    const unsigned char* known_name = match_name(at, element.value);
    at = known_name ? known_name : scan_name(at, entity);
    if (at == name)
        return 0;
    value_entity = entity;
    const unsigned char* name_end = at;
    // Room for the "/" after the last one.
    PlainAttribute attributes[kMaxPlainAttributes + 1];
    int count = 0;
    bool name_entity = false;
    // The order list a tag with the held names takes over: mostly the names
    // come as they did there, and are compared with it as they are read.
    const std::vector<std::wstring>& listed =
        element.attribute_order.empty() ? held_order_ : element.attribute_order;
    // "/>" closes the element. Right after the name or a value the loop
    // takes the '/' into them and drops it again at the '>'; after blanks it
    // reads "/" as an attribute name of its own, which goes into the map
    // with an empty value but not into the order list.
    bool self_closing = false;
    const unsigned char* slash = nullptr;
    // The block's sentinel 0 at `end` is no blank, name, value character,
    // '=', quote or '>': every check below fails on it, so none needs the
    // bound.
    for (;;) {
        if (*at == '>')
            break;
        if (at[0] == '/' && at[1] == '>') {
            self_closing = true;
            ++at;
            break;
        }
        if (!blank(*at))
            return 0;
        do
            ++at;
        while (blank(*at));
        if (*at == '>')
            break;
        if (at[0] == '/' && at[1] == '>') {
            self_closing = true;
            slash = at++;
            break;
        }
        if (count == kMaxPlainAttributes)
            return 0;
        PlainAttribute& span = attributes[count];
        span.name = at;
        span.entity = false;
        const unsigned char* known =
            size_t(count) < listed.size() ? match_name(at, listed[size_t(count)]) : nullptr;
        ++count;
        span.listed = known != nullptr;
        at = known ? known : scan_name(at, span.entity);
        span.name_end = at;
        if (span.name == at || at[0] != '=' || at[1] != '"')
            return 0;
        name_entity = name_entity || span.entity;
        at += 2;
        span.value = at;
        at = scan_value(at, end, span.entity);
        if (*at != '"')
            return 0;
        span.value_end = at++;
    }
    // A last value ending in '/' closes the element: the loop's rule.
    if (count > 0 && attributes[count - 1].value_end > attributes[count - 1].value &&
        attributes[count - 1].value_end[-1] == '/')
        return 0;
    element.type = ParsedXMLElement::TYPE_START;
    if (!known_name)
        assign_bytes(element.value, name, name_end);
    // The previous element's entries are kept for a later one with the
    // same names.
    ReleaseAttributes(element);
    int stored = count;
    if (slash) {
        PlainAttribute& span = attributes[stored++];
        span = {slash, slash + 1, slash, slash, false, false};
    }
    if (stored > 0 && (name_entity || !StorePlainAttributes(element, attributes, stored, order_count))) {
        for (int i = 0; i < stored; ++i) {
            assign_bytes(attribute_name_, attributes[i].name, attributes[i].name_end);
            assign_bytes(attribute_value_, attributes[i].value, attributes[i].value_end);
            AddScratchAttribute(element, order_count, attributes[i].entity);
        }
    }
    attribute_name_.clear();
    attribute_value_.clear();
    if (!section_.empty())
        section_ += L'/';
    section_ += element.value;
    block_at_ = size_t(at + 1 - block_.get());
    // The loop pushes the end tag back and reads it as text; a name without
    // an entity is known to be the innermost section's, so the next read
    // closes it at once. A name with one is decoded again on that reading,
    // so that is left to the loop.
    if (self_closing) {
        if (value_entity)
            PushBack(L"</" + element.value + L">");
        else
            end_pending_ = true;
    }
    return 1;
}

} // namespace Kiln
