#pragma once
// The engine's hashing interface. A computation runs init, any number of
// update calls, then finish; value and size may be asked once it is finished.
// Calls out of that order throw orvel::crypt::Exception through the engine's
// throw protocol. Hash objects are values used by one thread.

#include <cstddef>
#include <cstdint>

#include "o/crypt/Exception.h"

namespace orvel {
namespace crypt {

class Hash
{
public:
    virtual ~Hash() = default;
    // The digest points into the object, so a copy would point into the original.
    Hash(const Hash&) = delete;
    Hash& operator=(const Hash&) = delete;

    // Starts a computation from any state.
    void init();
    void update(const void* data, size_t size);
    // Ends the computation; the digest stays valid until the next init.
    const uint8_t* finish();

    const uint8_t* value() const
    {
        if (state_ != State::finished)
            fail(Check::value_not_finished);
        return digest_;
    }

    size_t size() const
    {
        if (size_ == 0)
            fail(Check::size_invalid);
        return size_;
    }

protected:
    explicit Hash(size_t digest_size) : size_(digest_size) {}

    virtual void do_init() = 0;
    virtual void do_update(const uint8_t* data, size_t size) = 0;
    // The finished digest, or null when it could not be finished.
    virtual const uint8_t* do_finish() = 0;

private:
    enum class State
    {
        not_started,
        running,
        finished
    };
    enum class Check
    {
        init_postcondition,
        update_precondition,
        update_postcondition,
        finish_precondition,
        finish_failed,
        finish_size,
        value_not_finished,
        size_invalid,
    };

    // Reports the failed check through the exception hook and throws.
    [[noreturn]] static void fail(Check check);

    State state_ = State::not_started;
    const uint8_t* digest_ = nullptr;
    size_t size_ = 0;
};

} // namespace crypt
} // namespace orvel
