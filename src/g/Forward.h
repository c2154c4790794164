#pragma once
// Forward declarations of the pixel pipeline, to keep include chains short.

namespace orvel::g {

struct Rect;
class Palette;
class PelFmt;
class Image;
class ImageRow;
class ImageContext;
class Op;
class UOp;
class BOp;
class UOpFillStd;
class UOpHLineStd;
class UOpVLineStd;
class UOpLineStd;
class OpAssignStd;
class OpDrawStd;
class BOpAlphaK;

} // namespace orvel::g
