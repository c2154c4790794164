#pragma once
// The reply side of Kiln::HTTPTransfer: reads an HTTP/1.x response as its
// bytes arrive, finds the status, the transfer coding and the content
// length, and hands out the body, decoding chunked bodies. It reads only
// what the transfer needs: header names are matched as the servers it talks
// to spell them, a status other than 200 ends the reply, and a chunk size
// that does not read as hexadecimal (or reads 0) ends a chunked body.
// Nothing a server sends makes it hold more than MaxHeaderBytes of an
// unfinished line or produce more than MaxContentBytes of body.

#include <cstddef>
#include <string>

namespace Kiln {

class HTTPTransferParser
{
public:
    static constexpr size_t MaxHeaderBytes = 64 * 1024;
    static constexpr size_t MaxContentBytes = 64 * 1024 * 1024;

    enum class State
    {
        More,
        Complete,
        Failed
    };

    // Takes the next bytes of the reply and appends the body bytes they
    // complete to `content`. Bytes after the end of the reply are ignored.
    State Feed(const char* data, size_t count, std::string& content);
    // The server closed the connection: the reply is complete when its body
    // runs until the close, a failure when it was cut short.
    State Close();

    State GetState() const { return mState; }
    // When failed: TransferNotFound for status 404, TransferHttpError for
    // another status or a hostile reply, TransferSocketError for a reply cut
    // short.
    int GetFailure() const { return mFailure; }
    // The last "Content-Length: " value, 0 before one.
    int GetContentLength() const { return mContentLength; }
    const std::string& GetStatusLine() const { return mStatusLine; }
    // The body bytes handed out so far.
    size_t GetContentSize() const { return mContentSize; }

private:
    // One step at the parse position; false when it needs more bytes.
    bool Step(std::string& content);
    void HeaderLine(const std::string& line);
    void Fail(int result);
    bool Append(size_t count, std::string& content);

    State mState = State::More;
    int mFailure = 0;
    std::string mBuffer;
    size_t mParse = 0;
    bool mHeaderMode = true;
    bool mChunked = false;
    size_t mChunkLeft = 0;
    // After a chunk's data: its line end still to be passed over.
    size_t mSkip = 0;
    // Negative: no length given, the body runs until the close. A length of
    // 0 is a complete empty body, not one read until the close.
    long long mExpected = -1;
    int mContentLength = 0;
    size_t mContentSize = 0;
    std::string mStatusLine;
};

} // namespace Kiln
