// Reads an arbitrary byte string as the saved block of the tasks object, the
// tutorial or the quests (the first byte chooses which): activations, task
// references, trophies with their texts, flags and name sets. Any outcome
// but an orvel::Exception (a crash, a leak, a hang, a huge allocation from a
// stored count) is a fault.

#include "orvel/Exception.h"
#include "orvel/IStream.h"
#include "sun_vale/tasks/QuestsSceneObject.h"
#include "sun_vale/tasks/TasksSceneObject.h"
#include "sun_vale/tasks/TutorialSceneObject.h"

#include <cstdint>
#include <sstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    std::stringbuf buffer(std::string(reinterpret_cast<const char*>(data) + 1, size - 1));
    try {
        orvel::io::IStream in(&buffer);
        in.set_exceptions(5);
        switch (data[0] % 3) {
        case 0: {
            orvel::kiln_game::sun_vale::TasksSceneObject tasks;
            tasks.read(in);
            (void)tasks.current_task_set();
            break;
        }
        case 1: {
            orvel::kiln_game::sun_vale::TutorialSceneObject tutorial;
            tutorial.read(in);
            (void)tutorial.is_finished();
            break;
        }
        default: {
            orvel::kiln_game::sun_vale::QuestsSceneObject quests;
            quests.read(in);
            break;
        }
        }
    } catch (const orvel::Exception&) {
    }
    return 0;
}
