#pragma once
// The headers from outside the code base that nearly every library includes,
// compiled once into the libraries' precompiled header (see orvel_library_pch
// in cmake/OrvelLibrary.cmake). Without optimisation a library batch spends
// about three quarters of its compile parsing, most of it in these. Only
// headers from outside the code base: a change to one of ours then rebuilds
// just the files that include it, and no library sees a header of a layer
// above it. Each file still includes what it uses, so that it compiles where
// no header is precompiled.

#include <boost/function.hpp>
#include <boost/make_shared.hpp>
#include <boost/shared_ptr.hpp>
#include <boost/weak_ptr.hpp>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>
