/*
 * Turns std::streambuf calls into reads, writes and seeks on an AbstractFile, with the mode flags
 * deciding what a call may do. The first transfer enters input or output mode and fixes the buffer
 * size if setbuf has not; underflow then refills the get area and overflow empties the put area,
 * while large transfers can skip both. To turn from reading to writing or back, a caller must pass
 * through end_seek or close. Pending output leaves through overflow, which sync, seeks and close
 * call; the defaulted destructor does not write it.
 */
#include "orvel/BasicFileBuf.h"

#include "orvel/SpareBytes.h"

#include <algorithm>
#include <new>

namespace orvel::io {
namespace {

// The smallest multiple of the page size that holds at least 4096 characters.
size_t default_buffer_size()
{
    size_t page = AbstractFile::page_size();
    // With 4096-byte pages this is 8191 / 4096 * 4096 = 4096; with 65536-byte pages, 69631 / 65536
    // * 65536 = 65536.
    return (4096 + page - 1) / page * page;
}

bool is_eof(std::streambuf::int_type c)
{
    return std::streambuf::traits_type::eq_int_type(c, std::streambuf::traits_type::eof());
}

} // namespace

BasicFileBuf::BasicFileBuf(AbstractFile* file) : file_(file) {}

const SystemErrorInfo* BasicFileBuf::error_info() const
{
    return file_ ? &file_->error_info() : nullptr;
}

void BasicFileBuf::size_buffers(char* given, size_t size)
{
    // A given buffer stays the caller's and must live as long as output may use it. Input takes
    // only its size, since reads go to a separate buffer.
    internal_ = given;
    internal_size_ = size;
    external_size_ = size;
}

void BasicFileBuf::size_default_buffers()
{
    if (internal_size_)
        return;
    size_buffers(nullptr, default_buffer_size());
    default_buffer_ = true;
}

bool BasicFileBuf::make_internal()
{
    if (!internal_) {
        owned_internal_.reset(new (std::nothrow) char[internal_size_]);
        internal_ = owned_internal_.get();
    }
    return internal_ != nullptr;
}

bool BasicFileBuf::make_external()
{
    if (!external_)
        external_.reset(new (std::nothrow) char[external_size_]);
    return external_ != nullptr;
}

bool BasicFileBuf::enter_input()
{
    if (!is_open() || !(file_->mode() & AbstractFile::in) || in_output_ || in_error_)
        return false;
    size_default_buffers();
    if (!choose_read_area())
        return false;
    // Nothing is read ahead yet; a seek before the first read measures from area_ to filled_ and
    // must find an empty range.
    filled_ = area_;
    in_input_ = true;
    return true;
}

bool BasicFileBuf::choose_read_area()
{
    // A binary file that is only read, with the buffer left to this class,
    // is read whole: one read instead of one per buffer, into the thread's
    // spare storage, whose pages are warm. The bytes, positions and ends are
    // those of reading buffer by buffer. Such a file needs no buffer of its
    // own, so none is made for it.
    const int32_t mode = file_->mode();
    if (default_buffer_ && (mode & AbstractFile::binary) && !(mode & AbstractFile::out)) {
        const uint64_t size = file_->size();
        if (size > external_size_ && size <= spare_bytes_limit) {
            if (whole_.empty())
                take_spare_bytes(whole_);
            // Only room the storage lacks is made (and zeroed); the read
            // fills the first `size` bytes.
            if (whole_.size() < size)
                whole_.resize(static_cast<size_t>(size));
            area_ = whole_.data();
            // The size comes from the file, not from whole_, whose spare storage may be longer.
            area_size_ = static_cast<size_t>(size);
            return true;
        }
    }
    if (!make_external())
        return false;
    area_ = external_.get();
    area_size_ = external_size_;
    return true;
}

bool BasicFileBuf::enter_output()
{
    if (!is_open() || !(file_->mode() & AbstractFile::out) || in_input_ || in_error_)
        return false;
    size_default_buffers();
    if (!make_internal())
        return false;
    // The last character stays free for the one that overflows.
    setp(internal_, internal_ + internal_size_ - 1);
    in_output_ = true;
    return true;
}

BasicFileBuf::int_type BasicFileBuf::input_error()
{
    in_input_ = in_output_ = in_putback_ = false;
    in_error_ = true;
    setg(nullptr, nullptr, nullptr);
    return traits_type::eof();
}

BasicFileBuf::int_type BasicFileBuf::output_error()
{
    in_input_ = in_output_ = false;
    in_error_ = true;
    // Without a put area the next character goes to overflow, which fails in enter_output while
    // in_error_ is set. Output still in the buffer is dropped.
    setp(nullptr, nullptr);
    return traits_type::eof();
}

void BasicFileBuf::leave_putback()
{
    // Brings back the get area that pbackfail set aside. Characters put back but not read again
    // are lost, so positions count from the file's bytes alone.
    setg(saved_get_[0], saved_get_[1], saved_get_[2]);
    in_putback_ = false;
}

BasicFileBuf::int_type BasicFileBuf::underflow()
{
    if (!in_input_) {
        if (!enter_input())
            return traits_type::eof();
    } else if (in_putback_) {
        leave_putback();
        if (gptr() < egptr())
            return traits_type::to_int_type(*gptr());
    }
    if (gptr() && gptr() < egptr())
        return traits_type::to_int_type(*gptr());
    // AbstractFile::read takes a 32-bit length, so a larger area, which setbuf can ask for, ends
    // in error mode.
    if (area_size_ > 0x7fffffff)
        return input_error();
    int32_t n = file_->read(area_, static_cast<int32_t>(area_size_));
    // Nothing read: end of input for now; input mode stays, so a later call reads again.
    if (n <= 0)
        return traits_type::eof();
    setg(area_, area_, area_ + n);
    filled_ = area_ + n;
    return traits_type::to_int_type(*gptr());
}

std::streamsize BasicFileBuf::xsgetn(char_type* s, std::streamsize count)
{
    // Text mode keeps the buffered path: its positions are estimated from
    // the bytes read ahead, and a bulk read would change the estimate.
    if (count < static_cast<std::streamsize>(area_size_ ? area_size_ : default_buffer_size()) ||
        in_putback_ || !is_open() || !(file_->mode() & AbstractFile::binary) || (!in_input_ && !enter_input()))
        return std::streambuf::xsgetn(s, count);
    std::streamsize done = 0;
    if (gptr() && gptr() < egptr()) {
        done = std::min<std::streamsize>(egptr() - gptr(), count);
        traits_type::copy(s, gptr(), static_cast<size_t>(done));
        gbump(static_cast<int>(done));
    }
    if (done == count)
        return done;
    // The get area is spent: empty it, so a later seek counts nothing read ahead.
    setg(area_, area_, area_);
    filled_ = area_;
    while (done < count) {
        // One call moves at most 2^31 - 1 bytes: 3,000,000,000 goes as 2,147,483,647 and then
        // 852,516,353.
        std::streamsize want = std::min<std::streamsize>(count - done, 0x7fffffff);
        int32_t n = file_->read(s + done, static_cast<int32_t>(want));
        if (n <= 0)
            break;
        done += n;
    }
    return done;
}

std::streamsize BasicFileBuf::xsputn(const char_type* s, std::streamsize count)
{
    if (count < static_cast<std::streamsize>(internal_size_ ? internal_size_ : default_buffer_size()) ||
        (!in_output_ && !enter_output()))
        return std::streambuf::xsputn(s, count);
    // Pending output leaves first, so the file keeps the order of the writes.
    if (pptr() > pbase() && is_eof(overflow(traits_type::eof())))
        return 0;
    std::streamsize done = 0;
    while (done < count) {
        std::streamsize want = std::min<std::streamsize>(count - done, 0x7fffffff);
        int32_t n = file_->write(s + done, static_cast<int32_t>(want));
        if (n > 0)
            done += n;
        // Unlike a short read, a short write is an error: the bytes that got out are counted, then
        // the buffer stops in error mode.
        if (n != static_cast<int32_t>(want)) {
            output_error();
            break;
        }
    }
    return done;
}

BasicFileBuf::int_type BasicFileBuf::overflow(int_type c)
{
    if (!in_output_ && !enter_output())
        return traits_type::eof();
    char* begin = pbase();
    size_t count = static_cast<size_t>(pptr() - pbase());
    // With a buffer of 4096 the put area holds 4095 characters and c takes the last place, so 4096
    // leave in one write. After setbuf(nullptr, 0) the size is 1, the put area is empty and a
    // single character is written at once.
    if (!is_eof(c))
        begin[count++] = traits_type::to_char_type(c);
    setp(internal_, internal_ + internal_size_ - 1);
    if (count > 0 && file_->write(begin, static_cast<int32_t>(count)) != static_cast<int32_t>(count))
        return output_error();
    // End-of-file as c means flush only; not_eof then returns something else, so callers can test
    // the result for failure.
    return traits_type::not_eof(c);
}

BasicFileBuf::int_type BasicFileBuf::pbackfail(int_type c)
{
    if (!in_input_)
        return traits_type::eof();
    if (gptr() && gptr() > eback()) {
        // The previous character is still in the get area. A different c replaces it there, in
        // memory only; the file keeps its byte.
        gbump(-1);
        if (is_eof(c) || traits_type::to_char_type(c) == *gptr())
            return traits_type::to_int_type(*gptr());
        *gptr() = traits_type::to_char_type(c);
        return c;
    }
    // At the start of the area the previous character is not at hand, so stepping back without
    // naming one fails.
    if (is_eof(c))
        return traits_type::eof();
    if (in_putback_) {
        if (eback() == putback_)
            return traits_type::eof();
        char* start = eback() - 1;
        setg(start, start, egptr());
    } else {
        saved_get_[0] = eback();
        saved_get_[1] = gptr();
        saved_get_[2] = egptr();
        // The putback area fills from its end: the first character sits at index 7, the next at 6,
        // down to 0, so eight fit before eback() == putback_ refuses more.
        setg(putback_ + putback_size - 1, putback_ + putback_size - 1, putback_ + putback_size);
        in_putback_ = true;
    }
    *gptr() = traits_type::to_char_type(c);
    return c;
}

std::streamsize BasicFileBuf::showmanyc()
{
    if (!is_open() || in_output_ || in_error_)
        return -1;
    if (in_putback_)
        return egptr() - gptr();
    // Seeking by zero only asks for the position. The estimate is what the file has left; 0 leaves
    // it to underflow to find out.
    int64_t position = file_->seek(0, AbstractFile::from_current);
    int64_t left = static_cast<int64_t>(file_->size()) - position;
    return position >= 0 && left > 0 ? static_cast<std::streamsize>(left) : 0;
}

bool BasicFileBuf::seek_init()
{
    in_error_ = false;
    if (in_output_) {
        if (is_eof(overflow(traits_type::eof()))) {
            output_error();
            return false;
        }
    } else if (in_input_ && in_putback_) {
        leave_putback();
    }
    return true;
}

BasicFileBuf::pos_type BasicFileBuf::end_seek(int64_t position)
{
    if (position != -1) {
        // A failed seek skips this and keeps the get area. After a successful one the buffered
        // characters belong to another position, and the next transfer chooses its mode afresh.
        in_input_ = in_output_ = in_error_ = in_putback_ = false;
        setg(nullptr, nullptr, nullptr);
        setp(nullptr, nullptr);
    }
    return pos_type(off_type(position));
}

BasicFileBuf::pos_type BasicFileBuf::seekoff(off_type offset, std::ios_base::seekdir direction,
                                             std::ios_base::openmode)
{
    const pos_type failed = pos_type(off_type(-1));
    if (!is_open())
        return failed;
    // Only binary files have byte positions to move by.
    if (offset != 0 && !(file_->mode() & AbstractFile::binary))
        return failed;
    if (!seek_init())
        return failed;
    int how = direction == std::ios_base::beg   ? 0
              : direction == std::ios_base::cur ? 1
              : direction == std::ios_base::end ? 2
                                                : -1;
    if (how < 0)
        return failed;
    // Outside input mode seek_init has written any pending output, so the file's position is the
    // stream's. Measured from the start or end, read-ahead does not matter.
    if (how != 1 || !in_input_)
        return end_seek(file_->seek(offset, how));

    char* start = area_;
    int64_t consumed = gptr() ? gptr() - eback() : 0;
    if (consumed > filled_ - start)
        return failed;
    // The file bytes read ahead but not yet delivered.
    int64_t pending = file_->text_length(start + consumed, filled_);
    // The file stands ahead of the caller by pending. With 4096 bytes read, 100 consumed and
    // pending 3996, the stream is at 4096 - 3996 = 100.
    int64_t here = file_->seek(0, AbstractFile::from_current);
    if (here < 0)
        return failed;
    // Asking for the position keeps input mode and the characters read ahead.
    if (offset == 0)
        return pos_type(off_type(here - pending));
    int64_t target = consumed + offset;
    // In the same example, offset 50 gives target 150, inside the area: only the get pointer moves
    // and 150 is returned. Offset 5000 falls outside, so the file moves by 5000 - 3996 = 1004,
    // from 4096 to 5100.
    if (gptr() && target >= 0 && target < egptr() - eback()) {
        setg(eback(), eback() + target, egptr());
        return pos_type(off_type(here - pending + offset));
    }
    return end_seek(file_->seek(offset - pending, AbstractFile::from_current));
}

BasicFileBuf::pos_type BasicFileBuf::seekpos(pos_type position, std::ios_base::openmode)
{
    if (!is_open() || !seek_init())
        return pos_type(off_type(-1));
    int64_t offset = static_cast<int64_t>(off_type(position));
    if (file_->seek(offset, AbstractFile::from_start) == -1)
        return pos_type(off_type(-1));
    return end_seek(offset);
}

std::streambuf* BasicFileBuf::setbuf(char_type* buffer, std::streamsize size)
{
    // Once a size is chosen or a mode entered, the request is ignored, because the areas may
    // already point into the present buffers; the result does not show this.
    if (in_input_ || in_output_ || in_error_ || internal_size_)
        return this;
    if (!buffer && size == 0)
        size_buffers(nullptr, 1);
    else if (buffer && size > 0)
        size_buffers(buffer, static_cast<size_t>(size));
    return this;
}

int BasicFileBuf::sync()
{
    if (!in_output_)
        return 0;
    return is_eof(overflow(traits_type::eof())) ? -1 : 0;
}

BasicFileBuf* BasicFileBuf::close()
{
    bool ok = is_open();
    // Output must be written while the file is still open. A failure is remembered but does not
    // stop the close.
    if (in_output_ && is_eof(overflow(traits_type::eof())))
        ok = false;
    if (!file_ || !file_->close())
        ok = false;
    in_input_ = in_output_ = in_error_ = in_putback_ = false;
    setg(nullptr, nullptr, nullptr);
    setp(nullptr, nullptr);
    saved_get_[0] = saved_get_[1] = saved_get_[2] = nullptr;
    // whole_ may give up its storage here, so area_ has to turn back to the external buffer. The
    // chosen buffer size stays for a file opened later.
    keep_spare_bytes(whole_);
    area_ = external_.get();
    area_size_ = external_size_;
    filled_ = area_;
    return ok ? this : nullptr;
}

} // namespace orvel::io
