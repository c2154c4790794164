#pragma once
// The task factory: a task set lists its tasks by name ("money",
// "money_2", "buy_clothing3" ...), each name a kind word optionally
// followed by a number with or without "_" before it. create_task makes
// the task of the name's kind, named as listed, not yet in a scene.
#include <boost/shared_ptr.hpp>

#include <string>
#include <vector>

namespace orvel::kiln_game::sun_vale {

class BaseTaskSceneObject;

// The 43 kind words in the order the property editor offers them.
const std::vector<std::string>& task_kind_words();
// The same as one ";" list.
const std::string& task_kind_list();

// The task of the name's kind, made with (set name, name); empty for a name
// of no kind (compared exactly: another case, "money_" or "123" match
// nothing).
boost::shared_ptr<BaseTaskSceneObject> create_task(const std::string& task_name,
                                                   const std::string& task_set_name);

} // namespace orvel::kiln_game::sun_vale
