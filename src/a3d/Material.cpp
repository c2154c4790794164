/*
 * Reads and writes material records, and passes updates and texture loading on to the two maps.
 * read accepts old and new versions from a stream; before version 6 the material itself held the
 * texture name, frame names and texture controllers, and read moves these into the first map.
 * take_plain is the short way from memory for newer records without controllers or frames, and its
 * caller needs another way to read the record when it answers false.
 */
#include "a3d/Material.h"

#include "a3d/RecordCursor.h"
#include "a3d/controllers/TextureControllers.h"
#include "orvel/IStream.h"
#include "orvel/OStream.h"
#include "orvel/StreamContainers.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <vector>

namespace orvel::kiln::a3d {

namespace {

int channel(float x)
{
    // Rounds to the nearest step: 0.5 gives trunc(128.0) = 128.
    return static_cast<int>(std::trunc(x * 255.0f + 0.5f));
}

bool same_text(const std::string& a, const std::string& b)
{
    // The sizes are compared first because std::equal reads as many characters from b as a has.
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(),
                      [](unsigned char x, unsigned char y) { return std::tolower(x) == std::tolower(y); });
}

} // namespace

Material::Material()
{
    // Set before any loading, so that a video opened for this map is opened as an alpha source.
    alpha_map_.set_alpha_source(true);
}

void Material::set_diffuse_color(RgbaF c)
{
    diffuse_color_ = Kiln::Color(channel(c.r), channel(c.g), channel(c.b), 255);
}

void Material::update(float time)
{
    update_controllers(time, this);
    map_.update(time);
    alpha_map_.update(time);
}

void Material::write(io::OStream& s) const
{
    s.write_raw32(std::int32_t{6});
    s.write_float(alpha_);
    s.write_raw32(draw_mode_);
    write_controllers(s);
    // Alpha comes first, then red, green and blue, each as a full 32-bit integer; read depends on
    // this order.
    s.write_raw32(diffuse_color_.mAlpha);
    s.write_raw32(diffuse_color_.mRed);
    s.write_raw32(diffuse_color_.mGreen);
    s.write_raw32(diffuse_color_.mBlue);
    s.write_bool(two_sided_);
    map_.write(s);
    alpha_map_.write(s);
}

void Material::read(io::IStream& s)
{
    const std::int32_t version = s.read_int();
    // Older records begin with the texture name, which now lives in the map's own record.
    if (version < 6) {
        std::string name;
        s.read_string(name);
        map_.set_texture_name(name);
    }
    s.read_float(alpha_);
    draw_mode_ = version >= 1 ? s.read_int() : 0;
    // Versions 1 and 2 have modes outside 0 to 2 reset to 0; from version 3 on the stored value is
    // kept as it is.
    if (version < 3 && (draw_mode_ < 0 || draw_mode_ > 2))
        draw_mode_ = 0;
    // Only these versions list frame names here, between the draw mode and the controllers.
    if (version >= 2 && version <= 5) {
        std::vector<std::string> names;
        io::read_strings(s, names);
        map_.clear_frames();
        for (const std::string& n : names)
            map_.add_frame(n);
    }
    read_controllers(s);
    if (version < 4) {
        diffuse_color_ = Kiln::Color(255, 255, 255, 255);
    } else {
        // The stored alpha is read only to step over it; the colour keeps the alpha this object
        // already had.
        s.read_int();
        std::int32_t r = diffuse_color_.mRed, g = diffuse_color_.mGreen, b = diffuse_color_.mBlue;
        s.read_raw32(r);
        s.read_raw32(g);
        s.read_raw32(b);
        diffuse_color_ = Kiln::Color(r, g, b, diffuse_color_.mAlpha);
    }
    if (version < 5)
        two_sided_ = true;
    else
        s.read_bool(two_sided_);
    if (version < 6) {
        // Older records keep the texture controllers in the material's own list.
        for (auto it = controllers.begin(); it != controllers.end();) {
            g::Controller* c = it->get();
            if (dynamic_cast<TextureTransformationController*>(c) ||
                dynamic_cast<TextureAnimationController*>(c) ||
                dynamic_cast<DiscreteTextureTransformationController*>(c)) {
                // Handed to the map before the erase, which destroys the list's own entry. The
                // erase returns the next position, so the loop advances only in the other branch.
                map_.add_controller(*it);
                it = controllers.erase(it);
            } else {
                ++it;
            }
        }
        // No map records follow in these versions, so the alpha map stays as it was.
        return;
    }
    map_.read(s);
    alpha_map_.read(s);
}

bool Material::take_plain(RecordCursor& c)
{
    // Everything is parsed into locals through a copied cursor, and members change only after both
    // maps have fitted. That is what leaves the material and c untouched on false.
    RecordCursor t = c;
    std::int32_t version = 0, draw_mode = 0, unused = 0, r = 0, g = 0, b = 0;
    std::uint32_t controllers = 0;
    float alpha = 0;
    bool two_sided = false;
    Map::PlainRecord map, alpha_map;
    if (!t.take(version) || version < 6 || !t.take(alpha) || !t.take(draw_mode) || !t.take(controllers) ||
        controllers != 0 || !t.take(unused) || !t.take(r) || !t.take(g) || !t.take(b) ||
        !t.take_bool(two_sided) || !map.take(t) || !alpha_map.take(t))
        return false;
    alpha_ = alpha;
    draw_mode_ = draw_mode;
    // As in read, the stored alpha, taken into unused, is ignored and the present one kept.
    diffuse_color_ = Kiln::Color(r, g, b, diffuse_color_.mAlpha);
    two_sided_ = two_sided;
    map_.assign(map);
    alpha_map_.assign(alpha_map);
    c = t;
    return true;
}

void read_material(io::IStream& stream, Material& material)
{
    material.read(stream);
}

void Material::load_textures(AnimationLoaderBase& loader, const std::string& folder, int texture_mode)
{
    // Each map builds its own TextureLookup on this path; the other overload shares one between
    // both.
    map_.load_textures(loader, folder, texture_mode);
    alpha_map_.load_textures(loader, folder, texture_mode);
}

void Material::load_textures(TextureLookup& lookup)
{
    map_.load_textures(lookup);
    alpha_map_.load_textures(lookup);
}

bool Material::set_texture(const std::string& name, const boost::shared_ptr<Kiln::Image>& image)
{
    if (!map_.frames().empty())
        return false;
    const std::string& own = map_.texture_name();
    const std::size_t dot = own.rfind('.');
    // The extension may be left out of the asked name but not added: a map named "face.png"
    // answers to "FACE.PNG" and "face", while one named "face" does not answer to "face.png".
    if (same_text(name, own) || (dot != std::string::npos && same_text(name, own.substr(0, dot)))) {
        map_.set_image(image);
        return true;
    }
    return false;
}

int Material::memory_size() const
{
    return static_cast<int>(sizeof(Material)) + map_.memory_size() + alpha_map_.memory_size();
}

} // namespace orvel::kiln::a3d
