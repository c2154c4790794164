/*
 * Fills, during static initialisation, the tables that tie C++ classes to the type names stored in
 * streams. One namespace-scope object runs the whole list from its constructor: each call of the
 * templates makes a factory under a name and appends the name to a list, and a primary call also
 * makes that name the one its class is written under. Several names may lead to one class, but a
 * class has a single name for writing. Code that runs before this object is built finds none of
 * these entries.
 */
#include "a3d/Registry.h"

#include "a3d/TextureAnimation.h"
#include "a3d/controllers/TextureControllers.h"
#include "a3d/controllers/VisibilityController.h"
#include "orvel/Factory.h"
#include "win/type_names.h"

#include <memory>

namespace orvel::kiln::a3d {

namespace {

using namespace orvel::g;
using V3 = math::Vector3<float>;
using Q = math::Quaternion<float>;

std::vector<std::string>& names()
{
    // A function-local static is built on first use, so the list exists even when the first caller
    // runs during static initialisation. A plain global would depend on where it stands among the
    // others.
    static std::vector<std::string> list;
    return list;
}

// Keeps the factories alive until exit (destroyed in reverse order).
std::vector<std::unique_ptr<AbstractFactory>>& factories()
{
    // The first call comes from the constructor of `registrations`, so this list is complete
    // before that object is and is destroyed after it.
    static std::vector<std::unique_ptr<AbstractFactory>> list;
    return list;
}

// Common path of both kinds of entry. `own_name` decides whether the class is also written under
// this name; reading by the name needs just the factory.
template <class T> void add(const char* name, bool own_name)
{
    // The factory comes first: if making it throws, the name is not listed as registered.
    factories().push_back(std::make_unique<Factory<T, 3>>(name));
    names().emplace_back(name);
    // The type name is looked up by typeid when a controller is written or cloned, so it has to be
    // a name that also has a factory. Were it set for alternatives too, one class would be given
    // several names for writing.
    if (own_name)
        platform::register_type_name(typeid(T), name);
}

// For the name a class is both read and written under. Use it once per class.
template <class T> void primary(const char* name)
{
    add<T>(name, true);
}
// For a further name that is accepted on reading. An object read under it is written back under
// the primary name, so saving a file again changes the spelling.
template <class T> void alternative(const char* name)
{
    add<T>(name, false);
}

// Exists for its constructor alone: building the one instance below performs the registrations.
struct Registrations
{
    // The order of the calls is the order that registered_animation_names() reports, so moving or
    // inserting an entry shifts the positions of those after it.
    Registrations()
    {
        // The names are literals and not taken from typeid(T).name(), whose text differs between
        // compilers. They are file format: renaming a C++ class must leave its string alone.
        primary<Material>("class orvel::kiln::a3d::Material");
        primary<LinearInterpolator<LinearKey<float>>>(
            "class orvel::g::LinearInterpolator<struct orvel::g::LinearKey<float> >");
        primary<MeshMorph>("class orvel::kiln::a3d::MeshMorph");
        primary<TextureTransformationController>("class orvel::kiln::a3d::TextureTransformationController");
        primary<TextureAnimationController>("class orvel::kiln::a3d::TextureAnimationController");
        primary<TextureSequence>("class orvel::kiln::a3d::TextureSequence");
        primary<TextureSwitcher>("class orvel::kiln::a3d::TextureSwitcher");
        // Adjacent literals are joined without a separator, so the blanks at the breaks count.
        // Here the pieces give "Vector3<float> > >", with the blank between closing brackets that
        // the stored names have.
        primary<LinearInterpolator<LinearKey<V3>>>(
            "class orvel::g::LinearInterpolator<struct orvel::g::LinearKey<class orvel::math::Vector3<float> "
            "> >");
        primary<LinearInterpolator<LinearKey<Q>>>(
            "class orvel::g::LinearInterpolator<struct orvel::g::LinearKey<class "
            "orvel::math::Quaternion<float> > >");
        primary<DiscreteTextureTransformationController>(
            "class orvel::kiln::a3d::DiscreteTextureTransformationController");
        primary<DiscreteInterpolator<DiscreteKey<V3>>>(
            "class orvel::g::DiscreteInterpolator<struct orvel::g::DiscreteKey<class "
            "orvel::math::Vector3<float> > >");
        primary<DiscreteInterpolator<DiscreteKey<Q>>>(
            "class orvel::g::DiscreteInterpolator<struct orvel::g::DiscreteKey<class "
            "orvel::math::Quaternion<float> > >");
        // LinearFloatKey and LinearKey<float> are separate key types, each with its own
        // interpolator entry; one cannot stand in for the other.
        primary<LinearInterpolator<LinearFloatKey>>(
            "class orvel::g::LinearInterpolator<struct orvel::g::LinearFloatKey>");
        primary<Map>("class orvel::kiln::a3d::Map");
        // The string key's name spells out std::basic_string with its traits and allocator,
        // because std::string is just an alias and does not appear in the type's name.
        primary<DiscreteInterpolator<DiscreteKey<std::string>>>(
            "class orvel::g::DiscreteInterpolator<struct orvel::g::DiscreteKey<class "
            "std::basic_string<char,struct "
            "std::char_traits<char>,class std::allocator<char> > > >");
        primary<Camera>("class orvel::kiln::a3d::Camera");
        primary<DiscreteInterpolator<DiscreteFloatKey>>(
            "class orvel::g::DiscreteInterpolator<struct orvel::g::DiscreteFloatKey>");
        primary<Fog>("class orvel::kiln::a3d::Fog");
        primary<MapVideoTextureController>("class orvel::kiln::a3d::MapVideoTextureController");
        // The name of a method controller contains the target class, the value type and the whole
        // signature of the setter. Changing the setter in C++ does not change this text, which
        // must go on matching stored files.
        primary<MaterialColorController>(
            "class orvel::g::MethodLinearController<class orvel::kiln::a3d::Material,struct "
            "orvel::kiln::a3d::RgbaF,{public: void __thiscall "
            "orvel::kiln::a3d::Material::set_diffuse_color(struct "
            "orvel::kiln::a3d::RgbaF),0}>");
        // Same class, with the colour type spelled in namespace orvel::g instead of
        // orvel::kiln::a3d.
        alternative<MaterialColorController>(
            "class orvel::g::MethodLinearController<class orvel::kiln::a3d::Material,struct "
            "orvel::g::RgbaF,{public: "
            "void __thiscall orvel::kiln::a3d::Material::set_diffuse_color(struct orvel::g::RgbaF),0}>");
        // The 64-bit spelling: __cdecl and a trailing __ptr64 take the place of __thiscall. The
        // method controllers below repeat this pattern.
        alternative<MaterialColorController>(
            "class orvel::g::MethodLinearController<class orvel::kiln::a3d::Material,struct "
            "orvel::kiln::a3d::RgbaF,{public: void __cdecl "
            "orvel::kiln::a3d::Material::set_diffuse_color(struct "
            "orvel::kiln::a3d::RgbaF) __ptr64,0}>");
        // RgbaF resolves to the struct of orvel::kiln::a3d, since the enclosing namespace is
        // searched before the names brought in from orvel::g. Both spellings therefore create the
        // same interpolator.
        primary<LinearInterpolator<LinearKey<RgbaF>>>(
            "class orvel::g::LinearInterpolator<struct orvel::g::LinearKey<struct orvel::kiln::a3d::RgbaF> "
            ">");
        alternative<LinearInterpolator<LinearKey<RgbaF>>>(
            "class orvel::g::LinearInterpolator<struct orvel::g::LinearKey<struct orvel::g::RgbaF> >");
        // Three names again, as for the material colour: the primary one, the orvel::g colour type
        // and the 64-bit form.
        primary<FogColorController>(
            "class orvel::g::MethodLinearController<class orvel::kiln::a3d::Fog,struct "
            "orvel::kiln::a3d::RgbaF,{public: "
            "void __thiscall orvel::kiln::a3d::Fog::set_color(struct orvel::kiln::a3d::RgbaF),0}>");
        alternative<FogColorController>(
            "class orvel::g::MethodLinearController<class orvel::kiln::a3d::Fog,struct "
            "orvel::g::RgbaF,{public: void "
            "__thiscall orvel::kiln::a3d::Fog::set_color(struct orvel::g::RgbaF),0}>");
        alternative<FogColorController>(
            "class orvel::g::MethodLinearController<class orvel::kiln::a3d::Fog,struct "
            "orvel::kiln::a3d::RgbaF,{public: "
            "void __cdecl orvel::kiln::a3d::Fog::set_color(struct orvel::kiln::a3d::RgbaF) __ptr64,0}>");
        primary<VisibilityController>("class orvel::kiln::a3d::VisibilityController");
        // The two visibility controllers differ between their names by namespace alone.
        alternative<VisibilityController>("class orvel::g::VisibilityController");
        primary<DiscreteVisibilityController>("class orvel::kiln::a3d::DiscreteVisibilityController");
        alternative<DiscreteVisibilityController>("class orvel::g::DiscreteVisibilityController");
        // Controllers of a float have no colour type in their name, so two spellings are enough:
        // __thiscall and the 64-bit one.
        primary<MorphTimeController>("class orvel::g::MethodLinearController<class "
                                     "orvel::kiln::a3d::MeshMorph,float,{public: void __thiscall "
                                     "orvel::kiln::a3d::MeshMorph::set_morph_time(float),0}>");
        alternative<MorphTimeController>("class orvel::g::MethodLinearController<class "
                                         "orvel::kiln::a3d::MeshMorph,float,{public: void __cdecl "
                                         "orvel::kiln::a3d::MeshMorph::set_morph_time(float) __ptr64,0}>");
        primary<MaterialAlphaController>("class orvel::g::MethodLinearController<class "
                                         "orvel::kiln::a3d::Material,float,{public: void __thiscall "
                                         "orvel::kiln::a3d::Material::set_alpha(float),0}>");
        alternative<MaterialAlphaController>("class orvel::g::MethodLinearController<class "
                                             "orvel::kiln::a3d::Material,float,{public: void __cdecl "
                                             "orvel::kiln::a3d::Material::set_alpha(float) __ptr64,0}>");
        primary<FogDensityController>("class orvel::g::MethodLinearController<class "
                                      "orvel::kiln::a3d::Fog,float,{public: void __thiscall "
                                      "orvel::kiln::a3d::Fog::set_density(float),0}>");
        alternative<FogDensityController>(
            "class orvel::g::MethodLinearController<class orvel::kiln::a3d::Fog,float,{public: void __cdecl "
            "orvel::kiln::a3d::Fog::set_density(float) __ptr64,0}>");
        primary<CameraFovController>("class orvel::g::MethodLinearController<class "
                                     "orvel::kiln::a3d::Camera,float,{public: void __thiscall "
                                     "orvel::kiln::a3d::Camera::set_fov(float),0}>");
        alternative<CameraFovController>("class orvel::g::MethodLinearController<class "
                                         "orvel::kiln::a3d::Camera,float,{public: void __cdecl "
                                         "orvel::kiln::a3d::Camera::set_fov(float) __ptr64,0}>");

        // Stored names of classes written but never created by name.
        platform::register_type_name(typeid(Controller), "class orvel::g::Controller");
        // TextureAnimation has pure virtual methods, so it cannot be created and gets a name
        // without a factory.
        platform::register_type_name(typeid(TextureAnimation), "class orvel::kiln::a3d::TextureAnimation");
        // These calls add neither a factory nor an entry to names(), so they are not part of
        // registered_animation_names(). Cloning by such a name works only if a factory is
        // registered for it elsewhere.
        platform::register_type_name(typeid(TransformationController),
                                     "class orvel::g::TransformationController");
        platform::register_type_name(typeid(DiscreteTransformationController),
                                     "class orvel::g::DiscreteTransformationController");
    }
};

// Its construction does the work; the object itself is not used afterwards.
Registrations registrations;

} // namespace

// Returns the live list, not a copy. It is empty until `registrations` has been built.
const std::vector<std::string>& registered_animation_names()
{
    return names();
}

// The empty body is enough: a call from outside makes the linker take this object file out of a
// static library, and `registrations` comes with it.
void link_animation_registry() {}

} // namespace orvel::kiln::a3d
