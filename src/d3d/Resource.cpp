/*
 * Keeps the link between a resource and its device: set_device releases and unregisters from the
 * old device before registering with the new one, and destruction unregisters too.
 */
#include "d3d/Resource.h"

#include "d3d/Device.h"

namespace orvel::g::d3d {

Resource::Resource(Device* device)
{
    // During construction on_device_attached resolves to the base version, so an override in a
    // derived class is not reached from here.
    set_device(device);
}

Resource::~Resource()
{
    if (device_)
        device_->remove_resource(this);
}

void Resource::set_device(Device* device)
{
    if (device == device_)
        return;
    if (device_) {
        release();
        device_->remove_resource(this);
    }
    device_ = device;
    if (device_) {
        device_->add_resource(this);
        on_device_attached();
    }
}

ResourceD3D::~ResourceD3D()
{
    release_object();
}

void ResourceD3D::release_object()
{
    if (object_) {
        object_->Release();
        object_ = nullptr;
    }
}

} // namespace orvel::g::d3d
