#pragma once
// Kiln::FileChangeWatcher: notices that a resource's source file changed on
// disk. SetPath records the file's last-write time; CheckChanged reads it
// again and, when it differs (a deleted file reads as 0), records the new
// time and calls the callback once, however often the file changed between
// two checks. Owned by one resource and used by one thread at a time.

#include <boost/function.hpp>

#include <cstdint>
#include <string>

namespace Kiln {

class FileChangeWatcher
{
public:
    // Stores the path and, when it is not empty, the file's current
    // last-write time (0 when the file cannot be queried).
    void SetPath(const std::string& path);
    void SetCallback(const boost::function<void()>& callback);
    // Nothing without a path. An empty callback throws
    // boost::bad_function_call once a change is seen (the new time is kept).
    void CheckChanged();
    // Forgets the path and the callback.
    void Clear();

    const std::string& GetPath() const { return mPath; }
    uint64_t GetLastWriteTime() const { return mLastWriteTime; }

    // The file's last-write time in 100-nanosecond units, 0 when the query
    // fails.
    static uint64_t ReadLastWriteTime(const std::string& path);

private:
    boost::function<void()> mCallback;
    std::string mPath;
    uint64_t mLastWriteTime = 0;
};

} // namespace Kiln
