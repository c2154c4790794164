/*
 * Turns a failed HRESULT into a stored last error, passes its text to the installed registry
 * writer and then logs it; all functions here share the one LastError record.
 */
#include "kiln/renderer/CheckDXError.h"

#include "o/g/d3d/excd3d.h"
#include "orvel/LogChannel.h"

namespace Kiln {

namespace {

orvel::LogChannel error_channel("Kiln.D3DError", orvel::LogChannel::error, 0);

struct LastError
{
    std::string text;
    HRESULT code = 0;
    RegistryStringWriter writer;
};

LastError& last_error()
{
    static LastError error;
    return error;
}

} // namespace

bool CheckDXError(HRESULT result, const std::string& text)
{
    // Failures have the sign bit set, so success codes other than S_OK, such as S_FALSE (1), are
    // not reported.
    if (result >= 0)
        return false;
    LastError& error = last_error();
    error.text = text + ": " + orvel::g::d3d::result_name(result);
    error.code = result;
    if (error.writer) {
        try {
            error.writer("Test3D\\RuntimeError", error.text);
        } catch (...) {
            // The report must not turn into a second failure.
        }
    }
    if (orvel::LogMessage m = error_channel.message_named("CheckDXError"); m.stream)
        *m.stream << error.text << std::endl;
    return true;
}

const std::string& GetLastDXErrorText()
{
    return last_error().text;
}

HRESULT GetLastDXErrorCode()
{
    return last_error().code;
}

void ClearLastDXError()
{
    // Only the text is emptied; the code and the installed writer stay.
    last_error().text.clear();
}

void SetDXErrorRegistryWriter(RegistryStringWriter writer)
{
    last_error().writer = std::move(writer);
}

} // namespace Kiln
