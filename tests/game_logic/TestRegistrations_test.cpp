// Stored names and factories of the test classes, so scenes holding them can
// be written to and read from object streams.

#include "LogicTestObjects.h"

#include "orvel/Factory.h"
#include "win/type_names.h"

namespace {

platform::TypeNameRegistration<logic_test::RecordingObject> recording_name("class logic_test::RecordingObject");
orvel::Factory<logic_test::RecordingObject> recording_factory("class logic_test::RecordingObject");
platform::TypeNameRegistration<logic_test::RecordingScene> scene_name("class logic_test::RecordingScene");
orvel::Factory<logic_test::RecordingScene> scene_factory("class logic_test::RecordingScene");

} // namespace
