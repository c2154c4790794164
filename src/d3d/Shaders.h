#pragma once
// The device's shader state and its dictionary of shader pairs. The
// dictionary maps a shader type (fifteen numbers, compared in order) to the
// pair stored for it and travels through the object streams with its sharing
// kept. The processor holds the shader state of the device. Nothing makes or
// binds shader pairs yet: the device only makes and destroys both objects.

#include "orvel/Object.h"

#include <boost/shared_ptr.hpp>

#include <array>
#include <bitset>
#include <cstdint>
#include <map>
#include <vector>

namespace orvel::g::d3d {

class Device;

class ShaderType : public orvel::io::Object
{
public:
    // 61 bytes: a version byte (0), then the fifteen values little-endian.
    void write(orvel::io::OStream& stream) const override;
    void read(orvel::io::IStream& stream) override;

    bool operator<(const ShaderType& other) const;
    bool operator==(const ShaderType& other) const;

    uint32_t single[5] = {};
    uint32_t row8[8] = {};
    uint32_t row2[2] = {};
};

// What a shader type stands for; written as an object of its own type name.
class ShaderPair : public orvel::io::Object
{
public:
    void write(orvel::io::OStream& stream) const override;
    void read(orvel::io::IStream& stream) override;
};

class ShadersDictionary : public orvel::io::Object
{
public:
    // Version byte, entry count, then each key and its shared pair in key
    // order; stops at the first entry after which the stream has failed.
    void write(orvel::io::OStream& stream) const override;
    // Replaces every entry; what was read before a failure stays.
    void read(orvel::io::IStream& stream) override;

    std::map<ShaderType, boost::shared_ptr<ShaderPair>> entries;
};

struct ShaderParameter
{
    const char* name;
    const char* declaration;
    const char* type;
    int32_t first_register;
    bool array;
};
extern const ShaderParameter shader_parameters[20];

class ShadersProcessor;

struct ShaderState
{
    ShaderState(Device* device_, ShadersProcessor* processor_) : device(device_), processor(processor_) {}
    // A copy is a new record for the same device and processor.
    ShaderState(const ShaderState& other) : device(other.device), processor(other.processor) {}
    ShaderState& operator=(const ShaderState&) = delete;

    Device* device = nullptr;
    ShadersProcessor* processor = nullptr;
    ShaderType type;
    boost::shared_ptr<void> first;
    boost::shared_ptr<void> second;
    uint32_t block[65];
};

class ShadersProcessor
{
public:
    // 4 by 4 floats, row by row.
    using Matrix4 = std::array<float, 16>;

    explicit ShadersProcessor(Device* device_);

    Device* device = nullptr;
    std::vector<Matrix4> bones = std::vector<Matrix4>(48);
    ShaderType current;
    std::vector<ShaderState> states;
    int32_t value = 1;
    bool flag = false;
    std::vector<uint32_t> first_values;
    std::vector<uint32_t> second_values;
    std::bitset<8> flags;
    float vectors[6][4] = {{0, 0, 0, 1}, {0, 0, 0, 1},  {0, 0, 0, 1},
                           {0, 0, 0, 0}, {-1, 0, 0, 0}, {1, 1, 1, 0}};
};

} // namespace orvel::g::d3d
