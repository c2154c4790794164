/*
 * Keeps the state that input and output streams share and turns errors into state bits or
 * exceptions. init attaches a buffer and starts afresh; the default registry and the tables of
 * shared objects are made on first request. Errors pass through add_state, which records the bits
 * before consult_mask decides whether throw_failure_ runs. The tables go with the registry's
 * memory of the stream, so replacing or clearing that registry drops them too.
 */
#include "orvel/Stream.h"

#include "orvel/BoostRegistry.h"
#include "orvel/ErrorInfo.h"
#include "orvel/Exception.h"
#include "orvel/ExceptionHook.h"
#include "orvel/Registry2.h"
#include "orvel/StreamBufEx.h"
#include "win/type_names.h"

#include <sstream>
#include <typeinfo>

namespace orvel::io {
namespace {

platform::TypeNameRegistration<std::stringbuf> stringbuf_name(
    "class std::basic_stringbuf<char,struct std::char_traits<char>,class std::allocator<char> >");

StreamBufEx* stream_buf_ex(std::streambuf* buffer)
{
    return dynamic_cast<StreamBufEx*>(buffer);
}

std::string stream_buf_ex_name(StreamBufEx& buffer)
{
    const char* name = buffer.name();
    return name ? name : "";
}

} // namespace

Stream::Stream() = default;

Stream::~Stream()
{
    drop_tables();
}

void Stream::drop_tables()
{
    boost_registry_.reset();
    shared_objects_.reset();
}

void Stream::init(std::streambuf* buffer, Registry* registry)
{
    drop_tables();
    buffer_ = buffer;
    buffer_ex_ = stream_buf_ex(buffer);
    state_ = buffer ? 0 : no_buffer;
    exceptions_ = 0;
    flags_ = flag_lengths;
    owned_registry_.reset();
    registry_ = registry;
    // Called last, so an override sees the new buffer, flags and registry in place.
    attached();
}

void Stream::set_exceptions(std::uint32_t mask)
{
    // Stored before the check, so the new mask stays in force even when this call raises.
    exceptions_ = mask;
    consult_mask();
}

bool Stream::check_good()
{
    if (good() && buffer_)
        return true;
    add_state(failed);
    return false;
}

void Stream::set_registry(Registry* registry)
{
    // Setting the same registry again keeps the tables, and keeps an owned registry from being
    // destroyed while in use.
    if (registry == registry_)
        return;
    drop_tables();
    owned_registry_.reset();
    registry_ = registry;
}

Registry& Stream::make_default_registry()
{
    owned_registry_ = std::make_unique<Registry2>();
    registry_ = owned_registry_.get();
    return *registry_;
}

void Stream::reset()
{
    drop_tables();
    // Clears a borrowed registry as well; the buffer, state and mask are left alone.
    if (registry_)
        registry_->clear();
}

stream::BoostRegistry& Stream::make_boost_registry()
{
    boost_registry_ = std::make_unique<stream::BoostRegistry>();
    return *boost_registry_;
}

KeepAliveSet& Stream::shared_objects()
{
    if (!shared_objects_)
        shared_objects_ = std::make_unique<KeepAliveSet>();
    return *shared_objects_;
}

void Stream::keep_alive(const boost::shared_ptr<void>& shared)
{
    if (shared)
        shared_objects().insert(shared);
}

void Stream::add_state(std::uint32_t bits, const ErrorInfo* info)
{
    // With state 8, adding 4 gives 12, or 13 without a buffer. The whole state is then tested, so
    // a selected bit set earlier also raises.
    state_ |= bits | (buffer_ ? 0 : no_buffer);
    consult_mask(info);
}

void Stream::add_state_text(std::uint32_t bits, const std::string& text)
{
    TextualErrorInfo info(text.c_str());
    add_state(bits, &info);
}

void Stream::consult_mask(const ErrorInfo* info)
{
    if (state_ & exceptions_)
        throw_failure_(info);
}

void Stream::throw_failure_(const ErrorInfo* info)
{
    TextualErrorInfo fallback("i/o error");
    if (!info)
        info = &fallback;
    // The stream's description is added only when the info names nothing
    // itself: a file buffer describes itself by an empty name, any other
    // buffer by its class name.
    std::string description;
    if (!info->context || !*info->context) {
        if (buffer_ex_)
            description = stream_buf_ex_name(*buffer_ex_);
        else if (buffer_)
            description = platform::type_name(typeid(*buffer_));
    }
    // Takes a pointer into `description`, which therefore has to outlive it.
    ErrorInfo wrapper(description.empty() ? nullptr : description.c_str(), info);
    raise(SourceLocation{"..\\src\\orvel\\stream", 75, "orvel::io::Stream::throw_failure_"},
          Failure(wrapper));
}

} // namespace orvel::io
