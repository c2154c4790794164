/*
 * Makes a text id by hashing the text of a fresh GUID with MD5 and writing the digest in lowercase
 * hex.
 */
#include "o/crypt/UniqueId.h"

#include "o/crypt/Md5.h"
#include "orvel/NumberText.h"
#include "windows.h"
#include "win/guid_create.h"

namespace orvel {

std::string make_unique_id()
{
    GUID guid{};
    std::string text;
    if (SUCCEEDED(CoCreateGuid(&guid)))
        text = guid_to_string(guid);

    crypt::Md5 md5;
    md5.init();
    md5.update(text.data(), text.size());
    const uint8_t* digest = md5.finish();

    static const char digits[] = "0123456789abcdef";
    std::string id(md5.size(), '0');
    for (size_t i = 0; i < md5.size() / 2; ++i) {
        // High half first: byte 0x3f becomes '3', then 'f'.
        id[2 * i] = digits[digest[i] >> 4];
        id[2 * i + 1] = digits[digest[i] & 15];
    }
    return id;
}

} // namespace orvel
