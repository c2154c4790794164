#pragma once
// Object streams: the typed layer over a byte stream buffer that every saved
// game, profile and state file goes through. Stream is the state shared by
// the input and output streams (a virtual base of both): the buffer, the
// error state, the exception mask, the flags and the registry that remembers
// which objects and factory names have passed.
//
// Values are little-endian, written as their bytes without padding. A
// current-format stream starts with the 17 bytes "orvel::io::Stream" and a
// 32-bit flags word. Errors are reported through state bits; a stream throws
// io::Failure only for the bits its exception mask selects.
//
// A stream belongs to one thread at a time.

#include <boost/shared_ptr.hpp>
#include <boost/smart_ptr/owner_less.hpp>

#include <cstdint>
#include <memory>
#include <set>
#include <streambuf>
#include <string>

namespace orvel {
class ErrorInfo;
}

namespace orvel::io {

class Registry;
class StreamBufEx;
namespace stream {
class BoostRegistry;
}

// Objects restored through boost::shared_ptr that the stream keeps alive;
// one entry per object (ordered by count block).
using KeepAliveSet = std::set<boost::shared_ptr<void>, boost::owner_less<boost::shared_ptr<void>>>;

class Stream
{
public:
    // State bits.
    static constexpr std::uint32_t no_buffer = 1;      // also: an object's length did not match
    static constexpr std::uint32_t short_transfer = 2; // fewer bytes than asked
    static constexpr std::uint32_t failed = 4;         // set with every error
    static constexpr std::uint32_t skipped = 8;        // an object was skipped; not an error
    // Flags.
    static constexpr std::uint32_t flag_lengths = 2; // object bodies carry a length field

    static constexpr char header_text[] = "orvel::io::Stream";
    static constexpr int header_text_size = 17;

    Stream(const Stream&) = delete;
    Stream& operator=(const Stream&) = delete;
    virtual ~Stream();

    // A description added to failure texts; empty for every stream class.
    virtual std::string text() const { return {}; }

    // Attaches a buffer (not owned; null for none) and starts afresh: state
    // 0 (1 without buffer), mask 0, flags 2, the given registry (not owned).
    void init(std::streambuf* buffer, Registry* registry = nullptr);

    std::streambuf* buffer() const { return buffer_; }
    std::uint32_t state() const { return state_; }
    std::uint32_t exceptions() const { return exceptions_; }
    std::uint32_t flags() const { return flags_; }
    void set_flags(std::uint32_t flags) { flags_ = flags; }

    // Replaces the mask; raises at once when the state already has a selected bit.
    void set_exceptions(std::uint32_t mask);
    // Replaces the state (for streams that recover); the mask is not consulted.
    void set_state(std::uint32_t state) { state_ = state; }
    void clear_state() { state_ = buffer_ ? 0 : no_buffer; }

    // No bit but 8 set.
    bool good() const { return (state_ & ~skipped) == 0; }
    bool has_failed() const { return (state_ & failed) != 0; }

    // good() with a buffer attached; otherwise sets 4 (plus 1 without
    // buffer), raises when the mask selects, and answers false.
    bool check_good();

    Registry* registry() const { return registry_; }
    // Uses `registry` without owning it; drops the tables when it changes.
    void set_registry(Registry* registry);
    // Makes an owned default registry (current encoding) when there is none.
    // Asked for on every reference written or read, so inline.
    Registry& default_registry() { return registry_ ? *registry_ : make_default_registry(); }
    // Drops the tables and clears the registry's memory of objects and names.
    void reset();

    // The stream's boost::shared_ptr table and keep-alive set, made on first request.
    stream::BoostRegistry& boost_registry()
    {
        return boost_registry_ ? *boost_registry_ : make_boost_registry();
    }
    KeepAliveSet& shared_objects();
    // Keeps `shared` alive as long as the stream.
    void keep_alive(const boost::shared_ptr<void>& shared);

    // Adds bits to the state (plus 1 when no buffer is attached) and raises
    // when the state and the mask share a bit. `info` describes the failure.
    void add_state(std::uint32_t bits, const ErrorInfo* info = nullptr);
    void add_state_text(std::uint32_t bits, const std::string& text);
    // Raises when the state and the mask share a bit.
    void consult_mask(const ErrorInfo* info = nullptr);

    // Throws io::Failure for this stream through the exception hook; `info`
    // (may be null: "i/o error") gets the stream's description as context.
    [[noreturn]] void throw_failure_(const ErrorInfo* info);

protected:
    Stream();

    void drop_tables();
    // Called by init once the new buffer is attached.
    virtual void attached() {}

private:
    Registry& make_default_registry();
    stream::BoostRegistry& make_boost_registry();

    std::streambuf* buffer_ = nullptr;
    StreamBufEx* buffer_ex_ = nullptr;
    Registry* registry_ = nullptr;
    std::unique_ptr<Registry> owned_registry_;
    std::uint32_t state_ = no_buffer;
    std::uint32_t exceptions_ = 0;
    std::uint32_t flags_ = flag_lengths;
    std::unique_ptr<stream::BoostRegistry> boost_registry_;
    std::unique_ptr<KeepAliveSet> shared_objects_;
};

} // namespace orvel::io
