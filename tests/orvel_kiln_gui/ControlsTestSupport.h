/*
 * Lets a test drive controls by hand and inspect what they draw. Pointer keeps one input state,
 * builds an event from it and sends that through dispatch to the controls the test lists, so
 * cursor changes carry over from one call to the next. Drawing can be aimed at a RecordingImage,
 * which notes a blit and then still performs it, so both the call list and the pixels can be
 * checked. PropertyFixture installs a process-wide property manager selecter for the length of one
 * test.
 */
#pragma once
// Helpers for the standard controls' tests: a destination image that
// records the blits reaching it, solid test images, and a property-manager
// fixture with both standing managers in a fresh folder.

#include <boost/make_shared.hpp>
#include <boost/shared_ptr.hpp>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "kiln/graphics/MemoryImage.h"
#include "properties/PropertyManagerSelecter.h"

namespace controls_test {

// Each override records first and then forwards the unchanged arguments to MemoryImage, so calls
// is in the order the blits arrived. Clip rectangles, modes, angles and matrices are not recorded;
// a test that depends on them has to look at the pixels.
class RecordingImage : public Kiln::MemoryImage
{
public:
    // The overrides fill this by position in a braced list, so reordering the fields would break
    // them or mix up dest and src. source is a plain pointer that keeps no image alive: use it to
    // compare identity while the test still holds the image.
    struct Call
    {
        std::string kind;
        Kiln::Image* source = nullptr;
        Kiln::Rect dest;
        Kiln::Rect src;
        Kiln::Color color;
    };

    void Blt(Kiln::Image* image, int x, int y, const Kiln::Rect& src, const Kiln::Color& color, int mode) override
    {
        // The call has no destination size because nothing is scaled, so dest takes its size from
        // src: a 10 x 6 source drawn at (3, 4) is recorded as (3, 4, 10, 6).
        calls.push_back({"blt", image, Kiln::Rect(x, y, src.mWidth, src.mHeight), src, color});
        MemoryImage::Blt(image, x, y, src, color, mode);
    }
    void BltMirror(Kiln::Image* image, int x, int y, const Kiln::Rect& src, const Kiln::Color& color,
                   int mode) override
    {
        calls.push_back({"mirror", image, Kiln::Rect(x, y, src.mWidth, src.mHeight), src, color});
        MemoryImage::BltMirror(image, x, y, src, color, mode);
    }
    void StretchBlt(Kiln::Image* image, const Kiln::Rect& dest, const Kiln::Rect& src, const Kiln::Rect& clip,
                    const Kiln::Color& color, int mode, bool fast) override
    {
        calls.push_back({"stretch", image, dest, src, color});
        MemoryImage::StretchBlt(image, dest, src, clip, color, mode, fast);
    }
    void StretchBltMirror(Kiln::Image* image, const Kiln::Rect& dest, const Kiln::Rect& src, const Kiln::Rect& clip,
                          const Kiln::Color& color, int mode, bool fast) override
    {
        calls.push_back({"stretch_mirror", image, dest, src, color});
        MemoryImage::StretchBltMirror(image, dest, src, clip, color, mode, fast);
    }

    void BltF(Kiln::Image* image, float x, float y, const Kiln::Rect& src, const Kiln::Rect& clip,
              const Kiln::Color& color, int mode) override
    {
        // The casts drop the fraction toward zero, so x = 2.7 is recorded as 2 and x = -0.5 as 0.
        // Subpixel placement cannot be read from the record.
        calls.push_back({"f", image, Kiln::Rect(int(x), int(y), src.mWidth, src.mHeight), src, color});
        MemoryImage::BltF(image, x, y, src, clip, color, mode);
    }
    void BltRotated(Kiln::Image* image, float x, float y, const Kiln::Rect& src, const Kiln::Rect& clip,
                    const Kiln::Color& color, int mode, double angle, float cx, float cy) override
    {
        calls.push_back({"rotated", image, Kiln::Rect(int(x), int(y), src.mWidth, src.mHeight), src, color});
        MemoryImage::BltRotated(image, x, y, src, clip, color, mode, angle, cx, cy);
    }
    void BltMatrix(Kiln::Image* image, float x, float y, const Kiln::Matrix3& matrix, const Kiln::Rect& clip,
                   const Kiln::Color& color, int mode, const Kiln::Rect& src, bool blend) override
    {
        // dest is only the given position with the source's size; the matrix is not applied to it,
        // so it is not the area really covered.
        calls.push_back({"matrix", image, Kiln::Rect(int(x), int(y), src.mWidth, src.mHeight), src, color});
        MemoryImage::BltMatrix(image, x, y, matrix, clip, color, mode, src, blend);
    }
    void BltTrianglesTex(Kiln::Image* texture, const Kiln::TriVertex (*triangles)[3], int count,
                         const Kiln::Rect& clip, const Kiln::Color& color, int mode, float ox, float oy,
                         bool blend) override
    {
        // One entry stands for the whole batch, whatever count is, and both rectangles stay at
        // their defaults because the vertices carry the geometry.
        calls.push_back({"triangles", texture, {}, {}, color});
        MemoryImage::BltTrianglesTex(texture, triangles, count, clip, color, mode, ox, oy, blend);
    }

