#pragma once
// Kiln::Graphics, the drawing state object through which everything is drawn.
// Made on a destination image, it holds translation, scale, clip rectangle,
// colour, font and draw mode; each drawing call translates and clips its
// coordinates, records itself as the destination's drawing Graphics and calls
// one operation of the destination (Image.h). GraphicsState is the copyable
// part (it also carries the Direct3D render state the renderer applies), and
// a stack of saved states lets callers push and pop all of it.
// Main thread only.

#include "kiln/base/Rect.h"
#include "kiln/graphics/Color.h"
#include "kiln/graphics/Image.h"

#include <boost/shared_ptr.hpp>

#include <list>
#include <string>

namespace Kiln {

class Font;
class Transform2D;

class GraphicsState
{
public:
    GraphicsState() = default;
    GraphicsState(const GraphicsState&) = default;
    GraphicsState& operator=(const GraphicsState&) = default;

    Image* mDestImage = nullptr;
    Image* mSecondTexture = nullptr;
    float mTransX = 0;
    float mTransY = 0;
    float mScaleX = 1;
    float mScaleY = 1;
    float mScaleOrigX = 0;
    float mScaleOrigY = 0;
    float mFogDensity = 0;
    Rect mClipRect;
    Color mColor;
    Color mFogColor;
    boost::shared_ptr<Font> mFont;
    int mDrawMode = 0;
    bool mColorizeImages = false;
    bool mFastStretch = false;
    bool mWriteColoredString = true;
    bool mLinearBlend = true;
    bool mDestIsScreen = false;
    int mColorOp = 4;
    int mAlphaOp = 4;
    int mSrcBlend = 5;
    int mDestBlend = 6;
    bool mNoCulling = true;
    bool mFogEnabled = false;
    bool mWrapU = false;
    bool mWrapV = false;
    bool mWrapU2 = false;
    bool mWrapV2 = false;
    // Left unset by the constructors in the original design; zero here.
    int mAlphaRef = 0;
    int mAlphaFunc = 0;
    bool mAlphaTest = false;
    float mViewport[4] = {0, 0, 0, 0};
    float mViewMatrix[16] = {};
    float mProjectionMatrix[16] = {};
    float mWorldMatrix[16] = {};
    float mTextureMatrix[16] = {};
    float mTextureMatrix2[16] = {};
};

class Graphics : public GraphicsState
{
public:
    // On no image, draws into a process-wide empty image: nothing is drawn.
    // Begins a drawing pass on the destination.
    explicit Graphics(Image* destination = nullptr);
    // Copies the state (destination included); an empty stack; no pass begun.
    Graphics(const Graphics& other);
    Graphics& operator=(const Graphics&) = delete;
    virtual ~Graphics();

    // A new Graphics owned by the caller, as the copy constructor makes it.
    Graphics* Create();

    void BeginDraw();
    void EndDraw();
    void PushState();
    void PopState();

    void SetColor(const Color& color) { mColor = color; }
    const Color& GetColor() const { return mColor; }
    void SetDrawMode(int mode) { mDrawMode = mode; }
    int GetDrawMode() const { return mDrawMode; }
    void SetColorizeImages(bool on) { mColorizeImages = on; }
    bool GetColorizeImages() const { return mColorizeImages; }
    void SetFastStretch(bool on) { mFastStretch = on; }
    void SetLinearBlend(bool on) { mLinearBlend = on; }
    void SetScale(float sx, float sy, float originX, float originY);
    void SetFont(const boost::shared_ptr<Font>& font) { mFont = font; }
    boost::shared_ptr<Font>* GetFont() { return &mFont; }
    void Translate(int dx, int dy);
    void TranslateF(float dx, float dy);
    void SetMatrix1(const float (&m)[16]);
    void SetMatrix2(const float (&m)[16]);
    void SetMatrix3(const float (&m)[16]);
    void SetMatrix4(const float (&m)[16]);
    void SetMatrix5(const float (&m)[16]);
    const Rect& GetClipRect() const { return mClipRect; }

    // Direct3D render state, applied by the renderer before it draws for
    // this Graphics.
    void SetNoCulling(bool on) { mNoCulling = on; }
    bool GetNoCulling() const { return mNoCulling; }
    void SetWrapU(bool on) { mWrapU = on; }
    bool GetWrapU() const { return mWrapU; }
    void SetWrapV(bool on) { mWrapV = on; }
    bool GetWrapV() const { return mWrapV; }
    void SetWrapU2(bool on) { mWrapU2 = on; }
    void SetWrapV2(bool on) { mWrapV2 = on; }
    bool GetWrapV2() const { return mWrapV2; }
    void SetColorOp(int op) { mColorOp = op; }
    int GetColorOp() const { return mColorOp; }
    void SetAlphaOp(int op) { mAlphaOp = op; }
    int GetAlphaOp() const { return mAlphaOp; }
    void SetSecondTexture(Image* image) { mSecondTexture = image; }
    Image* GetSecondTexture() const { return mSecondTexture; }
    int GetSrcBlend() const { return mSrcBlend; }
    void SetFogColor(const Color& color) { mFogColor = color; }
    void SetFogDensity(float density) { mFogDensity = density; }
    float GetFogDensity() const { return mFogDensity; }
    void SetFogEnabled(bool on) { mFogEnabled = on; }
    bool GetFogEnabled() const { return mFogEnabled; }
    void SetViewport(float x, float y, float width, float height);
    float* GetViewport() { return mViewport; }
    bool GetAlphaTest() const { return mAlphaTest; }
    int GetAlphaFunc() const { return mAlphaFunc; }
    float* GetViewMatrix() { return mViewMatrix; }
    float* GetProjectionMatrix() { return mProjectionMatrix; }
    float* GetWorldMatrix() { return mWorldMatrix; }
    float* GetTextureMatrix() { return mTextureMatrix; }
    float* GetTextureMatrix2() { return mTextureMatrix2; }

