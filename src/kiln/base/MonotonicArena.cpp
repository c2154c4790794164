#include "kiln/base/MonotonicArena.h"

#include <algorithm>
#include <cstdint>

namespace Kiln {

namespace {

// The block header is padded so that a block's first byte is max-aligned.
constexpr size_t HeaderBytes(size_t header)
{
    return (header + alignof(std::max_align_t) - 1) / alignof(std::max_align_t) * alignof(std::max_align_t);
}

} // namespace

MonotonicArena::~MonotonicArena()
{
    for (Block* block = block_; block;) {
        Block* previous = block->previous;
        ::operator delete(static_cast<void*>(block));
        block = previous;
    }
}

void* MonotonicArena::AllocateInNewBlock(size_t bytes, size_t alignment)
{
    const size_t header = HeaderBytes(sizeof(Block));
    // A request larger than the block in turn gets a block of its own size;
    // the rest of the current block is left unused.
    const size_t size = std::max(next_block_size_, header + bytes + alignment);
    auto* block = static_cast<Block*>(::operator new(size));
    block->previous = block_;
    block->size = size;
    block_ = block;
    reserved_ += size;
    next_block_size_ = std::min(next_block_size_ * 2, kLargestBlockSize);
    char* start = reinterpret_cast<char*>(block) + header;
    end_ = reinterpret_cast<char*>(block) + size;
    char* at = AlignUp(start, alignment);
    next_ = at + bytes;
    return at;
}

} // namespace Kiln
