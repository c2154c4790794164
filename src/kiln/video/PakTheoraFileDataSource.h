#pragma once
// Kiln::PakTheoraFileDataSource: the Theora playback kit reads a clip
// through the pack-archive file functions, so clips are served from the
// archives first and from the disk otherwise. After the clip is made only
// the kit's worker reads it.

#include "kiln/base/PakFile.h"
#include "theora_kit/TheoraDataSource.h"

#include <string>

namespace Kiln {

class PakTheoraFileDataSource : public TheoraDataSource
{
public:
    // Throws the std::string "Can't open video file: " + path when the file
    // cannot be opened.
    explicit PakTheoraFileDataSource(const std::string& path);
    ~PakTheoraFileDataSource() override;
    PakTheoraFileDataSource(const PakTheoraFileDataSource&) = delete;
    PakTheoraFileDataSource& operator=(const PakTheoraFileDataSource&) = delete;

    int read(void* buffer, int bytes) override;
    std::string name() override { return mPath; }
    void seek(uint64_t position) override;
    uint64_t size() override { return mSize; }
    uint64_t tell() override;

private:
    PakFileHandle* mFile = nullptr;
    std::string mPath;
    uint64_t mSize = 0;
};

} // namespace Kiln
