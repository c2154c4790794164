// Reads an arbitrary byte string as a saved task of any kind (the stream
// header followed by the task's shared reference, as the tasks object's
// list holds it): the kind's own block, the base block and the kinds'
// progress (counts, found items). Any outcome but an orvel::Exception (a
// crash, a leak, a hang, a huge allocation from a stored count) is a fault.

#include "orvel/Exception.h"
#include "orvel/IStream.h"
#include "orvel/SharedPtrIo.h"
#include "sun_vale/tasks/BaseTaskSceneObject.h"
#include "sun_vale/tasks/TaskFactory.h"

#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <sstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::stringbuf buffer(std::string(reinterpret_cast<const char*>(data), size));
    try {
        orvel::io::IStream in(&buffer);
        in.set_exceptions(5);
        in.read_header();
        boost::shared_ptr<orvel::kiln_game::sun_vale::BaseTaskSceneObject> task;
        orvel::io::read_shared_ptr(in, task);
        if (task)
            (void)task->is_complete();
    } catch (const orvel::Exception&) {
    }
    // Naming the factory links every kind's class, and with it its factory.
    return orvel::kiln_game::sun_vale::create_task("", "") ? 1 : 0;
}
