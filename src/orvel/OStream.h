#pragma once
// The output object stream. Typed writes on a stream with an error bit
// (other than 8) write nothing and set nothing.

#include "orvel/AddressMap.h"
#include "orvel/Registry.h"
#include "orvel/Stream.h"

#include <cstdint>
#include <cstring>
#include <deque>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>

namespace orvel::io {

class Object;

class OStream : public virtual Stream
{
public:
    explicit OStream(std::streambuf* buffer, Registry* registry = nullptr);
    ~OStream() override;

    // The 17 header bytes and the flags word; a buffer that cannot tell its
    // position gets flags without 2 (no object lengths).
    void write_header();

    // n bytes; fewer taken sets 6 (plus 1 without buffer). n = 0 does nothing.
    void write(const void* data, std::streamsize n);
    // While an object is being gathered, tell gives the position its bytes
    // will have and seek fails.
    std::int64_t tell();
    std::int64_t seek(std::int64_t position);

    void write_raw8(std::uint8_t value) { write_value(value); }
    void write_raw16(std::int16_t value) { write_value(value); }
    void write_raw32(std::int32_t value) { write_value(value); }
    void write_raw32(std::uint32_t value) { write_value(value); }
    void write_raw64(std::int64_t value) { write_value(value); }
    void write_bool(bool value) { write_value(static_cast<std::uint8_t>(value ? 1 : 0)); }
    void write_float(float value) { write_value(value); }
    void write_int(std::int32_t value) { write_value(value); }

    template <class T> void write_value(const T& value)
    {
        static_assert(std::is_trivially_copyable_v<T>, "only plain records are written as blocks");
        // A saved game is tens of thousands of such values, gathered: while
        // the gathering storage has room they go straight in, on the same
        // terms as write_typed (a good stream with a buffer).
        if (staging_depth_ > 0 && staging_.size() - staged_ >= sizeof(T) && good() && buffer()) {
            std::memcpy(staging_.data() + staged_, &value, sizeof(T));
            staged_ += sizeof(T);
        } else
            write_typed(&value, sizeof(T));
    }

    void write_string(const char* text, std::int32_t length);
    void write_string(const std::string& text);
    // Wide text as UTF-16LE, one unit per wchar_t.
    void write_wstring(const wchar_t* text, std::int32_t length);
    void write_wstring(const std::wstring& text);
    void write_count(std::size_t count);

    // A polymorphic object under the registered name of its dynamic class;
    // a repeated or null object is written as a reference only. With
    // lengths stored, the outermost object is gathered in memory, its length
    // fields (and those of the objects inside it) filled in there, and handed
    // to the buffer whole: no moving back, so files need no seek per object.
    void write_object(const Object* object, const std::string& type_name);
    void write_object(const Object* object, const char* type_name);

    // A shared value block: the reference, and the first time the address is
    // met its size and bytes.
    void write_ref_block(const void* address, std::int32_t size, const char* type_name);
    // The same for a block only its owner writes, which keeps the id in `own`
    // rather than the registry's table of addresses.
    void write_own_ref_block(OwnReference& own, const void* data, std::int32_t size, const char* type_name);

    // platform::type_name of `type`, asked once per type and stream: a saved
    // graph names the class of each of its objects, and the shared table's
    // look-up costs a lock, a hash of the mangled name and a copy. The text
    // stays valid as long as the stream.
    const char* stored_type_name(const std::type_info& type);

    // Holds everything written from here on in memory until the matching
    // end_gathering hands it to the buffer in one piece, so that a file
    // takes a whole saved game in one write. Meanwhile tell gives the
    // positions the bytes will have and seek fails, as inside an object.
    // Calls nest; the storage is the thread's spare (SpareBytes.h).
    void begin_gathering();
    // Ends one begin_gathering; the outermost hands the bytes on (a short
    // transfer sets 6, the mask consulted).
    void end_gathering();
    bool gathering() const { return staging_depth_ > 0; }
    // While gathering on a good stream with a buffer and room for n more
    // bytes: where they go, for add_gathered(n) to take in once written;
    // else null. Lets a writer put a record of several values in one piece.
    char* gathering_room(std::size_t n)
    {
        if (staging_depth_ > 0 && staging_.size() - staged_ >= n && good() && buffer())
            return staging_.data() + staged_;
        return nullptr;
    }
    void add_gathered(std::size_t n) { staged_ += n; }
    // The bytes gathered so far (empty when not gathering); valid until the
    // next write.
    std::string_view gathered() const { return {staging_.data(), staging_depth_ > 0 ? staged_ : 0}; }
    // Ends every gathering and drops its bytes, handing nothing on: for a
    // writer that finds its target already holds them.
    void drop_gathered()
    {
        staged_ = 0;
        staging_depth_ = 0;
    }

protected:
    OStream();

private:
    // The write of fixed-width values: nothing on a failed stream.
    void write_typed(const void* data, std::streamsize n);
    void put(const char* data, std::streamsize n);
    void flush_staging();

    // Room for more gathered bytes at the end of the storage (grown within
    // its capacity first), so that a value is copied in without the checks
    // and the call of a string append.
    void make_room(std::size_t n);
    // While gathering on a good stream with a buffer: the 4-byte `size`
    // and then the n bytes at `data`, in one piece, and true; else nothing
    // and false.
    bool gathered_whole(const void* data, std::size_t n, std::int32_t size);
    // A shared value block's size and bytes, after its reference.
    void write_block_value(const void* data, std::int32_t size);

    // Holds the outermost object being gathered: its first staged_ bytes;
    // the rest of its size is room for more. Its storage is handed on to the
    // thread's next stream (see OStream.cpp).
    std::string staging_;
    std::size_t staged_ = 0;
    int staging_depth_ = 0;
    // The names asked for, by the address of their type_info; a deque keeps
    // each text where it was made.
    std::deque<std::string> type_names_;
    AddressMap<const std::string*> type_name_index_;
    const std::type_info* last_type_ = nullptr;
    const char* last_type_name_ = nullptr;
};

} // namespace orvel::io
