/*
 * Checks the base control: geometry and hit testing, parent and child links, activation, update
 * and drawing, and geometry bound to stored properties. Most tests build small trees of logging
 * controls that write their hook calls into one shared log, clear it once the tree stands, act,
 * and compare the log with the expected sequence. Controls sit on top of framework widgets, so
 * several checks look at both trees. The property tests run in a fixture that gives them their own
 * property files in a temporary folder.
 */
#include "orvel_kiln_gui/controls/Control.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "kiln/graphics/Graphics.h"
#include "kiln/graphics/MemoryImage.h"
#include "orvel_kiln_gui/controls/ControlPropertyHolder.h"
#include "orvel_kiln_gui/controls/Control_Impl_.h"
#include "orvel_kiln_gui/controls/RectanglePropertyHolder.h"
#include "properties/KilnPropertyManager.h"
#include "properties/Properties.h"
#include "properties/Property.h"
#include "properties/PropertyManager.h"
#include "properties/PropertyManagerSelecter.h"
#include "tests/orvel_kiln_gui/GuiTestSupport.h"

namespace {

using namespace gui_test;
using orvel::kiln::Control;
using orvel::math::Dimensions2;
using orvel::math::Point2;

TEST(Control, HitTestEdgesAndClippingByAncestors)
{
    Log log;
    LogControl parent(log, "parent");
    LogControl child(log, "child", &parent);
    parent.set_position({10, 20});
    parent.set_dimensions({100, 50});
    // Relative to the parent, so the child covers x 100 to 129 and y 60 to 89 on screen, while the
    // parent ends before x = 110 and y = 70.
    child.set_position({90, 40});
    child.set_dimensions({30, 30});
    struct Case
    {
        Control* control;
        Point2<int> point;
        bool inside;
    };
    const Case cases[] = {
        {&parent, {10, 20}, true},   // left/top edge inside
        {&parent, {109, 69}, true},  // last pixel
        {&parent, {110, 20}, false}, // right edge outside
        {&parent, {10, 70}, false},  // bottom edge outside
        {&parent, {9, 20}, false},
        {&child, {100, 60}, true},
        {&child, {115, 65}, false}, // inside the child only: the parent clips
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.control->inside(c.point), c.inside) << c.point.x << "," << c.point.y;
    EXPECT_EQ(child.absolute_position(), Point2<int>(100, 60));
}

TEST(Control, GeometryHooksOnlyForRealChanges)
{
    Log log;
    LogControl c(log, "c");
    // The negative width is clamped to 0, yet the height changes, so this counts as a resize; the
    // same size again does not.
    c.set_dimensions({-5, 10});
    EXPECT_EQ(c.dimensions(), Dimensions2<int>(0, 10));
    c.set_dimensions({0, 10});
    // The control corrects a requested x to this value, and -1 below turns the correction off.
    // Hooks must compare the corrected position with the current one, not the requested one.
    c.clamp_x_to = 0;
    c.set_position({7, 0}); // corrected back to the current (0, 0)
    c.clamp_x_to = -1;
    c.set_position({7, 3});
    c.set_position({7, 3});
    c.set_visible(true); // already visible
    c.hide();
    // Controls start enabled, so this logs nothing. The two "enabled" entries come from the first
    // disable and the final enable.
    c.set_enabled(true);
    c.disable();
    c.disable();
    c.set_enabled(true);
    EXPECT_EQ(log, (Log{"c.resized", "c.moved", "c.visibility", "c.enabled", "c.enabled"}));
}

TEST(Control, AttachDetachAndDestruction)
{
    Log log;
    auto first = std::make_unique<LogControl>(log, "first");
    LogControl second(log, "second");
    LogControl child(log, "child", first.get());
    log.clear();
    // Attaching a child that already has a parent moves it: it leaves the old parent first, and
    // the new parent hears of it before the child does.
    second.attach(&child);
    EXPECT_EQ(log, (Log{"child.detached", "second.child_attached", "child.attached"}));
    EXPECT_EQ(child.parent(), &second);
    EXPECT_TRUE(first->widget()->mChildren.empty());
    EXPECT_EQ(Control::control_of(child.widget()), &child);

    first->attach(&child);
    log.clear();
    first.reset();
    // The child lives on, parentless.
    // (The log's own destructor line comes first.)
    EXPECT_EQ(log, (Log{"first.destroyed", "child.detached"}));
    EXPECT_EQ(child.parent(), nullptr);
    // The widget's link must be cleared as well, or it would point at a destroyed parent.
    EXPECT_EQ(child.widget()->mParent, nullptr);
}

TEST(Control, ActivationWalksTheSubtreeOnce)
{
    Log log;
    LogControl root(log, "root");
    LogControl a(log, "a", &root);
    LogControl b(log, "b", &a);
    log.clear();
    root.activate();
    // The tree is already active, so the second call must add nothing to the log. Parents come
    // before their children in both directions.
    root.activate();
    EXPECT_EQ(log, (Log{"root.activate", "a.activate", "b.activate"}));
    log.clear();
    root.deactivate();
    EXPECT_EQ(log, (Log{"root.deactivate", "a.deactivate", "b.deactivate"}));
}

TEST(Control, VitalityTokensSeeTheDestruction)
{
    // Declared outside the block so that it outlives the control it watches.
    orvel::VitalityToken token;
    {
        Log log;
        LogControl c(log, "c");
        token = orvel::VitalityToken(c);
        orvel::VitalityToken copy = token;
        EXPECT_TRUE(copy.alive());
    }
    EXPECT_FALSE(token.alive());
}

TEST(Control, DisabledControlsDrawButDoNotUpdate)
{
    TestApp app;
    Log log;
    LogControl root(log, "root");
    LogControl child(log, "child", &root);
    root.set_dimensions({20, 20});
    child.set_dimensions({10, 10});
    // UpdateFrame reaches the controls through the widget manager, so the root has to be in it;
    // draw_to below needs no manager.
    app.widgets().AddChild(root.widget());
    child.disable();
    log.clear();
    // The step length is what the update hook receives, here 25.
    app.mStepLength = 25;
    app.widgets().UpdateFrame();
    EXPECT_EQ(only(log, ".update 25"), (Log{"root.update 25"}));
    Kiln::MemoryImage image;
    image.Create(32, 32);
    Kiln::Graphics graphics(&image);
    log.clear();
    root.draw_to(&graphics, 0, 0);
    graphics.EndDraw();
    EXPECT_EQ(only(log, ".draw"), (Log{"root.draw", "child.draw"}));
    // The root is destroyed before the app, so it is taken out of the manager while both still
    // exist.
    app.widgets().RemoveChild(root.widget());
}

TEST(Control, FirstDrawActivatesAndDrawToLeavesTheGraphicsAsItWas)
{
    Log log;
    LogControl root(log, "root");
    LogControl child(log, "child", &root);
    root.set_dimensions({8, 8});
    Kiln::MemoryImage image;
    image.Create(16, 16);
    Kiln::Graphics graphics(&image);
    // Values other than the defaults, so that a missing restore after draw_to would show.
    graphics.mTransX = 3;
    graphics.SetFastStretch(true);
    // Nothing has activated the tree yet; drawing the root does it for the child too.
    root.draw_to(&graphics, 5, 6);
    EXPECT_TRUE(root.active());
    EXPECT_TRUE(child.active());
    EXPECT_EQ(graphics.mTransX, 3.0f);
    EXPECT_TRUE(graphics.mFastStretch);
    EXPECT_EQ(root.widget()->mWidgetFlagsMod.mAddFlags, 0u);
    graphics.EndDraw();
}

class ControlProperties : public testing::Test
{
protected:
    void SetUp() override
    {
        using orvel::kiln::PropertyManagerSelecter;
        // The process id keeps test processes running at the same time out of each other's files.
        folder = std::filesystem::temp_directory_path() / ("gui_props_" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        // A new instance for each test, so properties loaded or created by one do not reach the
        // next.
        PropertyManagerSelecter::set_instance(boost::shared_ptr<PropertyManagerSelecter>(new PropertyManagerSelecter));
        PropertyManagerSelecter::instance()->register_property_manager(orvel::kiln::kCommonPropertyManagerId,
                                                                       (folder / "common.xml").string());
        PropertyManagerSelecter::instance()->register_property_manager(orvel::kiln::kLangPropertyManagerId,
                                                                       (folder / "lang.xml").string());
        PropertyManagerSelecter::instance()->close_files();
    }
    void TearDown() override
    {
        // The shared instance is let go before the folder with its files is deleted.
        orvel::kiln::PropertyManagerSelecter::set_instance({});
        std::filesystem::remove_all(folder);
    }
    std::filesystem::path folder;
};

TEST_F(ControlProperties, ControlsTakeStoredGeometryAndFollowChanges)
{
    using orvel::properties::Property;
    orvel::properties::PropertyManager* lang = orvel::kiln::lang_property_manager();
    auto node = lang->create_properties("menu/ok");
    // The two properties use different separators, a semicolon and a comma, and both have to
    // parse.
    node->add_property(boost::shared_ptr<Property>(new Property("position", "30; 40")));
    node->add_property(boost::shared_ptr<Property>(new Property("dimensions", "120,24")));

    Control ok("menu/ok", orvel::kiln::kLangPropertyManagerId);
    EXPECT_EQ(ok.position(), Point2<int>(30, 40));
    EXPECT_EQ(ok.dimensions(), Dimensions2<int>(120, 24));
    // An ASSERT, since the holder is dereferenced further down.
    ASSERT_NE(ok.property_holder(), nullptr);

    // Live changes move and resize the control.
    node->property("position")->set_value("31; 41");
    EXPECT_EQ(ok.position(), Point2<int>(31, 41));
    // The other route: a size set through the holder reaches the control.
    ok.property_holder()->set_dimensions({60, 12});
    EXPECT_EQ(ok.dimensions(), Dimensions2<int>(60, 12));

    // Missing properties are written with (0, 0) and 50 by 50.
    Control fresh("menu/new", orvel::kiln::kLangPropertyManagerId);
    EXPECT_EQ(fresh.position(), Point2<int>(0, 0));
    EXPECT_EQ(fresh.dimensions(), Dimensions2<int>(50, 50));
    // Reading a missing property creates it, so the defaults turn up in the manager as text.
    EXPECT_EQ(lang->find_properties("menu/new")->property("dimensions")->value(), "50; 50");

    // A holder's dimensions follow the control, not the property.
    fresh.set_dimensions({7, 8});
    EXPECT_EQ(fresh.property_holder()->dimensions(), Dimensions2<int>(7, 8));
    // Not drawing content: never visible to the developer tools.
    EXPECT_FALSE(fresh.property_holder()->visible());

    // A rectangle holder's zero default width becomes 50.
    orvel::kiln::RectanglePropertyHolder rect("menu/rect", {0, 0}, {0, 80}, orvel::kiln::kLangPropertyManagerId);
    // The two sides are judged separately: the width of 0 is replaced and the height of 80 stays.
    EXPECT_EQ(rect.dimensions(), Dimensions2<int>(50, 80));

    // Without a path nothing is read and no holder exists.
    Control plain;
    EXPECT_EQ(plain.property_holder(), nullptr);
}

TEST_F(ControlProperties, MultiInstancesIsNotSavedBack)
{
    using orvel::properties::Property;
    orvel::properties::PropertyManager* common = orvel::kiln::common_property_manager();
    // The flag is stored with the common manager, under the same path as the control, although the
    // control's geometry comes from the language manager.
    common->create_properties("list/item")->add_property(boost::shared_ptr<Property>(new Property("multi_instances", "1")));
    Control item("list/item", orvel::kiln::kLangPropertyManagerId);
    // Constructing the control is enough to leave the property transient.
    EXPECT_TRUE(common->find_properties("list/item")->property("multi_instances")->is_transient());
}

} // namespace
