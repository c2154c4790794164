/*
 * Carries an operation's parameters from the caller to the pixel loop and turns the image's
 * runtime format into a template argument on the way. Image::apply settles the rectangle and calls
 * the entry for the format; that entry calls on<D>(), which, as in Line.cpp, copies the operation
 * into an implementation object and dispatches that for the entry with the loop. The macros write
 * the entries out, so a class states only which formats it refuses and what on<D>() does. `image`
 * and `rect` must be set by the time an entry runs, and the source fields too for two-image
 * operations.
 */
#pragma once
// Operation objects: every change to an image's pixels is one. A two-step virtual dispatch picks
// the code for the pair of formats involved: first on the destination's format (the operation's
// entry makes an implementation object for it), then on the source's format (the implementation's
// entry runs the loop of that pair). Operations of one image dispatch twice on the same image.

#include "g/Format.h"
#include "g/Image.h"

#include <cstdint>

namespace orvel::g {

// Base of operations and implementations alike: both rounds of dispatch go through the same
// virtual functions, so Image::dispatch need not know which round it serves. In the first round an
// override builds the next object, in the second it touches pixels.
class Op
{
public:
    Op() = default;
    // An implementation object is made by copying the operation into its base part, which brings
    // along the parameters, `rect` and `image`. The copy is shallow: both objects then point at
    // the same rectangle and image.
    Op(const Op&) = default;
    Op& operator=(const Op&) = default;
    // Virtual because ImageContext::release takes any operation as a unique_ptr to Op and deletes
    // it through this type.
    virtual ~Op() = default;

    // The default bodies of this and the following entries are empty, so a format that a class
    // does not override is passed over without an error. A class that wants an exception instead
    // uses one of the refusing macros.
    virtual void apply_palette() {}
    // The pointer parameters are tags: they are unnamed, and only their static type counts, as it
    // selects the overload. A derived class that declares some of these overloads hides the others
    // for calls made through its own type; calls through Op& still see them all.
    virtual void apply(Raw16B*) {}
    virtual void apply(Index8*) {}
    virtual void apply(Raw16*) {}
    virtual void apply(Raw32*) {}
    virtual void apply(Rgbx4444*) {}
    virtual void apply(Rgba4444*) {}
    virtual void apply(Rgbx5551*) {}
    virtual void apply(Rgba5551*) {}
    virtual void apply(Rgb565*) {}
    virtual void apply(Rgb888*) {}
    virtual void apply(Rgba8888*) {}
    virtual void apply(Rgbx8888*) {}

    // Throws orvel::Exception "NOT IMPLEMENTED": no code exists for this operation and format.
    [[noreturn]] static void not_implemented();

