#pragma once
// The MD5 message digest (RFC 1321). The 16 digest bytes are in the RFC's
// order.

#include "o/crypt/Hash.h"

namespace orvel {
namespace crypt {

class Md5 : public Hash
{
public:
    static constexpr size_t digest_size = 16;

    Md5() : Hash(digest_size) {}

protected:
    void do_init() override;
    void do_update(const uint8_t* data, size_t size) override;
    const uint8_t* do_finish() override;

private:
    void transform(const uint8_t block[64]);

    uint32_t state_[4] = {};
    uint64_t bit_count_ = 0;
    uint8_t block_[64] = {};
    uint8_t digest_[digest_size] = {};
};

} // namespace crypt
} // namespace orvel
