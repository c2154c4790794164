// The random section around the application's drawing and safe-delete
// passes, and the shell folder lookup of its folder set-up.

#include "kiln_app/KilnAppTestSupport.h"

#include "kiln/app/ShellFolderPath.h"
#include "kiln/base/RandomNumbers.h"
#include "kiln/widgets/Widget.h"
#include "kiln/widgets/WidgetManager.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// Overrides only the drawing, so the exception starts inside the application's own drawing pass
// and has to travel out through it.
class ThrowingWidget : public Kiln::Widget
{
public:
    void Draw(Kiln::Graphics&) override { throw std::runtime_error("draw failed"); }
};

TEST(RandomSection, LeavingNeverGoesBelowZeroAndAThrowingDrawLeavesIt)
{
    const int before = Kiln::RandomSectionDepth();
    // Two leaves in a row test the floor: from a depth of 3 they give 1, from 1 or 0 they give 0.
    Kiln::LeaveRandomSection();
    Kiln::LeaveRandomSection();
    EXPECT_EQ(Kiln::RandomSectionDepth(), std::max(before - 2, 0));
    Kiln::AdjustRandomSection(false);
    EXPECT_EQ(Kiln::RandomSectionDepth(), std::max(before - 2, 0) + 1);
    Kiln::AdjustRandomSection(true);

    // Read again, because the leaves above may have lowered the depth; the draw is compared with
    // the value just before it.
    const int depth = Kiln::RandomSectionDepth();
    app_test::ClockApp app;
    app.Init();
    ThrowingWidget widget;
    widget.SetBounds(0, 0, 50, 50);
    app.mWidgetManager->AddChild(&widget);
    app.now += 1000;
    EXPECT_THROW(app.DrawDirtyStuff(), std::runtime_error);
    EXPECT_EQ(Kiln::RandomSectionDepth(), depth);
    // The widget is declared after the application and destroyed first, so the manager must let go
    // of its pointer here.
    app.mWidgetManager->RemoveChild(&widget);
}

TEST(ShellFolderPath, ALibraryWithoutTheFunctionIsFreedAndAMissingOneAnswersNull)
{
    // Starts as a non-null dummy, so that a null afterwards proves the call wrote it.
    HMODULE module = reinterpret_cast<HMODULE>(1);
    EXPECT_EQ(Kiln::LoadShGetFolderPath("no_such_library.dll", &module), nullptr);
    EXPECT_EQ(module, nullptr);
    module = reinterpret_cast<HMODULE>(1);
    // A library the program has, without the shell's export.
    EXPECT_EQ(Kiln::LoadShGetFolderPath("version.dll", &module), nullptr);
    EXPECT_EQ(module, nullptr);
}

} // namespace