    // Borrowed, never deleted here. The line loops dereference it unchecked, and Image::dispatch
    // settles no rectangle, so it must point at a live Rect before an entry is reached that way.
    Rect* rect = nullptr;
    // The image being changed, also borrowed. The line operations dispatch their implementation on
    // this same image, so both rounds meet the same format; their loops take the pixel size from
    // the second round's type and leave D unused.
    Image* image = nullptr;
};

// The entries that refuse formats without channel layout and palettes.
#define ORVEL_G_REFUSE_NON_COLOR                                                                             \
    void apply_palette() override                                                                            \
    {                                                                                                        \
        not_implemented();                                                                                   \
    }                                                                                                        \
    void apply(Raw16B*) override                                                                             \
    {                                                                                                        \
        not_implemented();                                                                                   \
    }                                                                                                        \
    void apply(Index8*) override                                                                             \
    {                                                                                                        \
        not_implemented();                                                                                   \
    }                                                                                                        \
    void apply(Raw16*) override                                                                              \
    {                                                                                                        \
        not_implemented();                                                                                   \
    }                                                                                                        \
    void apply(Raw32*) override                                                                              \
    {                                                                                                        \
        not_implemented();                                                                                   \
    }

// The second-dispatch entries of the two-image implementations: a palettised source runs the
// member `palettised()`, sources without channel layout are refused.
#define ORVEL_G_REFUSE_NON_COLOR_SOURCE                                                                      \
    void apply_palette() override                                                                            \
    {                                                                                                        \
        this->palettised();                                                                                  \
    }                                                                                                        \
    void apply(Raw16B*) override                                                                             \
    {                                                                                                        \
        not_implemented();                                                                                   \
    }                                                                                                        \
    void apply(Index8*) override                                                                             \
    {                                                                                                        \
        not_implemented();                                                                                   \
    }                                                                                                        \
    void apply(Raw16*) override                                                                              \
    {                                                                                                        \
        not_implemented();                                                                                   \
    }                                                                                                        \
    void apply(Raw32*) override                                                                              \
    {                                                                                                        \
        not_implemented();                                                                                   \
    }

// The eight colour-format entries, each forwarding to the member template `on<F>()`: inline for the
// implementation templates, declared here and defined out of line for the operation classes.
#define ORVEL_G_COLOR_ENTRIES                                                                                \
    void apply(Rgbx4444*) override                                                                           \
    {                                                                                                        \
        this->template on<Rgbx4444>();                                                                       \
    }                                                                                                        \
    void apply(Rgba4444*) override                                                                           \
    {                                                                                                        \
        this->template on<Rgba4444>();                                                                       \
    }                                                                                                        \
    void apply(Rgbx5551*) override                                                                           \
    {                                                                                                        \
        this->template on<Rgbx5551>();                                                                       \
    }                                                                                                        \
    void apply(Rgba5551*) override                                                                           \
    {                                                                                                        \
        this->template on<Rgba5551>();                                                                       \
    }                                                                                                        \
    void apply(Rgb565*) override                                                                             \
    {                                                                                                        \
        this->template on<Rgb565>();                                                                         \
    }                                                                                                        \
    void apply(Rgb888*) override                                                                             \
    {                                                                                                        \
        this->template on<Rgb888>();                                                                         \
    }                                                                                                        \
    void apply(Rgba8888*) override                                                                           \
    {                                                                                                        \
        this->template on<Rgba8888>();                                                                       \
    }                                                                                                        \
    void apply(Rgbx8888*) override                                                                           \
    {                                                                                                        \
        this->template on<Rgbx8888>();                                                                       \
    }

// Declarations only, because on<D>() has no body in this header. The eight formats must stay the
// same here, in ORVEL_G_COLOR_ENTRIES and in ORVEL_G_COLOR_ENTRIES_DEFINE: an override declared
// here but not defined there would leave the program without a function its virtual table needs.
#define ORVEL_G_COLOR_ENTRIES_DECL                                                                           \
    void apply(Rgbx4444*) override;                                                                          \
    void apply(Rgba4444*) override;                                                                          \
    void apply(Rgbx5551*) override;                                                                          \
    void apply(Rgba5551*) override;                                                                          \
    void apply(Rgb565*) override;                                                                            \
    void apply(Rgb888*) override;                                                                            \
    void apply(Rgba8888*) override;                                                                          \
    void apply(Rgbx8888*) override;

// Expand this once per class, in the source file that defines the class's on<D>(): the eight calls
// instantiate the template there, which needs its body. The functions are not inline, so a second
// expansion for the same class elsewhere would define them twice.
#define ORVEL_G_COLOR_ENTRIES_DEFINE(Class)                                                                  \
    void Class::apply(Rgbx4444*)                                                                             \
    {                                                                                                        \
        on<Rgbx4444>();                                                                                      \
    }                                                                                                        \
    void Class::apply(Rgba4444*)                                                                             \
    {                                                                                                        \
        on<Rgba4444>();                                                                                      \
    }                                                                                                        \
    void Class::apply(Rgbx5551*)                                                                             \
    {                                                                                                        \
        on<Rgbx5551>();                                                                                      \
    }                                                                                                        \
    void Class::apply(Rgba5551*)                                                                             \
    {                                                                                                        \
        on<Rgba5551>();                                                                                      \
    }                                                                                                        \
    void Class::apply(Rgb565*)                                                                               \
    {                                                                                                        \
        on<Rgb565>();                                                                                        \
    }                                                                                                        \
    void Class::apply(Rgb888*)                                                                               \
    {                                                                                                        \
        on<Rgb888>();                                                                                        \
    }                                                                                                        \
    void Class::apply(Rgba8888*)                                                                             \
    {                                                                                                        \
        on<Rgba8888>();                                                                                      \
    }                                                                                                        \
    void Class::apply(Rgbx8888*)                                                                             \
    {                                                                                                        \
        on<Rgbx8888>();                                                                                      \
    }

// Adds nothing to Op, since `image` and `rect` are all that a one-image operation needs. The
// separate type matters to the compiler: Image::apply_binary takes a BOp, so an operation without
// source fields cannot be passed to it.
class UOp : public Op
{
};

// Here the inherited `image` and `rect` describe the destination. Both pointers added below are
// borrowed, so the source image and its rectangle must outlive the operation's use.
class BOp : public Op
{
public:
    Image* source = nullptr;
    // Has the size of the destination part once apply_binary has clipped the two together. A
    // source 10 pixels wide placed at x = -3 in a large enough image gives columns 3 to 9, which
    // land on columns 0 to 6.
    Rect* source_rect = nullptr;
};

// A whole-pixel position. The line operations copy its coordinates, so the caller's object may go
// away once the operation exists.
struct Point
{
    int32_t x = 0, y = 0;
};

// The ends may come in either order, as the clipping swaps them when x0 is greater than x1. They
// may also lie outside the image.
struct Segment
{
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

// Stores one raw pixel value of the image's format into every pixel of the rectangle.
class UOpFillStd : public UOp
{
public:
    // The value is stored as given, with no conversion to the image's format; the caller must
    // already have it in that format's raw layout.
    explicit UOpFillStd(uint32_t color_) : color(color_) {}
    // Filling an index image or one without channel layout therefore throws. Code that handles any
    // format has to test first, as copy_whole in Image_resize.cpp does before it fills with the
    // key.
    ORVEL_G_REFUSE_NON_COLOR
    ORVEL_G_COLOR_ENTRIES_DECL
    template <class D> void on();

