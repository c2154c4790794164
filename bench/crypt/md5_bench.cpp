// MD5 throughput next to OpenSSL's, over one 16 MiB buffer.

#include "BenchCommon.h"
#include "o/crypt/Md5.h"

#include <openssl/evp.h>

#include <vector>

// Both sides hash the same bytes, setup included in the timed part, and hand a digest byte to
// bench::keep so that the result is used.
int main()
{
    std::vector<uint8_t> data(16 << 20);
    // The shifted term keeps the pattern from repeating every 256 bytes: byte 0 is 0, byte 256 is
    // 2.
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<uint8_t>(i * 131 + (i >> 7));

    double ours = bench::best_seconds([&] {
        orvel::crypt::Md5 md5;
        md5.init();
        md5.update(data.data(), data.size());
        bench::keep(md5.finish()[0]);
    });
    double reference = bench::best_seconds([&] {
        unsigned char digest[EVP_MAX_MD_SIZE];
        unsigned int length = 0;
        EVP_Digest(data.data(), data.size(), digest, &length, EVP_md5(), nullptr);
        bench::keep(digest[0]);
    });
    bench::report("md5_16MiB", ours, reference);
    return 0;
}
