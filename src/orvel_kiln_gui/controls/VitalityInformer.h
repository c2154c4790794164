#pragma once
// orvel::VitalityInformer and orvel::VitalityToken: how code that holds a
// plain pointer learns whether the object still exists. The informer (a
// base of the observed object) shares one small record with its observers:
// a count of holders and an alive flag that the informer's destructor clears.
// The record is made by the first observer (count 2: informer and observer)
// and freed by whoever drops the count to 0. Main thread only: the counts
// are plain integers.

#include <cstdint>
#include <utility>

namespace orvel {

struct VitalityRecord
{
    int32_t count = 0;
    bool alive = true;
};

class VitalityInformer
{
public:
    VitalityInformer() = default;
    VitalityInformer(const VitalityInformer&) = delete;
    VitalityInformer& operator=(const VitalityInformer&) = delete;
    // Marks the record dead and drops the informer's reference.
    ~VitalityInformer();

    // The shared record with one more reference for the caller, who gives
    // it back through release_vitality.
    VitalityRecord* acquire_vitality();
    static void release_vitality(VitalityRecord* record);

private:
    VitalityRecord* record_ = nullptr;
};

// One observer's reference; copyable.
class VitalityToken
{
public:
    VitalityToken() = default;
    explicit VitalityToken(VitalityInformer& informer) : record_(informer.acquire_vitality()) {}
    VitalityToken(const VitalityToken& other);
    VitalityToken(VitalityToken&& other) noexcept : record_(other.record_) { other.record_ = nullptr; }
    VitalityToken& operator=(const VitalityToken& other);
    VitalityToken& operator=(VitalityToken&& other) noexcept
    {
        std::swap(record_, other.record_);
        return *this;
    }
    ~VitalityToken();

    bool alive() const { return record_ && record_->alive; }

private:
    VitalityRecord* record_ = nullptr;
};

} // namespace orvel