    uint32_t color = 0;
};

// A horizontal line of `length` pixels past the start (towards smaller x when negative), drawn where
// bit ((x - start x) mod 32) of the pattern is set.
class UOpHLineStd : public UOp
{
public:
    // The start pixel is drawn in addition to `length`. From x = 10, a length of 3 covers 10 to
    // 13, a length of -3 covers 7 to 10, and a length of 0 covers the start alone.
    UOpHLineStd(uint32_t color_, const Point& start, int32_t length_, uint32_t pattern_)
        : color(color_), x(start.x), y(start.y), length(length_), pattern(pattern_)
    {
    }
    ORVEL_G_REFUSE_NON_COLOR
    ORVEL_G_COLOR_ENTRIES_DECL
    template <class D> void on();

    uint32_t color = 0;
    // Kept unclipped: the loop adds `length` to the start in 64 bits, so extreme values do not
    // overflow, and clips afterwards. For the vertical line `length` runs along y.
    int32_t x = 0, y = 0, length = 0;
    // Counted from the unclipped start, so clipping does not shift the dashes: a line starting at
    // x = -5 shows bit 5 at column 0. Offsets below zero wrap, so the pixel 3 to the left of the
    // start uses bit 29. A clear bit leaves its pixel as it was.
    uint32_t pattern = 0;
};

// The same along y.
class UOpVLineStd : public UOpHLineStd
{
public:
    using UOpHLineStd::UOpHLineStd;
    // The entries must be declared again although the base has them: the inherited ones call the
    // base's on<D>() and would draw a horizontal line. The refusing entries need no such repeat
    // and are inherited. Deriving from the horizontal line also lets one loop, draw_axis_line,
    // read both operations.
    ORVEL_G_COLOR_ENTRIES_DECL
    template <class D> void on();
};

// A solid line between two floating-point end points; the pattern is kept but not consulted.
class UOpLineStd : public UOp
{
public:
    // The loop steps along the longer axis and takes the floor on the other. From (0, 0) to (4, 2)
    // the slope is 0.5, so columns 0 to 4 get rows 0, 0, 1, 1 and 2. Both end points are drawn.
    UOpLineStd(uint32_t color_, const Segment& segment_, uint32_t pattern_)
        : color(color_), segment(segment_), pattern(pattern_)
    {
    }
    ORVEL_G_REFUSE_NON_COLOR
    ORVEL_G_COLOR_ENTRIES_DECL
    template <class D> void on();

    uint32_t color = 0;
    Segment segment;
    uint32_t pattern = 0;
};

// Copies a source rectangle converted into the destination's format; index images copy indices.
class OpAssignStd : public BOp
{
public:
    // Palettised and Index8 destinations share one routine. Indices are carried over as numbers,
    // so the result shows the source's colours only where the two palettes agree.
    void apply_palette() override { copy_indices(); }
    void apply(Index8*) override { copy_indices(); }
    // D is the destination's format; the source's is found by the second dispatch. Eight colour
    // formats on either side make up to 64 pairs, which is why the loops are templates.
    ORVEL_G_COLOR_ENTRIES_DECL
    template <class D> void on();

protected:
    // Takes no parameters, so the image, the source and both rectangles have to be in the fields
    // before either index entry is called.
    void copy_indices();
};

// Like the copy, but the sources with alpha cover the destination by their alpha.
class OpDrawStd : public OpAssignStd
{
public:
    // Declared again so that these entries reach this class's on<D>(); the inherited ones would
    // run the plain copy. The two index entries are deliberately not repeated here, so drawing
    // onto an index image is the same as copying to it.
    ORVEL_G_COLOR_ENTRIES_DECL
    template <class D> void on();
};

// Blends a source rectangle over the destination with one constant alpha (0 to 256; larger values
// are taken as 256).
class BOpAlphaK : public BOp
{
public:
    // Stored without limiting it. On this scale 128 is one half and 256, not 255, is full cover. A
    // negative number converted to the unsigned parameter becomes huge and so counts as 256: -1
    // arrives as 4294967295.
    explicit BOpAlphaK(uint32_t alpha_) : alpha(alpha_) {}
    // Unlike the copy, this refuses index destinations: a mix of two indices would be a position
    // in the palette, not a colour between the two.
    ORVEL_G_REFUSE_NON_COLOR
    ORVEL_G_COLOR_ENTRIES_DECL
    template <class D> void on();

    uint32_t alpha = 0;
};

} // namespace orvel::g
