#include "sun_vale/characters/SubjectImage.h"

#include "orvel/IStream.h"
#include "orvel/OStream.h"

namespace orvel::kiln_game::sun_vale {

void SubjectImage::write(orvel::io::OStream& stream) const
{
    // Changes tried on but not confirmed are saved as they were before.
    Selections saved = selections_;
    if (recording())
        for (const auto& [part, prior] : remembered_)
            if (auto it = saved.find(part); it != saved.end())
                it->second = prior;
    stream.write_raw32(std::int32_t{0});
    stream.write_raw32(static_cast<std::int32_t>(saved.size()));
    for (const auto& [part, selection] : saved) {
        stream.write_string(part);
        stream.write_raw32(std::int32_t{0});
        stream.write_raw32(selection.set);
        stream.write_raw32(static_cast<std::int32_t>(selection.colors.size()));
        for (const SubjectColor& color : selection.colors)
            color.write(stream);
    }
}

void SubjectImage::read(orvel::io::IStream& stream)
{
    std::int32_t version = 0;
    stream.read_raw32(version);
    selections_.clear();
    // Entries and colours are added as they are read, so a damaged count
    // ends at the end of the stream instead of reserving room for it.
    const std::int32_t count = stream.read_count(false);
    for (std::int32_t i = 0; i < count && stream.good(); ++i) {
        std::string part;
        stream.read_string(part);
        std::int32_t entry_version = 0;
        stream.read_raw32(entry_version);
        PartSelection selection;
        stream.read_raw32(selection.set);
        const std::int32_t colors = stream.read_count(false);
        for (std::int32_t c = 0; c < colors && stream.good(); ++c) {
            SubjectColor color;
            color.read(stream);
            if (stream.good())
                selection.colors.push_back(color);
        }
        if (stream.good())
            selections_[part] = selection;
    }
}

} // namespace orvel::kiln_game::sun_vale