    void ClearClipRect();
    void SetClipRect(int x, int y, int width, int height);
    void SetClipRect_rect(const Rect& rect) { SetClipRect(rect.mX, rect.mY, rect.mWidth, rect.mHeight); }
    void ClipRect(int x, int y, int width, int height);
    void ClipRect_rect(const Rect& rect) { ClipRect(rect.mX, rect.mY, rect.mWidth, rect.mHeight); }
    // Clips the segment to the clip rectangle in place (right and bottom
    // limits x + width - 1, y + height - 1); false, arguments untouched,
    // when nothing remains.
    bool ClipLine(double& x1, double& y1, double& x2, double& y2) const;

    void FillRect(int x, int y, int width, int height);
    void FillRect_rect(const Rect& r) { FillRect(r.mX, r.mY, r.mWidth, r.mHeight); }
    void DrawRect(int x, int y, int width, int height);
    void DrawRect_rect(const Rect& r) { DrawRect(r.mX, r.mY, r.mWidth, r.mHeight); }
    void DrawLine(int x1, int y1, int x2, int y2);
    void DrawString(const std::wstring& text, int x, int y);
    // Text layout with the current font; without a font nothing is drawn and
    // the results are 0. While mWriteColoredString is set, "^RRGGBB^" sets
    // the colour's red, green and blue, "^oldclr^" restores them from
    // oldColor, "^o" followed by anything else sets black and "^^" is one "^".
    // DrawCodedString writes count characters from first (to the end when
    // count is negative) on the baseline y; justification 0 centres and 1
    // right-aligns in width, anything else writes from x. oldColor is packed
    // 0xAARRGGBB, -1 for the current colour. Returns the width without the
    // codes; with draw off nothing is drawn and the colour is left alone.
    int DrawCodedString(const std::wstring& text, int x, int y, int width, int justification, bool draw = true,
                        int first = 0, int count = -1, int oldColor = -1);
    // Wraps the text at spaces (or between characters for over-long words)
    // into the rectangle's width from its top and draws the lines that fall
    // in the clip rectangle; line feeds break lines. lineSpacing -1 takes the
    // font's; at most maxChars characters are written when it is not
    // negative. lastWidth, when given, indents the first line and receives
    // the width of the last line. Returns the height of the text; the colour
    // is restored afterwards.
    int DrawWrappedText(const Rect& rect, const std::wstring& text, int lineSpacing = -1,
                        int justification = -1, int* maxWidth = nullptr, int maxChars = -1,
                        int* lastWidth = nullptr);
    // DrawWrappedText measured on a Graphics of no image with this font and
    // colour-code switch.
    int WrappedTextHeight(int width, const std::wstring& text, int lineSpacing = -1, int* maxWidth = nullptr);

    void DrawImage(Image* image, int x, int y);
    void DrawImage_ptr(const boost::shared_ptr<Image>& image, int x, int y) { DrawImage(image.get(), x, y); }
    void DrawImage_ptr_src(const boost::shared_ptr<Image>& image, int x, int y, const Rect& src)
    {
        DrawImage_src(image.get(), x, y, src);
    }
    void DrawImage_src(Image* image, int x, int y, const Rect& src);
    void DrawImageMirror(Image* image, int x, int y, bool mirror);
    void DrawImageMirror_src(Image* image, int x, int y, const Rect& src, bool mirror);
    void DrawImageMirror_stretch(Image* image, const Rect& dest, const Rect& src, bool mirror);
    void DrawImage_stretch(Image* image, int x, int y, int width, int height);
    void DrawImage_rects(Image* image, const Rect& dest, const Rect& src);
    void DrawImageF(Image* image, float x, float y, const Rect& src);
    void DrawImageRotatedF(Image* image, float x, float y, double angle, float centerX, float centerY,
                           const Rect* src);
    void DrawImageRotated(Image* image, int x, int y, double angle, int centerX, int centerY,
                          const Rect* src);
    void DrawImageMatrix(Image* image, const Matrix3& matrix, const Rect& src, float x, float y);
    // The source rectangle's centre lands on (x, y) moved by the transform's
    // translations; sub-pixel placement keeps the fractions, otherwise the
    // position is rounded to the nearest pixel.
    void DrawImageTransform_src(Image* image, Transform2D& transform, const Rect& src, float x, float y,
                                bool subPixel);
    void DrawImageTransform(Image* image, Transform2D& transform, float x, float y);
    void DrawImageTransformF(Image* image, Transform2D& transform, float x, float y);
    void DrawImageTransformF_src(Image* image, Transform2D& transform, const Rect& src, float x, float y);
    void DrawImageBox_src(const Rect& src, const Rect& dest, Image* image);
    void DrawImageBox(const Rect& dest, Image* image);
    void DrawTrianglesTex(Image* texture, const TriVertex (*triangles)[3], int count);
    void DrawTrianglesTexTransformed(Image* texture, const TriVertex (*triangles)[3], int count);

private:
    Color Tint() const { return mColorizeImages ? mColor : Color::White(); }
    Image* Dest()
    {
        mDestImage->SetDrawingGraphics(this);
        return mDestImage;
    }

    std::list<GraphicsState> mStateStack;
    bool mDrawingBegun = false;
};

} // namespace Kiln
