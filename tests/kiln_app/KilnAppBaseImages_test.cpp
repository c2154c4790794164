#include "kiln/app/KilnAppBase.h"
#include "kiln/graphics/MemoryImage.h"
#include "kiln/renderer/D3DInterface.h"
#include "kiln_app/KilnAppTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Kiln::MemoryImage;

void fill_two_colours(MemoryImage& image)
{
    std::vector<uint32_t> bits(16, 0xFF102030u);
    bits[5] = 0x80FFFFFFu;
    image.SetBits(bits.data(), 4, 4, true);
}

// Images outlive the renderer at shutdown, and a derived application may
// walk the registry before its renderer exists: none of that may touch the
// missing renderer, and the registry keeps counting.
TEST(KilnAppBaseImages, RegistryOperationsWithoutARendererAreHarmless)
{
    app_test::ClockApp app;
    boost::shared_ptr<MemoryImage> kept(new MemoryImage());
    fill_two_colours(*kept);
    ASSERT_TRUE(app.mImages.count(kept.get()));

    app.mD3DInterface.reset();
    {
        MemoryImage passing;
        fill_two_colours(passing);
        EXPECT_TRUE(app.mImages.count(&passing)) << "registration goes on without a renderer";
        EXPECT_EQ(app.mImages.size(), 2u);
    }
    EXPECT_EQ(app.mImages.size(), 1u);

    app.PalettizeAllImages();
    app.FreeAllConvertedImageBuffers();
    app.ReleaseAllImageData();
    kept->ReleaseTextureData();
    app.ReleaseRendererTextures();
    EXPECT_EQ(kept->GetPixel(1, 1).ToInt(), 0x80FFFFFFu);

    kept.reset();
    EXPECT_TRUE(app.mImages.empty());
}

TEST(KilnAppBaseImages, ImagesMayOutliveTheApplication)
{
    boost::shared_ptr<MemoryImage> image;
    {
        app_test::ClockApp app;
        image.reset(new MemoryImage());
        fill_two_colours(*image);
        ASSERT_TRUE(app.mImages.count(image.get()));
    }
    EXPECT_EQ(image->mOwner, nullptr);
    image->ReleaseImageData();
    image.reset(); // ASan watches the unregistration
}

} // namespace
