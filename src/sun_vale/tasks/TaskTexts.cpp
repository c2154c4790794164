/*
 * Shared text and list helpers for the task kinds; the text functions ask the skin singleton on
 * each call and fall back to the path while there is no skin.
 */
#include "sun_vale/tasks/TaskTexts.h"

#include "orvel/IStream.h"
#include "orvel/ListText.h"
#include "orvel/OStream.h"
#include "orvel_kiln_gui/skin/Skin.h"
#include "properties/KilnPropertyHolder.h"

namespace orvel::kiln_game::sun_vale {

namespace {

std::wstring widened(const std::string& text)
{
    return std::wstring(text.begin(), text.end());
}

} // namespace

std::wstring task_text(const std::string& path)
{
    const orvel::kiln::Skin* skin = orvel::kiln::Skin::instance();
    return skin ? skin->text(path) : widened(path);
}

std::wstring task_formatted_text(const std::string& path, const orvel::TextParams& params)
{
    if (const orvel::kiln::Skin* skin = orvel::kiln::Skin::instance())
        return skin->formatted_text(path, params);
    std::wstring text = widened(path);
    // The parameters are applied to the bare path too, so any placeholders it holds are still
    // filled in.
    params.apply(text);
    return text;
}

bool task_text_exists(const std::string& path)
{
    const orvel::kiln::Skin* skin = orvel::kiln::Skin::instance();
    return skin && skin->text_exists(path);
}

std::vector<std::string> split_names(const std::string& text)
{
    std::vector<std::string> names;
    orvel::split_list(names, text);
    return names;
}

std::set<std::string> split_name_set(const std::string& text)
{
    const std::vector<std::string> names = split_names(text);
    // The set drops duplicates and sorts the names, so list order is lost.
    return std::set<std::string>(names.begin(), names.end());
}

std::wstring joined_texts(const std::string& prefix, const std::vector<std::string>& names)
{
    std::wstring joined;
    for (const std::string& name : names) {
        // The address test recognises the first name even when its text was empty: texts "" and
        // "B" give ", B", so each name keeps its place.
        if (!joined.empty() || &name != &names.front())
            joined += L", ";
        joined += task_text(prefix + name);
    }
    return joined;
}

std::string scene_object_name(const std::string& scene, const std::string& key, const std::string& fallback)
{
    orvel::kiln::KilnPropertyHolder names("root/scenes/main/scene_object_names", scene);
    return names.value(key, fallback);
}

void write_empty_kind_block(orvel::io::OStream& stream)
{
    stream.write_raw32(std::int32_t{0});
}

void read_empty_kind_block(orvel::io::IStream& stream)
{
    // The value is dropped, but its four bytes must be consumed so that the base block is read
    // from its true start.
    std::int32_t version = 0;
    stream.read_raw32(version);
}

} // namespace orvel::kiln_game::sun_vale
