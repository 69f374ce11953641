// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// Drawing pixel art by parts. Shapes are filled into a map of part numbers
// (no anti-aliasing); Render() turns the map into pixels: each part gets its
// material's outline on the silhouette, a dark line where it lies in front of
// another part, and light on its upper-left and shade on its lower-right.
// Coordinates are pixel indices (the centre of pixel (i, j) is the point
// (i, j)); a transform maps them onto the canvas, so one drawing serves
// mirrored, rotated and scaled copies alike.

#include <cstdint>
#include <initializer_list>
#include <vector>

#include <QImage>
#include <QPointF>
#include <QTransform>

#include "tools/gfx/palette.h"

namespace kvrgfx {

// Small deterministic generator (xorshift64*), the same on every platform.
class Rng {
public:
    explicit Rng(std::uint64_t seed);
    std::uint32_t Next();
    int Int(int lo, int hi);  // lo..hi inclusive
    double Real();            // [0, 1)
    bool Chance(double p) { return Real() < p; }

private:
    std::uint64_t state_;
};

// Threshold of the 4 x 4 ordered dither at (x, y), in (0, 1).
double Bayer(int x, int y);

// Smooth value noise in [0, 1] on a lattice of the given spacing.
class ValueNoise {
public:
    ValueNoise(int width, int height, int spacing, Rng& rng);
    double At(int x, int y) const;

private:
    double V(int x, int y) const { return values_[static_cast<std::size_t>(y * cols_ + x)]; }
    int spacing_, cols_, rows_;
    std::vector<double> values_;
};

struct Material {
    Ramp ramp{};
    bool shaded = true;     // light and shade by the part's own edges
    bool outlined = true;   // outline where the figure meets the background
    bool lined = true;      // dark line where the part covers an earlier one
    int lineShade = 0;      // ramp index of that line
};

// A part whose pixels are all one colour.
Material Flat(QRgb colour);

class PartCanvas {
public:
    PartCanvas(int width, int height);

    int Width() const { return width_; }
    int Height() const { return height_; }

    // The transform from drawing coordinates to canvas pixels.
    void SetTransform(const QTransform& t);
    const QTransform& Transform() const { return xf_; }

    // Starts a new part; following shapes fill it. A part joins the group of
    // the part given (no dividing line, shaded as one); -1 starts a group.
    int Begin(const Material& m, int joinGroupOf = -1);
    // Following shapes clear pixels instead.
    void BeginErase();

    void Rect(double x0, double y0, double x1, double y1);  // inclusive pixel range
    void Ellipse(double cx, double cy, double rx, double ry);
    void Polygon(std::initializer_list<QPointF> points);
    void Polygon(const std::vector<QPointF>& points);
    void Line(double x0, double y0, double x1, double y1, double width);
    void Plot(double x, double y) { Rect(x, y, x, y); }

    // Whether a canvas pixel belongs to any part.
    bool Covered(int x, int y) const;
    int PartAt(int x, int y) const;

    // Empty pixels become background (use 0 for transparent).
    QImage Render(QRgb background) const;

    // Paints drawing pixel (x, y) in one colour over image as the current
    // transform maps it: one canvas pixel at scale 1, a block when enlarged.
    void Decal(QImage& image, double x, double y, QRgb colour) const { PaintDecal(image, xf_, x, y, colour); }
    static void PaintDecal(QImage& image, const QTransform& t, double x, double y, QRgb colour);

private:
    template <class Inside>
    void Fill(const std::vector<QPointF>& hull, Inside inside);

    int width_;
    int height_;
    QTransform xf_;
    QTransform inv_;
    std::vector<std::uint16_t> map_;
    std::vector<Material> materials_{Material{}};
    std::vector<int> groups_{0};
    int current_ = 0;
};

// A pixel of detail painted after rendering, with the transform it was
// drawn under.
struct Decal {
    QTransform transform;
    double x;
    double y;
    QRgb colour;
};
void PaintDecals(QImage& image, const std::vector<Decal>& decals);

// Sets every fourth pixel of the ellipse to colour where the image still
// shows the key colour: a see-through shadow that keeps the key colour
// connected around it.
void DitherShadow(QImage& image, double cx, double cy, double rx, double ry, QRgb colour);

// Pockets of the key colour cut off from the lower-left corner (by the
// figure or the figure and the edge), up to maxPixels large, are filled
// with the darkest colour around them: the key colour stays one background.
void SealPinholes(QImage& image, int maxPixels);

// Integer nearest-neighbour enlargement.
QImage Enlarge(const QImage& image, int factor);
// Draws the opaque pixels of picture (alpha 128 and up) onto target at (x, y).
void Blit(QImage& target, const QImage& picture, int x, int y);

}  // namespace kvrgfx
