#include "kiln/net/HTTPTransferParser.h"

#include "kiln/base/StringFunctions.h"
#include "kiln/net/HTTPTransfer.h"

#include <algorithm>

namespace Kiln {

namespace {

// The leading decimal digits of text behind any blanks, capped just above
// the content limit; false when there are none.
bool LeadingDecimal(const std::string& text, size_t& value)
{
    value = 0;
    size_t at = text.find_first_not_of(" \t");
    const size_t first = at;
    for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at)
        value = std::min<size_t>(value * 10 + static_cast<size_t>(text[at] - '0'),
                                 HTTPTransferParser::MaxContentBytes + 1);
    return first != std::string::npos && at > first;
}

std::string Trim(const std::string& text)
{
    const char* blanks = " \t\r\n\v\f";
    const size_t first = text.find_first_not_of(blanks);
    if (first == std::string::npos)
        return std::string();
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

enum class ChunkSize
{
    End,
    Size,
    Hostile
};

// A chunk-size line: the end of the body when it does not read as
// hexadecimal or reads 0; hostile when it is beyond what a body may hold.
ChunkSize ReadChunkSize(const std::string& line, size_t& size)
{
    const std::string text = Trim(line);
    int value = 0;
    if (!ParseInteger("0x" + text, value) || value == 0)
        return ChunkSize::End;
    // The parse wraps at 32 bits; count the significant digits to see past it.
    const size_t digits = text.size() - std::min(text.find_first_not_of('0'), text.size());
    if (digits > 8 || value < 0 || static_cast<size_t>(value) > HTTPTransferParser::MaxContentBytes)
        return ChunkSize::Hostile;
    size = static_cast<size_t>(value);
    return ChunkSize::Size;
}

bool StartsWith(const std::string& text, const char* prefix)
{
    return text.compare(0, std::char_traits<char>::length(prefix), prefix) == 0;
}

} // namespace

void HTTPTransferParser::Fail(int result)
{
    mState = State::Failed;
    mFailure = result;
}

HTTPTransferParser::State HTTPTransferParser::Feed(const char* data, size_t count, std::string& content)
{
    if (mState != State::More)
        return mState;
    // Bytes before the parse position are done with.
    mBuffer.erase(0, mParse);
    mParse = 0;
    mBuffer.append(data, count);
    while (mState == State::More && Step(content)) {
    }
    return mState;
}

HTTPTransferParser::State HTTPTransferParser::Close()
{
    if (mState != State::More)
        return mState;
    // A connection that ended before the reply did is a failure, not a short
    // success: no header end, a chunked body without its last chunk, or
    // fewer bytes than the declared length.
    if (mHeaderMode || mChunked || mExpected > 0)
        Fail(TransferSocketError);
    else
        mState = State::Complete;
    return mState;
}

bool HTTPTransferParser::Append(size_t count, std::string& content)
{
    if (count > MaxContentBytes - mContentSize) {
        Fail(TransferHttpError);
        return false;
    }
    content.append(mBuffer, mParse, count);
    mContentSize += count;
    mParse += count;
    return true;
}

void HTTPTransferParser::HeaderLine(const std::string& line)
{
    if (line.size() >= 7 && StartsWith(line, "HTTP/1.")) {
        mStatusLine = line;
        const std::string code = line.size() > 9 ? line.substr(9, 3) : std::string();
        if (code == "404")
            Fail(TransferNotFound);
        else if (code != "200")
            Fail(TransferHttpError);
    } else if (line == "Transfer-Encoding: chunked") {
        mChunked = true;
    } else if (StartsWith(line, "Transfer-Encoding: ")) {
        if (line.compare(19, std::string::npos, "identity") != 0)
            mChunked = true;
    } else if (StartsWith(line, "Content-Length: ")) {
        size_t length = 0;
        const bool given = LeadingDecimal(line.substr(16), length);
        if (length > MaxContentBytes) {
            Fail(TransferHttpError);
            return;
        }
        // A value without digits reads as 0, which does not end the body:
        // it runs until the close, as when no length is given.
        mExpected = given ? static_cast<long long>(length) : -1;
        mContentLength = static_cast<int>(length);
    } else if (line.empty()) {
        mHeaderMode = false;
    }
}

bool HTTPTransferParser::Step(std::string& content)
{
    const size_t available = mBuffer.size() - mParse;
    if (mHeaderMode || (mChunked && mChunkLeft == 0 && mSkip == 0)) {
        const size_t end = mBuffer.find("\r\n", mParse);
        if (end == std::string::npos) {
            if (available > MaxHeaderBytes)
                Fail(TransferHttpError);
            return false;
        }
        const std::string line = mBuffer.substr(mParse, end - mParse);
        mParse = end + 2;
        if (mHeaderMode) {
            HeaderLine(line);
            return true;
        }
        switch (ReadChunkSize(line, mChunkLeft)) {
        case ChunkSize::End:
            mState = State::Complete;
            return false;
        case ChunkSize::Hostile:
            Fail(TransferHttpError);
            return false;
        case ChunkSize::Size:
            return true;
        }
        return false;
    }
    if (mChunked) {
        if (mSkip > 0) {
            const size_t skip = std::min(mSkip, available);
            mParse += skip;
            mSkip -= skip;
            return skip > 0;
        }
        const size_t take = std::min(mChunkLeft, available);
        if (take == 0 || !Append(take, content))
            return false;
        mChunkLeft -= take;
        if (mChunkLeft == 0)
            mSkip = 2;
        return true;
    }
    if (mExpected < 0)
        return available > 0 && Append(available, content);
    const size_t take = std::min(static_cast<size_t>(mExpected), available);
    if (take > 0 && !Append(take, content))
        return false;
    mExpected -= static_cast<long long>(take);
    if (mExpected == 0)
        mState = State::Complete;
    return false;
}

} // namespace Kiln
