#pragma once
// Kiln::HTTPTransfer: one HTTP/1.1 request, written in full by its caller,
// sent over a plain TCP socket on a thread of its own; the owner polls the
// result and calls UpdateStatus regularly while it waits. The transfer
// understands just enough HTTP to find the status, the transfer coding and
// the content length, and decodes chunked bodies.
//
// Demos: while one is recorded, every change of the result is written into
// it; while one is played back no socket is opened and the results come
// from the demo, matched by transfer id.
//
// Threads: the owner's thread and the transfer thread share the object; the
// flags and the result are atomic, and the content is read through a copy
// taken under a lock. The socket is non-blocking and every wait lasts at
// most 100 ms, so a stop is seen within about 100 ms; a peer that moves no
// byte for the stall time-out ends the transfer. A reply cut short by the
// server ends with TransferSocketError, not as done.
//
// Only sizes, the host and the status line reach the log: requests and
// replies carry crash reports and personal data.

#include "kiln/net/HTTPTransferParser.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

namespace Kiln {

class Demo;

enum TransferResult
{
    TransferDone = 0,
    TransferIdle = 1,
    TransferInProgress = 2,
    TransferNotFound = 3,
    TransferHttpError = 4,
    TransferAborted = 5,
    TransferSocketError = 6,
    TransferHostUnresolved = 7,
    TransferConnectFailed = 8,
    TransferSendFailed = 9,
};

class HTTPTransfer
{
public:
    // A response whose headers or body would pass these sizes ends with
    // TransferHttpError, so a hostile server cannot exhaust memory.
    static constexpr size_t MaxHeaderBytes = HTTPTransferParser::MaxHeaderBytes;
    static constexpr size_t MaxContentBytes = HTTPTransferParser::MaxContentBytes;
    static constexpr int DefaultStallTimeoutMs = 30000;

    HTTPTransfer();
    virtual ~HTTPTransfer();
    HTTPTransfer(const HTTPTransfer&) = delete;
    HTTPTransfer& operator=(const HTTPTransfer&) = delete;

    // Sends the request text (the complete request: request line, headers
    // and body) to the URL's host and port. The owner must not call it again
    // while the previous transfer runs (SetupUrl stops that one first).
    void SendRawRequest(const std::string& url, const std::string& request);
    // Resets, takes a new transfer id, marks the transfer in progress and
    // splits the URL into scheme, host, port and path.
    void SetupUrl(const std::string& url);
    // Back to idle with a new transfer id, stopping a running thread first.
    void Reset();
    // The demo work; the owner calls it regularly while it waits.
    void UpdateStatus();
    // Does the demo work and sleeps 20 ms until the thread has ended.
    void WaitForThread();
    // Asks the thread to end as a user's abort: the result becomes
    // TransferAborted once it has.
    void Abort() { mStopAbort.store(0x0101); }

    // While a demo is recorded, the result as last written into it: the
    // owner then acts on nothing a playback could not give it.
    int GetResult() const;
    // The response body received so far.
    std::string GetContent() const;
    // The last "Content-Length: " value seen, 0 before one.
    int GetContentLength() const { return mContentLength.load(); }
    int32_t GetTransferId() const { return mTransferId; }
    bool IsBusy() const { return mBusy.load(); }
    bool IsThreadRunning() const { return mThreadRunning.load(); }
    const std::string& GetUrl() const { return mUrl; }
    const std::string& GetScheme() const { return mScheme; }
    const std::string& GetHost() const { return mHost; }
    int GetPort() const { return mPort; }
    const std::string& GetPath() const { return mPath; }

    // Transfer ids start again at 1, as in a new run, so that one process can
    // record a run and play it back.
    static void RestartTransferIds();

    // Milliseconds without progress (connecting, sending or receiving) after
    // which the transfer ends with TransferSocketError (TransferConnectFailed
    // while connecting); negative for none.
    void SetStallTimeout(int milliseconds) { mStallTimeoutMs.store(milliseconds); }

protected:
    // The thread's body: connect, send, receive and parse, close.
    void TransferThreadProc();
    // Waits in 100 ms steps for the socket to be readable or writable; true
    // when it is or when the transfer is stopped. An error on the socket or
    // the stall time-out sets TransferSocketError, stops and answers false.
    bool WaitForSocket(bool forRead, bool forWrite);

private:
    // The demo of the running application, when there is one.
    static Demo* ApplicationDemo();
    bool IsStopped() const { return (mStopAbort.load() & 0x00ff) != 0; }
    bool IsAborted() const { return (mStopAbort.load() & 0xff00) != 0; }
    void Stop() { mStopAbort.fetch_or(0x0001); }
    void Fail(int result);
    void ReceiveAndParse();
    void JoinThread();

    int32_t mTransferId = 0;
    uintptr_t mSocket = 0;
    std::string mRequest;
    std::string mUrl;
    std::string mScheme;
    std::string mHost;
    int mPort = 80;
    std::string mPath;
    std::atomic<int> mContentLength{0};
    mutable std::mutex mContentLock;
    std::string mContent;
    std::atomic<bool> mBusy{false};
    std::atomic<bool> mThreadRunning{false};
    // Low byte: stop; high byte: abort. An abort writes both at once.
    std::atomic<uint16_t> mStopAbort{0};
    std::atomic<int> mResult{TransferIdle};
    int mLastRecordedResult = TransferIdle;
    // The owner's view while recording (owner's thread only).
    int mShownResult = TransferIdle;
    std::atomic<int> mStallTimeoutMs{DefaultStallTimeoutMs};
    // Tick of the last progress of the transfer thread.
    uint32_t mLastProgress = 0;
    std::thread mThread;
};

} // namespace Kiln
