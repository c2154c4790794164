#pragma once
// What a memory image needs of the application it is registered with: the
// set of all memory images (walked by the application-wide palettise, free
// and release passes) and the dropping of an image's device textures. The
// application object implements it and installs itself as the process-wide
// registry; tests install a fake. With none installed images register
// nowhere.

namespace Kiln {

class MemoryImage;

class MemoryImageRegistry
{
public:
    virtual ~MemoryImageRegistry() = default;
    virtual void AddMemoryImage(MemoryImage* image) = 0;
    // Also drops the image's device textures.
    virtual void RemoveMemoryImage(MemoryImage* image) = 0;
    virtual void RemoveImageTextures(MemoryImage* image) = 0;

    static MemoryImageRegistry* Get();
    static void Install(MemoryImageRegistry* registry);
};

} // namespace Kiln
