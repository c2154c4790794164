#pragma once
// A scene object of an animation: placement, material, mesh or morphing mesh,
// visibility, name and the kind of geometry it draws (0 mesh, 1 morph,
// 2 sprite, 3 nothing), plus controllers of its own.

#include "a3d/controllers/ControlledObj.h"
#include "a3d/Material.h"
#include "a3d/Mesh.h"
#include "a3d/MeshMorph.h"
#include "a3d/controllers/TransformationController.h"

#include <string>

namespace orvel::kiln::a3d {

class AnimationBytes;

class Object : public g::ControlledObj
{
public:
    g::TransformationController& transformation() { return transformation_; }
    const g::TransformationController& transformation() const { return transformation_; }
    Material& material() { return material_; }
    const Material& material() const { return material_; }
    Mesh& mesh() { return mesh_; }
    const Mesh& mesh() const { return mesh_; }
    MeshMorph& morph() { return morph_; }
    const MeshMorph& morph() const { return morph_; }
    std::int32_t kind() const { return kind_; }
    void set_kind(std::int32_t k) { kind_ = k; }
    const std::string& name() const { return name_; }
    void set_name(const std::string& n) { name_ = n; }
    const std::string& placement_name() const { return placement_name_; }
    void set_placement_name(const std::string& n) { placement_name_ = n; }
    std::int32_t depth_offset() const { return depth_offset_; }
    void set_depth_offset(std::int32_t d) { depth_offset_ = d; }
    int memory_size() const;

    float visibility = 1.0f;

private:
    friend void read_object(io::IStream&, Object&);
    friend void read_new_object(io::IStream&, Object&);
    friend void read_new_object(io::IStream&, Object&, AnimationBytes&);
    friend void write_object(io::OStream&, const Object&);

    g::TransformationController transformation_;
    Material material_;
    Mesh mesh_;
    MeshMorph morph_;
    std::int32_t depth_offset_ = 0;
    std::string placement_name_;
    std::string name_;
    std::int32_t kind_ = 3;
};

void read_object(io::IStream& stream, Object& object);
// read_object for an object just constructed, which needs no clearing first.
void read_new_object(io::IStream& stream, Object& object);
// read_new_object for a stream whose buffer is `bytes`: the parts of a record
// in the newest layout are taken straight from memory, the others read by
// the stream, with the same object, stream position and failure as
// read_new_object. A stream over another buffer, or over a registry of
// another kind than the engine's own (whose null references may read
// otherwise), is read by read_new_object alone.
void read_new_object(io::IStream& stream, Object& object, AnimationBytes& bytes);
// Writes the newest object record (version 7).
void write_object(io::OStream& stream, const Object& object);

// Turns an object of an older record into a sprite whose frames come from
// the keys of `old`, its former discrete placement.
void convert_to_sprite(Object& object, const g::DiscreteTransformationController& old);

} // namespace orvel::kiln::a3d
