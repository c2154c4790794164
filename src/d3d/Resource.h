#pragma once
// Objects the device layer makes on the Direct3D device. Each registers with
// its device for its whole life; on a lost device the device asks every one
// to release what a reset destroys, and each re-creates that lazily when it
// is next used (restore).

#include "d3d9.h"

namespace orvel::g::d3d {

class Device;

class Resource
{
public:
    explicit Resource(Device* device);
    virtual ~Resource();
    Resource(const Resource&) = delete;
    Resource& operator=(const Resource&) = delete;

    // Creates the Direct3D object when it is missing.
    virtual void restore() {}
    // Releases what a device reset destroys.
    virtual void release() {}
    virtual void on_device_attached() {}
    virtual void reserved() {}

    Device* device() const { return device_; }

protected:
    void set_device(Device* device);

    Device* device_ = nullptr;
};

// A resource holding one Direct3D object (one reference owned).
class ResourceD3D : public Resource
{
public:
    using Resource::Resource;
    ~ResourceD3D() override;

    IUnknown* object() const { return object_; }

protected:
    void release_object();

    IUnknown* object_ = nullptr;
};

class BaseTexture : public ResourceD3D
{
public:
    using ResourceD3D::ResourceD3D;

    virtual void set_to_stage(DWORD stage) = 0;
    // Bytes of video memory held.
    virtual uint64_t memory_size() { return 0; }
};

} // namespace orvel::g::d3d
