#pragma once
// The colour table of an image of 8-bit indices: `count` entries of one direct-colour format, and a
// cache of the same entries converted to the one format that the last copy, draw or blend asked for.
// The cache is filled on demand and not guarded: one thread at a time.

#include <cstdint>
#include <vector>

namespace orvel::g {

class Palette
{
public:
    Palette() = default;
    // A palette of `count` packed entries of format `code` copied from `entries`.
    Palette(int32_t code, uint32_t count, const void* entries);
    Palette(const Palette& other) { assign(other); }
    Palette& operator=(const Palette& other)
    {
        assign(other);
        return *this;
    }

    // Copies the count, the entry code and the entries; the converted cache is dropped.
    void assign(const Palette& other);

    // Entry `index` as red, green, blue (Rgbx8888 entries; out[3] untouched), red, green, blue, alpha
    // (Rgba8888 entries), or four zero bytes for any other entry format.
    void get_entry_rgba(uint8_t out[4], uint32_t index) const;

    // Entry `index` read as format `dst_code`; 0 for an entry code outside 1 to 8. An index at or
    // past `count` reads the last entry (0 for an empty palette).
    uint32_t convert_entry(uint32_t index, int32_t dst_code) const;

    // The entries converted to `dst_code`, one packed pixel of that format per entry. The block
    // always holds 256 entries, so that any index byte can be looked up: indices at or past
    // `count` repeat the last entry (zeros for an empty palette). The block stays valid until the
    // next request for another code or the next assign.
    const uint8_t* converted(int32_t dst_code);

    // The index of the entry nearest to the colour given as bytes blue, green, red, by the sum of
    // squared channel differences; ties go to the lower index, and no entry within distance 10000
    // gives 0.
    uint32_t nearest(const uint8_t* bgr) const;

    int32_t code = 0;
    uint32_t count = 0;
    std::vector<uint8_t> entries;
    std::vector<uint8_t> converted_entries;
    int32_t converted_code = 0;

private:
    const uint8_t* entry(uint32_t index) const;
};

} // namespace orvel::g
