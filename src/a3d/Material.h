#pragma once
// The material of a scene object: diffuse colour, alpha, draw mode, culling
// switch and two texture maps (the second one an alpha source).

#include "a3d/controllers/ControlledObj.h"
#include "a3d/Map.h"
#include "a3d/RgbaF.h"
#include "kiln/graphics/Color.h"

namespace orvel::kiln::a3d {

class Material : public g::ControlledObj
{
public:
    Material();
    Material(const Material&) = default;
    Material& operator=(const Material&) = default;

    void write(io::OStream& s) const override;
    void read(io::IStream& s) override;
    // read from memory, for a record of version 6 or later whose material
    // and maps have no controllers and whose maps no frames: true when
    // taken; false, with the cursor and the material unchanged, otherwise.
    bool take_plain(RecordCursor& c);
    // Runs its own controllers, then both maps'.
    void update(float time) override;

    void set_alpha(float a) { alpha_ = a; }
    float alpha() const { return alpha_; }
    void set_diffuse_color(RgbaF c);
    Kiln::Color diffuse_color() const { return diffuse_color_; }
    void set_two_sided(bool on) { two_sided_ = on; }
    bool two_sided() const { return two_sided_; }
    void set_draw_mode(std::int32_t mode) { draw_mode_ = mode; }
    std::int32_t draw_mode() const { return draw_mode_; }
    Map& map() { return map_; }
    const Map& map() const { return map_; }
    Map& alpha_map() { return alpha_map_; }
    const Map& alpha_map() const { return alpha_map_; }

    void load_textures(AnimationLoaderBase& loader, const std::string& folder, int texture_mode);
    void load_textures(TextureLookup& lookup);
    // Only the first map takes part; false when it has frames.
    bool set_texture(const std::string& name, const boost::shared_ptr<Kiln::Image>& image);
    int memory_size() const;

private:
    float alpha_ = 1.0f;
    Kiln::Color diffuse_color_{0, 0, 0, 255};
    bool two_sided_ = false;
    std::int32_t draw_mode_ = 0;
    Map map_;
    Map alpha_map_;
};

// Reads a material record into `material`.
void read_material(io::IStream& stream, Material& material);

} // namespace orvel::kiln::a3d
