#include "sun_vale/tasks/Trophies.h"

#include "orvel/IStream.h"
#include "orvel/OStream.h"
#include "sun_vale/catalogues/CatalogueIo.h"

namespace orvel::kiln_game::sun_vale {

namespace {

// A trophy takes at least its leading word, the name's length, the place
// and the text count; a text at least its length word.
constexpr std::int32_t trophy_min_bytes = 16;
constexpr std::int32_t trophy_text_min_bytes = 4;

} // namespace

void write_trophy(orvel::io::OStream& stream, const Trophies::Trophy& trophy)
{
    stream.write_raw32(std::int32_t{0});
    stream.write_string(trophy.task_set);
    stream.write_raw32(trophy.place);
    stream.write_raw32(static_cast<std::int32_t>(trophy.task_texts.size()));
    for (const std::wstring& text : trophy.task_texts)
        stream.write_wstring(text);
}

void write_trophies(orvel::io::OStream& stream, const std::vector<Trophies::Trophy>& trophies)
{
    stream.write_raw32(std::int32_t{0});
    stream.write_raw32(static_cast<std::int32_t>(trophies.size()));
    for (const Trophies::Trophy& trophy : trophies) {
        if (!stream.good())
            return;
        write_trophy(stream, trophy);
    }
}

void read_trophies(orvel::io::IStream& stream, std::vector<Trophies::Trophy>& trophies)
{
    trophies.clear();
    const std::int32_t count = read_bounded_list_count(stream, trophy_min_bytes);
    for (std::int32_t i = 0; i < count && stream.good(); ++i) {
        std::int32_t reserved = 0;
        Trophies::Trophy trophy;
        stream.read_raw32(reserved);
        stream.read_string(trophy.task_set);
        stream.read_raw32(trophy.place);
        // The screens show place + 1: a place that no ranking gives (below
        // -1, or one that would overflow) reads as not ranked.
        if (trophy.place < -1 || trophy.place > max_trophy_place)
            trophy.place = -1;
        const std::int32_t texts = read_bounded_list_count(stream, trophy_text_min_bytes);
        for (std::int32_t t = 0; t < texts && stream.good(); ++t) {
            std::wstring text;
            stream.read_wstring(text);
            if (stream.good())
                trophy.task_texts.push_back(std::move(text));
        }
        if (stream.good())
            trophies.push_back(std::move(trophy));
    }
}

const Trophies::Trophy* find_trophy(const std::vector<Trophies::Trophy>& trophies, const std::string& name)
{
    for (const Trophies::Trophy& trophy : trophies)
        if (trophy.task_set == name)
            return &trophy;
    return nullptr;
}

} // namespace orvel::kiln_game::sun_vale
