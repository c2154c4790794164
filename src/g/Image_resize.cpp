#include "g/Format.h"
#include "g/Image.h"
#include "g/ImageRow.h"
#include "g/Resample.h"

#include "orvel/Exception.h"

#include <string>

namespace orvel::g {

namespace {

// Makes `target` a copy of `source`, key pixels included: it is filled with the key and takes the
// key before the keyed copy leaves the key pixels out.
// Index images cannot be filled: theirs is copied with the key switched off, which gives the same
// indices.
void copy_whole(Image& target, Image& source)
{
    target.recreate(source.width, source.height, source.format);
    bool fillable =
        !source.format.palette && source.format.code >= code_rgb888 && source.format.code <= code_rgba4444;
    int32_t keyed = source.key_enabled;
    if (keyed) {
        if (fillable)
            target.fill(source.key);
        target.set_color_key(source.key);
    }
    if (keyed && !fillable) {
        source.key_enabled = 0;
        try {
            target.copy(0, 0, source);
        } catch (...) {
            source.key_enabled = keyed;
            throw;
        }
        source.key_enabled = keyed;
        return;
    }
    target.copy(0, 0, source);
}

void check_size(const char* what, int32_t width, int32_t height)
{
    if (width < 1 || height < 1 || width > 32767 || height > 32767)
        throw orvel::Exception(("resize: " + std::string(what) + " size " + std::to_string(width) + "x" +
                                std::to_string(height) + " outside 1 to 32767")
                                   .c_str());
}

} // namespace

void Image::resize(Image& source, int32_t width_, int32_t height_, uint32_t mode)
{
    // The steps divide by the destination size and form size x 65536 in 32 bits.
    check_size("destination", width_, height_);
    check_size("source", source.width, source.height);
    if (source.width == width_ && source.height == height_) {
        if (&source != this)
            copy_whole(*this, source);
        return;
    }
    std::unique_ptr<ImageRow> temporary;
    Image* read = &source;
    if (&source == this) {
        temporary = std::make_unique<ImageRow>();
        copy_whole(*temporary, source);
        read = temporary.get();
    }
    recreate(width_, height_, source.format);
    Lock dst(*this, lock_rewrite);
    Lock src(*read, lock_read);
    if (read->key_enabled)
        resample_keyed(width_, height_, mode, dst, src, read->key, format, *read);
    else
        resample(width_, height_, mode, dst, src, read->key, format, *read);
}

} // namespace orvel::g
