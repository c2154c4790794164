#pragma once
// A device of the layer created on the software device through the counting
// fake, windowed at 320 x 200 unless a test asks otherwise.

#include "d3d/Device.h"
#include "d3d/d3d.h"

#include "FakeD3D.h"

#include <gtest/gtest.h>

namespace d3dtest {

struct DeviceFixture : ::testing::Test
{
    d3dtest::FakeDirect3D* fake = nullptr;
    std::unique_ptr<orvel::g::d3d::Device> device;
    orvel::g::d3d::DeviceMode mode;

    // The fake's adapter table, when a test wants its own.
    virtual void prepare(d3dtest::FakeDirect3D&) {}

    void SetUp() override
    {
        fake = new d3dtest::FakeDirect3D();
        fake->AddRef();
        prepare(*fake);
        orvel::g::d3d::init_with(fake);
        mode.full_screen = 0;
        mode.width = 320;
        mode.height = 200;
        mode.device_kind = orvel::g::d3d::HAL_MIXED_VP;
        mode.depth_stencil_format = D3DFMT_D24S8;
        device = std::make_unique<orvel::g::d3d::Device>();
    }
    void create() { device->create(mode); }
    d3dtest::CountingDevice& counter() { return *fake->device; }
    void TearDown() override
    {
        device.reset();
        orvel::g::d3d::exit();
        fake->Release();
    }
};

} // namespace d3dtest
