#pragma once
// The stream buffer over an AbstractFile. Narrow characters pass unchanged
// (the narrow conversion facet never converts), so reads go straight from the
// file into the get area and writes leave in one piece per buffer.
// A buffer is in at most one of input, output and error mode; only a seek or
// close leaves one. Failures show as end-of-file, -1 positions or a null
// close, never as exceptions.

#include <cstdint>
#include <memory>
#include <string>

#include "orvel/AbstractFile.h"
#include "orvel/StreamBufEx.h"

namespace orvel::io {

class BasicFileBuf : public StreamBufEx
{
public:
    explicit BasicFileBuf(AbstractFile* file = nullptr);
    ~BasicFileBuf() override = default;
    BasicFileBuf(const BasicFileBuf&) = delete;
    BasicFileBuf& operator=(const BasicFileBuf&) = delete;

    const SystemErrorInfo* error_info() const override;
    const char* name() const override { return ""; }

    bool is_open() const { return file_ && file_->is_open(); }
    // Writes pending output, closes the file in every case and returns the
    // buffer to no mode; this when all of it succeeded, else null.
    BasicFileBuf* close();

protected:
    int_type overflow(int_type c) override;
    int_type pbackfail(int_type c) override;
    std::streamsize showmanyc() override;
    int_type underflow() override;
    // Bulk transfers at least a buffer long go straight between the caller's
    // memory and the file; shorter ones take the buffered path.
    std::streamsize xsgetn(char_type* s, std::streamsize count) override;
    std::streamsize xsputn(const char_type* s, std::streamsize count) override;
    pos_type seekoff(off_type offset, std::ios_base::seekdir direction,
                     std::ios_base::openmode which) override;
    pos_type seekpos(pos_type position, std::ios_base::openmode which) override;
    std::streambuf* setbuf(char_type* buffer, std::streamsize size) override;
    int sync() override;

    AbstractFile* file_ = nullptr;

private:
    static constexpr int putback_size = 8;

    // The buffer size is chosen once (by setbuf or the first transfer); each
    // buffer is made when a transfer first needs it.
    void size_buffers(char* given, size_t size);
    void size_default_buffers();
    bool make_internal();
    bool make_external();
    bool enter_input();
    // Sets the area input is read to; false when its buffer cannot be made.
    bool choose_read_area();
    bool enter_output();
    int_type input_error();
    int_type output_error();
    bool seek_init();
    pos_type end_seek(int64_t position);
    void leave_putback();

    bool in_input_ = false;
    bool in_output_ = false;
    bool in_error_ = false;
    bool in_putback_ = false;

    // The put area (internal) and the bytes as read from the file (external),
    // of one size; internal_size_ is 0 until the size is chosen.
    char* internal_ = nullptr;
    size_t internal_size_ = 0;
    std::unique_ptr<char[]> owned_internal_;
    std::unique_ptr<char[]> external_;
    size_t external_size_ = 0;
    char* filled_ = nullptr;
    // Where input is read to: the external buffer, or `whole_` when the
    // file is read whole (see choose_read_area).
    char* area_ = nullptr;
    size_t area_size_ = 0;
    std::string whole_;
    // The buffers are this class's own, of the default size (no setbuf).
    bool default_buffer_ = false;

    char* saved_get_[3] = {};
    char putback_[putback_size] = {};
};

} // namespace orvel::io
