#pragma once
// Keyed value tracks. A linear interpolator blends between the two keys
// around a time; a discrete one holds the value of the last key reached.
// Keys are kept ordered by time; a key whose time is already present is
// dropped. begin_time and end_time are data of their own (from the record or
// from add_key), not recomputed from the keys.

#include "a3d/Keys.h"
#include "orvel/IStream.h"
#include "orvel/OStream.h"
#include "orvel/Object.h"

#include <cstdint>
#include <optional>
#include <set>
#include <utility>

namespace orvel::g {

inline constexpr float largest_float = 3.4028235e38f;
inline constexpr float smallest_normal_float = 1.17549435e-38f;

template <class K> struct KeyTimeLess
{
    bool operator()(const K& a, const K& b) const { return a.time < b.time; }
};

template <class K> class Interpolator : public io::Object
{
public:
    using Key = K;
    using Value = typename K::Value;
    using Keys = std::set<K, KeyTimeLess<K>>;

    float begin_time = largest_float;
    float end_time = smallest_normal_float;
    Keys keys;

    // The two keys around t: (previous, next or none).
    std::pair<const K*, const K*> surrounding_keys(float t) const
    {
        if (keys.empty())
            return {nullptr, nullptr};
        auto upper = upper_bound(t);
        if (upper == keys.begin())
            return {&*upper, nullptr};
        if (upper == keys.end())
            return {&*std::prev(keys.end()), nullptr};
        return {&*std::prev(upper), &*upper};
    }

    // The index-th key in time order; the caller keeps the index in range.
    K key_at(std::size_t index) const { return *std::next(keys.begin(), static_cast<std::ptrdiff_t>(index)); }

    void add_key(const K& key)
    {
        keys.insert(keys.end(), key);
        end_time = key.time;
        begin_time = keys.begin()->time;
    }

protected:
    typename Keys::const_iterator upper_bound(float t) const
    {
        K probe{};
        probe.time = t;
        return keys.upper_bound(probe);
    }

    void write_keys(io::OStream& s) const
    {
        s.write_raw32(static_cast<std::int32_t>(keys.size()));
        for (const K& k : keys) {
            write_value(s, k.value);
            s.write_float(k.time);
        }
    }

    // Keys grow as they are read, so a hostile count fails at the end of
    // the input instead of reserving memory for it.
    void read_keys(io::IStream& s)
    {
        const std::int32_t count = s.read_count(false);
        for (std::int32_t i = 0; i < count && s.good(); ++i) {
            K k{};
            read_value(s, k.value);
            s.read_float(k.time);
            if (s.good())
                keys.insert(keys.end(), k);
        }
    }
};

template <class K> class LinearInterpolator : public Interpolator<K>
{
public:
    using typename Interpolator<K>::Value;

    Value value(float t) const
    {
        if (this->keys.empty())
            return Value{};
        auto upper = this->upper_bound(t);
        if (upper == this->keys.begin())
            return upper->value;
        if (upper == this->keys.end())
            return std::prev(this->keys.end())->value;
        const K& a = *std::prev(upper);
        const float f = (t - a.time) / (upper->time - a.time);
        return blend(a.value, upper->value, f);
    }

    void write(io::OStream& s) const override
    {
        s.write_raw32(std::int32_t{-255});
        s.write_float(this->begin_time);
        s.write_float(this->end_time);
        this->write_keys(s);
    }

    void read(io::IStream& s) override
    {
        std::int32_t tag = 0;
        s.read_raw32(tag);
        if (tag != -255 && tag != -256) {
            io::seek_back(s, 4);
            tag = -256;
        }
        s.read_float(this->begin_time);
        s.read_float(this->end_time);
        if (tag == -255)
            this->keys.clear();
        this->read_keys(s);
    }
};

template <class K> class DiscreteInterpolator : public Interpolator<K>
{
public:
    using typename Interpolator<K>::Value;

    Value value(float t) const
    {
        if (this->keys.empty())
            return Value{};
        auto upper = this->upper_bound(t);
        if (upper == this->keys.begin())
            return upper->value;
        return std::prev(upper)->value;
    }

    void write(io::OStream& s) const override
    {
        s.write_raw8(0);
        s.write_float(this->begin_time);
        s.write_float(this->end_time);
        this->write_keys(s);
    }

    void read(io::IStream& s) override
    {
        std::uint8_t version = 0;
        s.read_raw8(version);
        s.read_float(this->begin_time);
        s.read_float(this->end_time);
        this->keys.clear();
        this->read_keys(s);
    }
};

} // namespace orvel::g
