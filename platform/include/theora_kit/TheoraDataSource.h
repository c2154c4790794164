#pragma once
// The Theora playback kit: plays Ogg Theora clips into 32-bit frames on a
// worker thread. TheoraDataSource is where a clip's bytes come from; the
// kit reads it only on its worker thread once the clip exists.

#include <cstdint>
#include <string>

class TheoraDataSource
{
public:
    virtual ~TheoraDataSource() = default;
    // Bytes read, 0 at the end.
    virtual int read(void* buffer, int bytes) = 0;
    // A name for messages.
    virtual std::string name() = 0;
    // From the start.
    virtual void seek(uint64_t position) = 0;
    virtual uint64_t size() = 0;
    virtual uint64_t tell() = 0;
};
