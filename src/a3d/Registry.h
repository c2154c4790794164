#pragma once
// The stored type names of the animation classes and the factories that
// create and copy them while ".a3d" streams are read. The names keep the
// Windows compiler's spelling; alternative spellings of older and 64-bit
// files create the same classes.

#include "a3d/Camera.h"
#include "a3d/Fog.h"
#include "a3d/controllers/LinearController.h"
#include "a3d/Material.h"
#include "a3d/MeshMorph.h"

#include <string>
#include <vector>

namespace orvel::kiln::a3d {

using MaterialColorController = g::MethodLinearController<Material, RgbaF, &Material::set_diffuse_color>;
using FogColorController =
    g::MethodLinearController<Fog, RgbaF, static_cast<void (Fog::*)(RgbaF)>(&Fog::set_color)>;
using MorphTimeController = g::MethodLinearController<MeshMorph, float, &MeshMorph::set_morph_time>;
using MaterialAlphaController = g::MethodLinearController<Material, float, &Material::set_alpha>;
using FogDensityController = g::MethodLinearController<Fog, float, &Fog::set_density>;
using CameraFovController = g::MethodLinearController<Camera, float, &Camera::set_fov>;

// Every registered name in registration order (39 names).
const std::vector<std::string>& registered_animation_names();

// Makes sure the registrations of this library are linked into a program.
void link_animation_registry();

} // namespace orvel::kiln::a3d
