#pragma once
// Byte storage a thread hands from one large transfer to the next: the
// gathering of an output stream (a whole saved game) and the whole-file read
// of an input file buffer (a saved game read back). Fresh memory costs a page
// fault per page on every use (on the virtual machines the game is measured
// on, several microseconds each, more than moving the bytes). One store
// serves both kinds, since a thread writes and reads its files one after the
// other: keeping it costs no more resident memory than one transfer.
//
// The storage keeps its length and its bytes from one use to the next:
// making it longer writes zeros over what it adds, a pass over memory on
// every transfer that the caller is about to write anyway. Callers write
// before they read, and track how much of it they use themselves.

#include "orvel/ThreadSpare.h"

#include <cstddef>
#include <string>

namespace orvel {

// Storage larger than this is let go rather than kept.
constexpr std::size_t spare_bytes_limit = std::size_t{1} << 20;

namespace detail {
struct SpareBytes
{
    std::string text;
};
} // namespace detail

// Swaps the thread's kept storage, with whatever bytes it holds, into the
// empty `text` when it is larger than text's own.
inline void take_spare_bytes(std::string& text)
{
    detail::SpareBytes* kept = ThreadSpare<detail::SpareBytes>::get();
    if (kept && text.empty() && text.capacity() < kept->text.capacity())
        text.swap(kept->text);
}

// Keeps the storage of `text` (its bytes too) for the thread's next transfer
// when it is larger than what is kept and within the limit; `text` is left
// empty either way.
inline void keep_spare_bytes(std::string& text)
{
    if (text.capacity() <= std::string().capacity() || text.capacity() > spare_bytes_limit) {
        text.clear();
        return;
    }
    detail::SpareBytes* kept = ThreadSpare<detail::SpareBytes>::get();
    if (kept && text.capacity() > kept->text.capacity())
        kept->text.swap(text);
    text.clear();
}

} // namespace orvel
