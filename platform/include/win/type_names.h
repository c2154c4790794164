#pragma once
// Stored type names. Object streams and factories store a class's name as the
// Windows compiler spells its run-time type ("class orvel::io::Failure",
// "struct Foo", "long"), and saved files depend on those exact texts. g++
// spells them differently, so every class whose name is stored or reported
// registers its spelling explicitly; nothing depends on typeid(T).name().

#include <string>
#include <typeindex>
#include <typeinfo>

namespace platform {

// Records the stored spelling of a type. Registering the same type again with
// the same name is harmless; a different name replaces the earlier one.
// Thread-safe; usually called from the constructors of globals.
void register_type_name(std::type_index type, const std::string& name);

// The stored spelling of a type: the registered name, else the built-in
// spellings of the fundamental types ("int", "unsigned int", "long" ...),
// else "class " followed by the demangled name, which is what a class without
// registration would be called by the Windows compiler in most cases.
std::string type_name(const std::type_info& type);

// A global of this type registers T's spelling before main runs:
//   static platform::TypeNameRegistration<orvel::io::Failure> reg("class orvel::io::Failure");
template <class T>
struct TypeNameRegistration {
    explicit TypeNameRegistration(const char* name) { register_type_name(typeid(T), name); }
};

} // namespace platform
