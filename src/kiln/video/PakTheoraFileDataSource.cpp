/*
 * Gives the playback kit byte-level access to one clip in the pack archives or on disk. The
 * constructor opens the file and measures it once; later reads and seeks share that handle and its
 * position until the destructor closes it.
 */
#include "kiln/video/PakTheoraFileDataSource.h"

#include <algorithm>
#include <cstdio>

namespace Kiln {

PakTheoraFileDataSource::PakTheoraFileDataSource(const std::string& path) : mPath(path)
{
    mFile = pak_file_open(path.c_str(), "rb");
    if (!mFile)
        throw std::string("Can't open video file: ") + path;
    pak_file_seek(mFile, 0, SEEK_END);
    // A failed tell is negative and would become a huge unsigned size, so it counts as 0.
    mSize = uint64_t(std::max<int32_t>(pak_file_tell(mFile), 0));
    pak_file_seek(mFile, 0, SEEK_SET);
}

PakTheoraFileDataSource::~PakTheoraFileDataSource()
{
    pak_file_close(mFile);
}

int PakTheoraFileDataSource::read(void* buffer, int bytes)
{
    return pak_file_read(buffer, 1, bytes, mFile);
}

void PakTheoraFileDataSource::seek(uint64_t position)
{
    // Limiting to the size before narrowing keeps the offset within int32_t, since the size itself
    // came from one.
    pak_file_seek(mFile, int32_t(std::min<uint64_t>(position, mSize)), SEEK_SET);
}

uint64_t PakTheoraFileDataSource::tell()
{
    return uint64_t(std::max<int32_t>(pak_file_tell(mFile), 0));
}

} // namespace Kiln
