/*
 * Does the counting behind the alive check: the informer and each non-empty token hold one
 * reference, and release_vitality frees the record when the last is given back.
 */
#include "orvel_kiln_gui/controls/VitalityInformer.h"

namespace orvel {

VitalityInformer::~VitalityInformer()
{
    // No observer ever asked, so there is no record to mark.
    if (!record_)
        return;
    // The flag is cleared before the release, since that call may free the record.
    record_->alive = false;
    release_vitality(record_);
}

VitalityRecord* VitalityInformer::acquire_vitality()
{
    if (!record_) {
        record_ = new VitalityRecord;
        record_->count = 2;
        return record_;
    }
    ++record_->count;
    return record_;
}

void VitalityInformer::release_vitality(VitalityRecord* record)
{
    if (record && --record->count <= 0)
        delete record;
}

VitalityToken::VitalityToken(const VitalityToken& other) : record_(other.record_)
{
    if (record_)
        ++record_->count;
}

VitalityToken& VitalityToken::operator=(const VitalityToken& other)
{
    if (this == &other)
        return *this;
    if (other.record_)
        ++other.record_->count;
    VitalityInformer::release_vitality(record_);
    record_ = other.record_;
    return *this;
}

VitalityToken::~VitalityToken()
{
    VitalityInformer::release_vitality(record_);
}

} // namespace orvel
