// Feeds the input as an HTTP reply to the transfer's parser, once whole and
// once split at points the input's first byte picks, then closes it. Both
// runs must agree, and no body may pass the content limit. A crash, an
// overread, a hang or a huge allocation is a fault.

#include "kiln/net/HTTPTransferParser.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const size_t piece = 1 + data[0] % 17;
    const char* reply = reinterpret_cast<const char*>(data + 1);
    const size_t length = size - 1;

    Kiln::HTTPTransferParser whole;
    std::string wholeContent;
    whole.Feed(reply, length, wholeContent);
    whole.Close();

    Kiln::HTTPTransferParser split;
    std::string splitContent;
    for (size_t at = 0; at < length; at += piece)
        split.Feed(reply + at, piece < length - at ? piece : length - at, splitContent);
    split.Close();

    if (whole.GetState() != split.GetState() || wholeContent != splitContent ||
        whole.GetFailure() != split.GetFailure() || wholeContent.size() > Kiln::HTTPTransferParser::MaxContentBytes)
        std::abort();
    return 0;
}
