#pragma once
// Shared by the music module tests: the modules' entry points are reached the
// way the game reaches them, by name through GetProcAddress.

#include "win/library.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace music_test {

using D = uint32_t;
using Q = uint64_t;

// The entry point `name` of `module` as a function of type F; a missing one
// fails the calling test and gives null.
template <typename F> F entry(HMODULE module, const char* name)
{
    F f = reinterpret_cast<F>(GetProcAddress(module, name));
    EXPECT_NE(f, nullptr) << name;
    return f;
}

} // namespace music_test
