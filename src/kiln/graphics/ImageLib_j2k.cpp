// JPEG 2000 pictures through the codec module "j2k-codec.dll", reached by
// name as the program has always reached it.

#include "kiln/graphics/ImageLib.h"

#include "kiln/base/PakFile.h"

#include "win/j2k_codec.h"
#include "win/library.h"

#include <cstdio>

namespace ImageLib {

namespace {

// Null means not loaded. ReadJ2KFile tests this before it resolves anything, and FreeJ2KCodec sets
// it back to null so that a later LoadJ2KCodec loads the module again.
HMODULE j2k_codec = nullptr;

struct PakCloser
{
    void operator()(Kiln::PakFileHandle* file) const { Kiln::pak_file_close(file); }
};

template <class F> F resolve(const char* name)
{
    return reinterpret_cast<F>(GetProcAddress(j2k_codec, name));
}

} // namespace

// With an element size of 1, count is in bytes. The file argument is the pointer that ReadJ2KFile
// gave to open_custom.
int J2KRead(void* buffer, int count, void* file)
{
    return Kiln::pak_file_read(buffer, 1, count, static_cast<Kiln::PakFileHandle*>(file));
}

int J2KSeek(void* file, int offset)
{
    return Kiln::pak_file_seek(static_cast<Kiln::PakFileHandle*>(file), offset, SEEK_SET);
}

void LoadJ2KCodec()
{
    if (!j2k_codec)
        j2k_codec = LoadLibraryA("j2k-codec.dll");
}

void FreeJ2KCodec()
{
    if (j2k_codec) {
        FreeLibrary(j2k_codec);
        j2k_codec = nullptr;
    }
}

ImagePtr ReadJ2KFile(const std::string& path)
{
    ClearLastError();
    if (!j2k_codec)
        return Fail(path, "the JPEG 2000 codec is not loaded");
    // Looked up on each call, so no function pointer outlives a FreeJ2KCodec.
    auto open_custom = resolve<J2K_OpenCustom_fn>("J2K_OpenCustom");
    auto get_info = resolve<J2K_GetInfo_fn>("J2K_GetInfo");
    auto decode = resolve<J2K_Decode_fn>("J2K_Decode");
    auto close = resolve<J2K_Close_fn>("J2K_Close");
    auto last_error = resolve<J2K_getLastError_fn>("J2K_getLastError");
    auto error_text = resolve<J2K_getErrorStr_fn>("J2K_getErrorStr");
    if (!open_custom || !get_info || !decode || !close || !last_error || !error_text)
        return Fail(path, "the JPEG 2000 codec lacks a function");

    // The codec reads through this file by way of the callbacks, so it must stay open until
    // close(handle) has run. Its destructor closes it on every return below.
    std::unique_ptr<Kiln::PakFileHandle, PakCloser> file(Kiln::pak_file_open(path.c_str(), "rb"));
    if (!file)
        return Fail(path, "cannot be opened");
    J2K_Handle handle = open_custom(J2KRead, J2KSeek, file.get());
    if (!handle)
        return Fail(path, error_text(last_error()));
    int width = 0, height = 0, components = 0;
    ImagePtr image;
    int result = get_info(handle, &width, &height, &components);
    if (result == J2K_SUCCESS) {
        // Checked from the header, before the codec decodes anything.
        if (const std::string refusal = SizeRefusal(width, height); !refusal.empty()) {
            close(handle);
            return Fail(path, "JPEG 2000 " + refusal + ", not accepted");
        }
        image = Image::Create(width, height);
        if (!image) {
            close(handle);
            return Fail(path, "JPEG 2000 size is not accepted");
        }
        // Four bytes per pixel without padding: a 100 by 50 picture gives a buffer of 20000 bytes
        // and a pitch of 400.
        result = decode(handle, reinterpret_cast<unsigned char*>(image->mBits.get()), width * height * 4,
                        "bpp=4,rl=0", width * 4);
    }
    // Reached after a failed get_info as well as after a decode. The codec handle is closed first,
    // and then result tells which error to report.
    close(handle);
    if (result != J2K_SUCCESS)
        return Fail(path, error_text(result));
    return image;
}

} // namespace ImageLib
