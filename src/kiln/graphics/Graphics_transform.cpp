#include "kiln/graphics/Graphics.h"
#include "kiln/base/Transform2D.h"
#include "kiln/graphics/TriangleRasterizer.h"

// Placing an image through a transform. While the transform still holds
// plain parameters, the draw takes the cheapest image operation that gives
// the same picture (a blit, a mirror, a stretch or a rotation); only a
// general matrix goes through the matrix path.

namespace Kiln {

namespace {

// Float to int as the drawing code does it everywhere: toward zero.
int Trunc(float value) { return static_cast<int>(SaturateToInt32(value)); }

} // namespace

void Graphics::DrawImageTransform_src(Image* image, Transform2D& t, const Rect& src, float x, float y,
                                      bool subPixel)
{
    if (t.IsComplex() || (subPixel && mDestIsScreen)) {
        DrawImageMatrix(image, t.GetMatrix(), src, x, y);
        return;
    }
    float hw = src.mWidth * 0.5f;
    float hh = src.mHeight * 0.5f;
    if (t.HasRotation()) {
        float cx = hw - t.FirstX();
        float cy = hh - t.FirstY();
        float px = x + t.SecondX() - cx + 0.5f;
        float py = y + t.SecondY() - cy + 0.5f;
        if (!subPixel) {
            px = static_cast<float>(Trunc(px));
            py = static_cast<float>(Trunc(py));
            cx = static_cast<float>(Trunc(cx));
            cy = static_cast<float>(Trunc(cy));
        }
        DrawImageRotatedF(image, px, py, t.Rotation(), cx, cy, &src);
        return;
    }
    if (t.HasScale()) {
        if (t.ScaleX() == -1.0f && t.ScaleY() == 1.0f) {
            DrawImageMirror_src(image, Trunc(x + t.FirstX() + t.SecondX() - hw + 0.5f),
                                Trunc(y + t.FirstY() + t.SecondY() - hh + 0.5f), src, true);
            return;
        }
        // The first translation plays no part in a scaled placement; stored
        // layouts were tuned with it so.
        bool mirror = t.ScaleX() == -1.0f;
        float w = hw * t.ScaleX();
        float h = hh * t.ScaleY();
        Rect dest(Trunc(x + t.SecondX() - w), Trunc(y + t.SecondY() - h), Trunc(2 * w), Trunc(2 * h));
        DrawImageMirror_stretch(image, dest, src, mirror);
        return;
    }
    float px = x + t.FirstX() + t.SecondX() - hw + 0.5f;
    float py = y + t.FirstY() + t.SecondY() - hh + 0.5f;
    if (subPixel)
        DrawImageF(image, px, py, src);
    else
        DrawImage_src(image, Trunc(px), Trunc(py), src);
}

void Graphics::DrawImageTransform(Image* image, Transform2D& transform, float x, float y)
{
    DrawImageTransform_src(image, transform, Rect(0, 0, image->GetWidth(), image->GetHeight()), x, y, false);
}

void Graphics::DrawImageTransformF(Image* image, Transform2D& transform, float x, float y)
{
    DrawImageTransform_src(image, transform, Rect(0, 0, image->GetWidth(), image->GetHeight()), x, y, true);
}

void Graphics::DrawImageTransformF_src(Image* image, Transform2D& transform, const Rect& src, float x, float y)
{
    DrawImageTransform_src(image, transform, src, x, y, true);
}

} // namespace Kiln