    std::vector<Call> calls;
};

inline boost::shared_ptr<Kiln::MemoryImage> solid_image(int width, int height, uint32_t argb = 0xFFFF0000u)
{
    auto image = boost::make_shared<Kiln::MemoryImage>();
    image->Create(width, height);
    uint32_t* bits = image->GetBits();
    for (int i = 0; i < width * height; ++i)
        bits[i] = argb;
    // The pixels were written straight through the pointer, which the image cannot notice by
    // itself, so it has to be told that they changed.
    image->MarkBitsChanged();
    return image;
}

// A derived fixture that overrides SetUp or TearDown must call these versions too, or the selecter
// is missing or outlives its test.
class PropertyFixture : public testing::Test
{
protected:
    void SetUp() override
    {
        using orvel::kiln::PropertyManagerSelecter;
        const std::string test = testing::UnitTest::GetInstance()->current_test_info()->name();
        // The process id keeps test programs running in parallel apart, and the test's name
        // separates the tests within one process.
        folder = std::filesystem::temp_directory_path() / ("gui_controls_" + std::to_string(::getpid()) + "_" + test);
        std::filesystem::create_directories(folder);
        // The new selecter has to be in place before the registrations below, since they reach it
        // through instance().
        PropertyManagerSelecter::set_instance(boost::shared_ptr<PropertyManagerSelecter>(new PropertyManagerSelecter));
        PropertyManagerSelecter::instance()->register_property_manager(orvel::kiln::kCommonPropertyManagerId,
                                                                       (folder / "common.xml").string());
        PropertyManagerSelecter::instance()->register_property_manager(orvel::kiln::kLangPropertyManagerId,
                                                                       (folder / "lang.xml").string());
        PropertyManagerSelecter::instance()->close_files();
    }
    void TearDown() override
    {
        // The selecter is let go before its folder is deleted, so the next test does not find
        // managers whose files are gone.
        orvel::kiln::PropertyManagerSelecter::set_instance({});
        std::filesystem::remove_all(folder);
    }
    std::filesystem::path folder;
};

} // namespace controls_test

#include "orvel_kiln_gui/controls/Control.h"
#include "orvel_kiln_gui/controls/InputEvents.h"

namespace controls_test {

// Hands the event to the controls as the screen system does: every control
// that accepts it is asked to handle it, in the given (topmost first) order,
// and the first that handles it is recorded in the shared mark.
inline void dispatch(std::initializer_list<orvel::kiln::Control*> controls, const orvel::kiln::events::Event& event)
{
    for (orvel::kiln::Control* control : controls) {
        if (!control->accepts_event(event))
            continue;
        // handle_event stands first on purpose: with the operands swapped, controls after the one
        // that took the event would no longer be called. The loop does not stop there either, so
        // later controls see the event with handled() already true, and the first taker's id
        // stays.
        if (control->handle_event(event) && !event.handled())
            event.set_handled(orvel::kiln::control_id(control));
    }
}

// An input state with the cursor moved to (x, y) for each event made.
struct Pointer
{
    orvel::kiln::Input input;
    void move(std::initializer_list<orvel::kiln::Control*> controls, int x, int y)
    {
        // The old position is copied before the cursor moves, because the event carries both the
        // new position, through input, and the step. Going from (10, 10) to (25, 5) sends (15,
        // -5); moving to the same point still sends an event, with (0, 0).
        const auto before = input.cursor_position();
        input.set_cursor_position(x, y);
        dispatch(controls, orvel::kiln::PositionEvent(input, {x - before.x, y - before.y}));
    }
    // Happens wherever the last move left the cursor, so call move first. Nothing pairs it with a
    // release: a full click takes both calls.
    void press(std::initializer_list<orvel::kiln::Control*> controls)
    {
        dispatch(controls, orvel::kiln::SelectPressEvent(input));
    }
    void release(std::initializer_list<orvel::kiln::Control*> controls)
    {
        dispatch(controls, orvel::kiln::SelectReleaseEvent(input));
    }
    // The second press of a double click, as the input processor hands it
    // on: its open event alone.
    void double_click(std::initializer_list<orvel::kiln::Control*> controls)
    {
        dispatch(controls, orvel::kiln::OpenEventA(input));
    }
    void wheel(std::initializer_list<orvel::kiln::Control*> controls, int delta)
    {
        dispatch(controls, orvel::kiln::WheelEvent(input, delta));
    }
};

} // namespace controls_test
