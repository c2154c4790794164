#include "properties/PropertyManagerSelecter.h"

#include <gtest/gtest.h>

#include <vector>

#include "properties/PropertyWnd.h"

namespace {

using namespace orvel::kiln;

class FakeManager : public orvel::properties::PropertyManager
{
public:
    bool load(const std::string& file) override
    {
        loaded = file;
        return file != "missing.xml";
    }
    bool save() override { return true; }
    std::string loaded;
};

TEST(PropertyManagerSelecter, RegistersThroughTheInstalledMaker)
{
    auto selecter = boost::shared_ptr<PropertyManagerSelecter>(new PropertyManagerSelecter);
    PropertyManagerSelecter::install(selecter);

    // No maker: nothing is kept.
    selecter->register_property_manager(kCommonPropertyManagerId, "xml/properties.xml");
    EXPECT_EQ(common_property_manager(), nullptr);

    orvel::properties::set_property_manager_maker(
        [] { return boost::shared_ptr<orvel::properties::PropertyManager>(new FakeManager); });
    selecter->register_property_manager(kCommonPropertyManagerId, "xml/properties.xml");
    selecter->register_property_manager(kLangPropertyManagerId, "missing.xml");
    auto common = boost::dynamic_pointer_cast<FakeManager>(common_property_manager());
    ASSERT_TRUE(common);
    EXPECT_EQ(common->loaded, "xml/properties.xml");
    // Kept even when its file cannot be read.
    ASSERT_TRUE(lang_property_manager());

    selecter->unregister_property_manager(kLangPropertyManagerId);
    EXPECT_EQ(lang_property_manager(), nullptr);
    EXPECT_EQ(common_property_manager(), common);

    PropertyManagerSelecter::install(nullptr);
    EXPECT_EQ(common_property_manager(), nullptr);
    orvel::properties::set_property_manager_maker({});
}

TEST(PropertyWnd, WithoutTheLibraryNothingIsShown)
{
    PropertyWnd& window = PropertyWnd::instance();
    window.show();
    EXPECT_FALSE(window.is_shown());
    release_property_singletons();
    EXPECT_FALSE(PropertyWnd::instance().is_shown());
    PropertyWnd::release();
}

} // namespace
