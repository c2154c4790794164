/*
 * Detects changes by polling: the owner sets a path and a callback, then calls CheckChanged
 * repeatedly, which compares the file's current time with the stored one.
 */
#include "kiln/base/FileChangeWatcher.h"

#include "windows.h"

namespace Kiln {

uint64_t FileChangeWatcher::ReadLastWriteTime(const std::string& path)
{
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data))
        return 0;
    return (uint64_t(data.ftLastWriteTime.dwHighDateTime) << 32) | data.ftLastWriteTime.dwLowDateTime;
}

void FileChangeWatcher::SetPath(const std::string& path)
{
    mPath = path;
    if (!mPath.empty())
        mLastWriteTime = ReadLastWriteTime(mPath);
}

void FileChangeWatcher::SetCallback(const boost::function<void()>& callback)
{
    mCallback = callback;
}

void FileChangeWatcher::CheckChanged()
{
    if (mPath.empty())
        return;
    const uint64_t time = ReadLastWriteTime(mPath);
    if (time == mLastWriteTime)
        return;
    // The new time is stored before the callback runs, so a callback that throws or checks again
    // does not meet the same change twice.
    mLastWriteTime = time;
    mCallback();
}

void FileChangeWatcher::Clear()
{
    mCallback.clear();
    mPath.clear();
    mLastWriteTime = 0;
}

} // namespace Kiln
