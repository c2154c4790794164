#pragma once
// The headers nearly every test program includes, compiled once into the test
// programs' precompiled header (see orvel_test_pch in cmake/OrvelLibrary.cmake).
// Only headers from outside the code base: a change to one of ours then
// rebuilds just the tests that include it. Each test file still includes what
// it uses, so that it compiles where no header is precompiled.

#include <gtest/gtest.h>

#include <boost/function.hpp>
#include <boost/make_shared.hpp>
#include <boost/shared_ptr.hpp>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>
