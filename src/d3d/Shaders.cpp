/*
 * Saves and loads the shader dictionary and sets up the processor's first state. A dictionary
 * writes its count and then each ShaderType key with its shared pair; reading rebuilds the map in
 * the same order, so the write and read of each type must change together. ShaderType's comparison
 * supplies the map order and therefore the order in the stream.
 */
#include "d3d/Shaders.h"

#include "orvel/Factory.h"
#include "orvel/IStream.h"
#include "orvel/OStream.h"
#include "orvel/SharedPtrIo.h"
#include "win/type_names.h"

#include <algorithm>

namespace orvel::g::d3d {

namespace {

const char* const pair_name = "class orvel::g::d3d::ShaderPair";
// ShaderPair alone gets a factory besides its type name; both use the same string, so they cannot
// drift apart.
orvel::Factory<ShaderPair> pair_factory(pair_name);
platform::TypeNameRegistration<ShaderPair> pair_type(pair_name);
platform::TypeNameRegistration<ShaderType> type_type("class orvel::g::d3d::ShaderType");
platform::TypeNameRegistration<ShadersDictionary> dictionary_type("class orvel::g::d3d::ShadersDictionary");

} // namespace

// A float4x4 takes four float4 registers, which fixes the spacing: world_view_proj at 0 fills 0 to
// 3, and inp_texture_transform at 56 fills 56 to 59. The 48 matrices of bones start at 64 and end
// at 64 + 48 * 4 - 1 = 255. The pvl and ppl rows overlap in number, for example both use 5, so a
// register number alone does not identify a row.
const ShaderParameter shader_parameters[20] = {
    {"light_ambient", "light_ambient", "float4", 4, false},
    {"pvl_pos", "pvl_position", "float4", 5, false},
    {"pvl_dir", "pvl_direction", "float4", 6, false},
    {"pvl_att", "pvl_attenuation", "float4", 7, false},
    {"pvl_diff", "pvl_diffuse", "float4", 8, false},
    {"pvl_spec", "pvl_specular", "float4", 9, false},
    {"pvl_spot", "pvl_spot", "float4", 10, false},
    {"ppl_pos", "ppl_position", "float4", 4, false},
    {"ppl_dir", "ppl_direction", "float4", 5, false},
    {"ppl_att", "ppl_attenuation", "float4", 6, false},
    {"ppl_diff", "ppl_diffuse", "float4", 7, false},
    {"ppl_spec", "ppl_specular", "float4", 8, false},
    {"ppl_spot", "ppl_spot", "float4", 9, false},
    {"v_eye_direction", "v_eye_direction", "float4", 54, false},
    {"p_eye_direction", "p_eye_direction", "float4", 17, false},
    {"v_eye_position", "v_eye_position", "float4", 55, false},
    {"p_eye_position", "p_eye_position", "float4", 18, false},
    {"world_view_projection", "world_view_proj", "float4x4", 0, false},
    {"inp_texture_transform", "inp_texture_transform", "float4x4", 56, false},
    {"bones", "bones[48]", "float4x4", 64, true},
};

void ShaderType::write(orvel::io::OStream& stream) const
{
    stream.write_raw8(uint8_t(0));
    for (uint32_t v : single)
        stream.write_raw32(v);
    for (uint32_t v : row8)
        stream.write_raw32(v);
    for (uint32_t v : row2)
        stream.write_raw32(v);
}

void ShaderType::read(orvel::io::IStream& stream)
{
    uint8_t version = 0;
    stream.read_raw8(version);
    for (uint32_t& v : single)
        if (stream.good())
            stream.read_raw32(v);
    for (uint32_t& v : row8)
        stream.read_raw32(v);
    for (uint32_t& v : row2)
        stream.read_raw32(v);
}

bool ShaderType::operator<(const ShaderType& other) const
{
    // The three arrays are laid end to end, single at 0 to 4, row8 at 5 to 12 and row2 at 13 to
    // 14, so an earlier array outweighs a later one. This is the order in which write emits them.
    // A field added to the type must be included here, or keys differing only in it would count as
    // the same map entry.
    uint32_t a[15], b[15];
    std::copy(std::begin(single), std::end(single), a);
    std::copy(std::begin(row8), std::end(row8), a + 5);
    std::copy(std::begin(row2), std::end(row2), a + 13);
    std::copy(std::begin(other.single), std::end(other.single), b);
    std::copy(std::begin(other.row8), std::end(other.row8), b + 5);
    std::copy(std::begin(other.row2), std::end(other.row2), b + 13);
    return std::lexicographical_compare(a, a + 15, b, b + 15);
}

bool ShaderType::operator==(const ShaderType& other) const
{
    return !(*this < other) && !(other < *this);
}

void ShaderPair::write(orvel::io::OStream& stream) const
{
    // A pair carries no data beyond this 32-bit version, which read passes to read_version with 0
    // as the expected number.
    stream.write_raw32(int32_t{0});
}

void ShaderPair::read(orvel::io::IStream& stream)
{
    orvel::io::read_version(stream, "ShaderPair", 0);
}

void ShadersDictionary::write(orvel::io::OStream& stream) const
{
    stream.write_raw8(uint8_t(0));
    stream.write_raw32(uint32_t(entries.size()));
    if (!stream.good())
        return;
    for (const auto& [type, pair] : entries) {
        type.write(stream);
        orvel::io::write_shared_ptr(stream, pair);
        if (!stream.good())
            return;
    }
}

void ShadersDictionary::read(orvel::io::IStream& stream)
{
    entries.clear();
    uint8_t version = 0;
    stream.read_raw8(version);
    uint32_t count = 0;
    stream.read_raw32(count);
    if (!stream.good())
        return;
    // The count comes from the input: entries are added one by one as they
    // are read, so a huge count costs nothing before the stream runs dry.
    ShaderType type;
    boost::shared_ptr<ShaderPair> pair;
    for (uint32_t i = 0; i < count; ++i) {
        type.read(stream);
        if (!stream.good())
            return;
        orvel::io::read_shared_ptr(stream, pair);
        if (!stream.good())
            return;
        // Reached only when both key and pair were read in full, so a broken entry is not stored.
        // If a key occurs twice, the later pair replaces the earlier.
        entries[type] = pair;
    }
}

ShadersProcessor::ShadersProcessor(Device* device_) : device(device_)
{
    // The state keeps the address of this processor, so a copied or moved processor would hold a
    // state that still points to the old one.
    states.emplace_back(device_, this);
}

} // namespace orvel::g::d3d
