/*
 * Carries one on/off flag through saves and copies of a scene object. The flag lives in Impl,
 * starts off, and is reached through the object that find gets from the scene; write and read must
 * keep the same field order, since the fields are told apart by position alone.
 */
#include "ash_hollow/home/AHHomeSceneObject.h"

#include "ash_hollow/scene/LayerNumbers.h"
#include "ash_hollow/scene/SceneObjectLookup.h"
#include "game/logic/GameClassFactories.h"
#include "orvel/IStream.h"
#include "orvel/OStream.h"
#include "orvel/Object.h"

namespace orvel::kiln_game::ash_hollow {

namespace {

const logic::GameClassRegistration<AHHomeSceneObject, 3>
    ah_home_scene_object_registration("class orvel::kiln_game::ash_hollow::AHHomeSceneObject");

} // namespace

struct AHHomeSceneObject::Impl
{
    bool customize_toggle = false;
};

AHHomeSceneObject::AHHomeSceneObject() : impl_(std::make_unique<Impl>()) {}

// Copies the value into a fresh Impl, so that later changes to either object's flag do not reach
// the other.
AHHomeSceneObject::AHHomeSceneObject(const AHHomeSceneObject& other)
    : SceneObject(other), impl_(std::make_unique<Impl>(*other.impl_))
{
}

AHHomeSceneObject::~AHHomeSceneObject() = default;

boost::shared_ptr<AHHomeSceneObject> AHHomeSceneObject::find(const logic::BaseScene* scene)
{
    return find_scene_object<AHHomeSceneObject>(scene);
}

bool AHHomeSceneObject::customize_toggle() const { return impl_->customize_toggle; }
void AHHomeSceneObject::set_customize_toggle(bool on) { impl_->customize_toggle = on; }

void AHHomeSceneObject::write(orvel::io::OStream& stream) const
{
    stream.write_raw32(io_version);
    stream.write_raw32(std::int32_t{0});
    stream.write_bool(impl_->customize_toggle);
}

void AHHomeSceneObject::read(orvel::io::IStream& stream)
{
    orvel::io::read_version(stream, "IO", io_version);
    std::int32_t base_version = 0;
    // Read only to move the stream on to the flag; the value itself is not used.
    stream.read_raw32(base_version);
    read_flag(stream, impl_->customize_toggle, "AHHomeSceneObject", "customize_toggle");
}

} // namespace orvel::kiln_game::ash_hollow
