#pragma once
// The failure of a hashing operation; the message is the text of the check
// that failed ("Precondition failed: hash is not initialized.").

#include "orvel/Exception.h"

namespace orvel {
namespace crypt {

class Exception : public orvel::Exception
{
public:
    using orvel::Exception::Exception;
};

} // namespace crypt
} // namespace orvel
