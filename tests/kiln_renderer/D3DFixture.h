#pragma once
// A device of the layer on the software Direct3D 9 device, windowed, with
// texture limits as the framework sets them for a device that wants powers
// of two up to 2048.

#include "d3d/Device.h"
#include "d3d/d3d.h"
#include "kiln/renderer/TextureLimits.h"

#include <gtest/gtest.h>

#include <memory>

namespace kilntest {

struct D3DFixture : ::testing::Test
{
    std::unique_ptr<orvel::g::d3d::Device> device;
    orvel::g::d3d::DeviceMode mode;
    Kiln::TextureLimits saved_limits;

    void SetUp() override
    {
        saved_limits = Kiln::GetTextureLimits();
        orvel::g::d3d::init();
        mode.full_screen = 0;
        mode.width = 320;
        mode.height = 200;
        mode.device_kind = orvel::g::d3d::HAL_MIXED_VP;
        device = std::make_unique<orvel::g::d3d::Device>();
        device->create(mode);
        Kiln::TextureLimits& limits = Kiln::GetTextureLimits();
        limits.mMinWidth = limits.mMinHeight = 2;
        limits.mMaxWidth = limits.mMaxHeight = 2048;
        limits.mMaxAspectRatio = 2048;
        limits.mPowerOfTwo = true;
        limits.mSupportedFormats = 7;
        limits.mLinearFilter = false;
        device->begin_scene();
    }
    void TearDown() override
    {
        device->end_scene();
        device.reset();
        orvel::g::d3d::exit();
        Kiln::GetTextureLimits() = saved_limits;
    }
};

} // namespace kilntest
