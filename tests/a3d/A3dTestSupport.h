#pragma once
// Streams over memory for the animation tests.

#include "orvel/IStream.h"
#include "orvel/OStream.h"

#include <sstream>
#include <string>

namespace a3dtest {

// An input object stream over bytes written with a stream header.
struct MemoryIn
{
    explicit MemoryIn(const std::string& bytes) : buffer(bytes), stream(&buffer) { stream.read_header(); }
    std::stringbuf buffer;
    orvel::io::IStream stream;
};

template <class Fn> std::string write_bytes(Fn&& fn)
{
    std::stringbuf buffer;
    {
        orvel::io::OStream out(&buffer);
        out.write_header();
        fn(out);
    }
    return buffer.str();
}

} // namespace a3dtest
