/*
 * Carries one request from the owner's call to a stored result. SendRawRequest clears old state
 * through SetupUrl and starts a thread on TransferThreadProc, which resolves the host, connects,
 * sends and then loops in ReceiveAndParse. A stage that fails calls Fail, whose stop bit makes the
 * later stages skip themselves, so control still reaches the one cleanup at the end. The owner
 * meanwhile calls UpdateStatus, which copies result changes into a demo being recorded or, in
 * playback, supplies them from the demo in place of the thread.
 */
#include "kiln/net/HTTPTransfer.h"

#include "kiln/demo/Demo.h"
#include "orvel/LogChannel.h"

#include "win/winsock.h"
#include "windows.h"

#include <algorithm>
#include <cstring>
#include <system_error>

namespace Kiln {

namespace {

std::atomic<int32_t> gNextTransferId{1};

int32_t TakeTransferId()
{
    return gNextTransferId.fetch_add(1);
}

// Only sizes and the status line reach the log: requests and replies can
// carry crash reports and personal data.
void LogLine(const std::string& text)
{
    if (orvel::LogMessage m = orvel::default_info_log().message(); m.stream)
        *m.stream << "HTTPTransfer: " << text << std::endl;
}

} // namespace

HTTPTransfer::HTTPTransfer() : mTransferId(TakeTransferId()) {}

void HTTPTransfer::RestartTransferIds()
{
    gNextTransferId.store(1);
}

HTTPTransfer::~HTTPTransfer()
{
    Abort();
    // Destroying a std::thread that is still joinable terminates the process, so the thread must
    // be over and joined before the members go.
    while (mThreadRunning.load())
        Sleep(20);
    JoinThread();
}

void HTTPTransfer::JoinThread()
{
    if (mThread.joinable())
        mThread.join();
}

int HTTPTransfer::GetResult() const
{
    // A result the thread set after the last UpdateStatus is not in the
    // demo yet; acted on now, the playback would wait for it in vain.
    const Demo* demo = ApplicationDemo();
    if (demo && demo->IsRecording() && !demo->IsSuspended())
        return mShownResult;
    return mResult.load();
}

std::string HTTPTransfer::GetContent() const
{
    std::lock_guard<std::mutex> lock(mContentLock);
    return mContent;
}

void HTTPTransfer::Reset()
{
    if (mThreadRunning.load()) {
        Abort();
        WaitForThread();
    } else if (Demo* demo = ApplicationDemo(); demo && demo->IsReplaying()) {
        // The recorded run may have waited here for its thread and written
        // results meanwhile; no thread ran in this one. Passing over this
        // transfer's results due now keeps the stream in step (nothing else
        // can ask for them once the id is given up).
        int result = 0;
        std::string content;
        while (demo->ReplayHttpTransfer(mTransferId, result, content)) {
        }
    }
    JoinThread();
    mTransferId = TakeTransferId();
    mResult.store(TransferIdle);
    mLastRecordedResult = TransferIdle;
    mShownResult = TransferIdle;
    {
        std::lock_guard<std::mutex> lock(mContentLock);
        mContent.clear();
    }
    // Cleared only after the join: a thread still running would otherwise lose its order to stop.
    mStopAbort.store(0);
    mBusy.store(false);
    mUrl.clear();
    mRequest.clear();
    mPath.clear();
}

void HTTPTransfer::SetupUrl(const std::string& url)
{
    Reset();
    // This is the second id of the call, as Reset has just taken one. The first transfer of a run
    // holds 1 once constructed, 2 after Reset and 3 here. Playback matches by id, so it must draw
    // ids in the same places as the recording.
    mTransferId = TakeTransferId();
    mUrl = url;
    mStopAbort.store(0);
    mResult.store(TransferInProgress);
    // mLastRecordedResult stays idle, so the next UpdateStatus of a recording sees a change and
    // writes the in-progress state.
    mShownResult = TransferInProgress;
    {
        std::lock_guard<std::mutex> lock(mContentLock);
        mContent.clear();
    }
    mContentLength.store(0);
    mPort = 80;
    mScheme.clear();

    size_t hostStart = 0;
    const size_t slashes = url.find("//");
    if (slashes != std::string::npos) {
        mScheme = url.substr(0, slashes > 0 ? slashes - 1 : 0);
        hostStart = slashes + 2;
    }
    const size_t pathStart = url.find('/', hostStart);
    if (pathStart != std::string::npos) {
        mHost = url.substr(hostStart, pathStart - hostStart);
        mPath = url.substr(pathStart);
    } else {
        mHost = url.substr(hostStart);
        mPath = "/";
    }
    const size_t colon = mHost.find(':');
    if (colon != std::string::npos) {
        // The cap at 65536 is applied after each digit, so a long run of digits cannot overflow
        // the int.
        int port = 0;
        for (size_t i = colon + 1; i < mHost.size() && mHost[i] >= '0' && mHost[i] <= '9'; ++i)
            port = std::min(port * 10 + (mHost[i] - '0'), 0x10000);
        mPort = port;
        mHost.erase(colon);
    }
}

void HTTPTransfer::SendRawRequest(const std::string& url, const std::string& request)
{
    SetupUrl(url);
    mRequest = request;
    mBusy.store(true);
    Demo* demo = ApplicationDemo();
    if (demo && demo->IsReplaying())
        return;
    // Set before the thread exists: set afterwards, it could overwrite the false of a thread that
    // had already finished, and waiters would never return.
    mThreadRunning.store(true);
    try {
        mThread = std::thread([this] { TransferThreadProc(); });
    } catch (const std::system_error&) {
        // No thread will clear these flags, and mThreadRunning left true would hang the
        // destructor.
        mThreadRunning.store(false);
        mBusy.store(false);
        mResult.store(TransferSocketError);
    }
}

Demo* HTTPTransfer::ApplicationDemo()
{
    return Demo::GetApplicationDemo();
}

void HTTPTransfer::UpdateStatus()
{
    Demo* demo = ApplicationDemo();
    if (!demo)
        return;
    if (demo->IsReplaying()) {
        int result = 0;
        std::string content;
        if (demo->ReplayHttpTransfer(mTransferId, result, content)) {
            {
                // The content goes in before the result, so whoever sees the new result also finds
                // its body.
                std::lock_guard<std::mutex> lock(mContentLock);
                mContent = content;
            }
            mLastRecordedResult = result;
            mShownResult = result;
            mResult.store(result);
            if (result != TransferInProgress)
                mBusy.store(false);
        }
        return;
    }
    // Read before the content: the thread stores its final result after the last append, so a
    // result of done is recorded with the whole body.
    const int result = mResult.load();
    if (demo->IsRecording() && !demo->IsSuspended()) {
        if (result != mLastRecordedResult) {
            demo->RecordHttpTransfer(mTransferId, result, GetContent());
            mLastRecordedResult = result;
        }
        mShownResult = result;
    }
}

void HTTPTransfer::WaitForThread()
{
    while (mThreadRunning.load()) {
        UpdateStatus();
        Sleep(20);
    }
    JoinThread();
}

void HTTPTransfer::Fail(int result)
{
    // A later call overwrites an earlier result: a socket error from WaitForSocket while
    // connecting becomes TransferConnectFailed. The stop bit leaves the abort byte alone.
    mResult.store(result);
    Stop();
}

bool HTTPTransfer::WaitForSocket(bool forRead, bool forWrite)
{
    while (!IsStopped()) {
        WSAPOLLFD entry{};
        entry.fd = mSocket;
        entry.events = static_cast<SHORT>((forRead ? POLLRDNORM : 0) | (forWrite ? POLLWRNORM : 0));
        const int ready = WSAPoll(&entry, 1, 100);
        // An error on the socket (a refused connection among them) is what
        // the exception set of a select reports; a hang-up is left for the
        // next receive or send to see.
        if (ready == SOCKET_ERROR || (entry.revents & (POLLERR | POLLNVAL)) != 0) {
            Fail(TransferSocketError);
            return false;
        }
        if ((entry.revents & (POLLRDNORM | POLLWRNORM | POLLHUP)) != 0)
            return true;
        const int stall = mStallTimeoutMs.load();
        // The unsigned difference stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10
        // is 32 ms.
        if (stall >= 0 && GetTickCount() - mLastProgress >= static_cast<DWORD>(stall)) {
            LogLine("no progress from " + mHost + " for " + std::to_string(stall) + " ms");
            Fail(TransferSocketError);
            return false;
        }
    }
    return true;
}

void HTTPTransfer::TransferThreadProc()
{
    mLastProgress = GetTickCount();
    WSADATA data;
    const bool started = WSAStartup(0x0101, &data) == 0;
    mSocket = started ? socket(AF_INET, SOCK_STREAM, IPPROTO_TCP) : INVALID_SOCKET;
    if (mSocket == INVALID_SOCKET) {
        // Zero means no socket to the cleanup below, which would otherwise try to close
        // INVALID_SOCKET.
        mSocket = 0;
        Fail(TransferSocketError);
    } else {
        unsigned long nonBlocking = 1;
        ioctlsocket(mSocket, FIONBIO, &nonBlocking);
    }

    if (!IsStopped()) {
        ULONG address = inet_addr(mHost.c_str());
        if (address == INADDR_NONE) {
            hostent* host = gethostbyname(mHost.c_str());
            if (host && host->h_addr_list && host->h_addr_list[0])
                std::memcpy(&address, host->h_addr_list[0], sizeof address);
            else
                Fail(TransferHostUnresolved);
        }
        if (!IsStopped()) {
            sockaddr_in to{};
            to.sin_family = AF_INET;
            to.sin_port = htons(static_cast<USHORT>(mPort));
            to.sin_addr.s_addr = address;
            // The name lookup can block for long; restarting the clock keeps that time out of the
            // connect's stall limit.
            mLastProgress = GetTickCount();
            // A non-blocking connect normally reports WSAEWOULDBLOCK; the socket turning writable
            // then shows that it is connected.
            if (connect(mSocket, reinterpret_cast<const sockaddr*>(&to), sizeof to) != 0 &&
                WSAGetLastError() != WSAEWOULDBLOCK)
                Fail(TransferConnectFailed);
            else if (!WaitForSocket(false, true))
                Fail(TransferConnectFailed);
        }
    }

    if (!mRequest.empty() && !IsStopped())
        LogLine("sending " + std::to_string(mRequest.size()) + " bytes to " + mHost + ":" + std::to_string(mPort));
    while (!mRequest.empty() && !IsStopped()) {
        if (!WaitForSocket(false, true) || IsStopped())
            break;
        const int chunk = static_cast<int>(std::min<size_t>(mRequest.size(), 1 << 20));
        const int sent = send(mSocket, mRequest.data(), chunk, 0);
        if (sent < 1) {
            // A full send buffer is no failure, but it does not count as progress either, so the
            // stall clock keeps running.
            if (sent == SOCKET_ERROR && WSAGetLastError() == WSAEWOULDBLOCK)
                continue;
            Fail(TransferSendFailed);
            break;
        }
        mLastProgress = GetTickCount();
        // A send may take only part of the chunk; the unsent tail stays for the next pass.
        mRequest.erase(0, static_cast<size_t>(sent));
    }

    if (!IsStopped())
        ReceiveAndParse();

    if (mSocket) {
        closesocket(mSocket);
        mSocket = 0;
    }
    if (started)
        WSACleanup();
    // An abort overrides whatever result a stage has stored.
    if (IsAborted()) {
        mResult.store(TransferAborted);
        mBusy.store(false);
    } else {
        int inProgress = TransferInProgress;
        // Done replaces only the in-progress state, so a failure stored by Fail survives. mBusy is
        // cleared afterwards, so an owner that sees it false finds the final result.
        mResult.compare_exchange_strong(inProgress, TransferDone);
        mBusy.store(false);
    }
    // The last touch of the object: the owner may destroy it from here on.
    mThreadRunning.store(false);
}

void HTTPTransfer::ReceiveAndParse()
{
    HTTPTransferParser parser;
    char block[2049];
    std::string body;
    while (parser.GetState() == HTTPTransferParser::State::More && !IsStopped()) {
        if (!WaitForSocket(true, false) || IsStopped())
            return;
        const int got = recv(mSocket, block, sizeof block, 0);
        // Both an orderly close (0) and a receive error end up in Close, which decides from the
        // parser's state whether the reply was whole.
        if (got < 1) {
            parser.Close();
            break;
        }
        mLastProgress = GetTickCount();
        LogLine("received " + std::to_string(got) + " bytes");
        const bool hadStatus = !parser.GetStatusLine().empty();
        body.clear();
        parser.Feed(block, static_cast<size_t>(got), body);
        if (!hadStatus && !parser.GetStatusLine().empty())
            LogLine(parser.GetStatusLine());
        mContentLength.store(parser.GetContentLength());
        if (!body.empty()) {
            std::lock_guard<std::mutex> lock(mContentLock);
            mContent += body;
        }
    }
    if (parser.GetState() == HTTPTransferParser::State::Failed) {
        if (parser.GetFailure() == TransferSocketError)
            LogLine("connection to " + mHost + " ended before the reply did");
        Fail(parser.GetFailure());
    }
}

} // namespace Kiln
