#pragma once
// Small helpers the task kinds share: the language texts of the skin, the
// ";" lists of their parameters, the building names the scene description
// assigns to task words, and the empty block that kinds without saved
// fields of their own put before the base block.
#include "orvel/TextParams.h"

#include <set>
#include <string>
#include <vector>

namespace orvel::io {
class IStream;
class OStream;
} // namespace orvel::io

namespace orvel::kiln_game::sun_vale {

// The language text at the path. Without a language skin, as for a path the
// texts lack, the path itself.
std::wstring task_text(const std::string& path);
std::wstring task_formatted_text(const std::string& path, const orvel::TextParams& params);
bool task_text_exists(const std::string& path);

// The ";" list as trimmed names, in list order.
std::vector<std::string> split_names(const std::string& text);
std::set<std::string> split_name_set(const std::string& text);
// The texts at prefix + name of the names, joined by ", ".
std::wstring joined_texts(const std::string& prefix, const std::vector<std::string>& names);

// The building the scene description names for a task word below
// "root/scenes/main/scene_object_names", in the manager of the scene.
std::string scene_object_name(const std::string& scene, const std::string& key, const std::string& fallback);

// A kind's own block when it saves nothing: its version 0 (read and not
// examined).
void write_empty_kind_block(orvel::io::OStream& stream);
void read_empty_kind_block(orvel::io::IStream& stream);

} // namespace orvel::kiln_game::sun_vale
