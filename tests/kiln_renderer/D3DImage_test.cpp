#include "kiln/renderer/RTImage.h"
#include "kiln_app/KilnAppTestSupport.h"

#include <gtest/gtest.h>

namespace {

template <class Base> struct Probe : Base
{
    using Base::Base;
    Kiln::D3DInterface* d3d() const { return this->mD3D; }
};

TEST(D3DImage, PalettizingAllImagesReconnectsThemToTheApplicationsInterface)
{
    {
        // Without an application there is nothing to reconnect to.
        Probe<Kiln::D3DImage> image(nullptr);
        image.PalettizeIfEnabled();
        EXPECT_EQ(image.d3d(), nullptr);
    }
    app_test::ClockApp app;
    Kiln::D3DInterface* current = app.mD3DInterface.get();
    ASSERT_NE(current, nullptr);
    Probe<Kiln::D3DImage> image(nullptr);
    Probe<Kiln::RTImage> target(nullptr);
    app.PalettizeAllImages();
    EXPECT_EQ(image.d3d(), current);
    EXPECT_EQ(target.d3d(), current);
    EXPECT_FALSE(image.IsPalettized());

    // A new interface: the old one cuts its render targets loose as it goes
    // (the target registered with it), and the pass points every image at
    // the new one.
    app.mD3DInterface = std::make_unique<Kiln::D3DInterface>(&app);
    EXPECT_EQ(target.d3d(), nullptr);
    app.PalettizeAllImages();
    EXPECT_EQ(image.d3d(), app.mD3DInterface.get());
    EXPECT_EQ(target.d3d(), app.mD3DInterface.get());
    app.mD3DInterface = std::make_unique<Kiln::D3DInterface>(&app);
    EXPECT_EQ(target.d3d(), nullptr) << "registered with the interface it was moved to";
}

} // namespace
