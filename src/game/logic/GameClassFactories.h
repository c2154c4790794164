#pragma once
// The factories through which saved games and profiles recreate the game
// classes of both layers by their stored type names ("class " + the class's
// qualified name, spelt out here, never taken from the compiler). The table
// lists every class that must be registered, in registration order, with its
// factory's capability: 2 creates only, 3 also copies. Each class registers
// itself, as its library lands, with a global GameClassRegistration in its
// own source file (so that any program holding the class holds its factory):
//
//   const logic::GameClassRegistration<InputHandler, 2> input_handler_registration(
//       "class orvel::kiln_game::sun_vale::InputHandler");
//
// Name the object after its class: libraries compile in unity batches, where
// two files' anonymous namespaces meet.
// Registration runs while globals are constructed, unregistration at exit.

#include "orvel/Factory.h"
#include "win/type_names.h"

#include <memory>
#include <string>
#include <vector>

namespace orvel::kiln_game::logic {

struct GameClass
{
    const char* type_name;
    int capability;
};

// The 126 stored names of the game classes in registration order.
const std::vector<GameClass>& game_class_table();
// The table's row of a stored name, or null.
const GameClass* find_game_class(const std::string& type_name);
// The stored names registered so far in this program, in registration order.
const std::vector<std::string>& registered_game_classes();
// The list GameClassRegistration appends to.
std::vector<std::string>& registered_game_classes_slot();

template <class T, int N> class GameClassRegistration
{
public:
    explicit GameClassRegistration(const char* type_name) : factory_(std::make_unique<Factory<T, N>>(type_name))
    {
        platform::register_type_name(typeid(T), type_name);
        registered_game_classes_slot().emplace_back(type_name);
    }
    GameClassRegistration(const GameClassRegistration&) = delete;
    GameClassRegistration& operator=(const GameClassRegistration&) = delete;

private:
    std::unique_ptr<Factory<T, N>> factory_;
};

} // namespace orvel::kiln_game::logic
