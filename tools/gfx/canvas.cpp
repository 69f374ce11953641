// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

#include "tools/gfx/canvas.h"

#include <algorithm>
#include <cmath>

namespace kvrgfx {

// Holds the drawing tools for pixel art: repeatable random numbers and noise, a canvas of numbered
// parts, and helpers that work on finished images. A caller sets a transform, begins a part and
// adds shapes; Fill stores the part's number in the map, and Render later turns the numbers into
// colours using the materials and groups kept under the same index. Decals go onto the rendered
// image, since the map knows nothing of them. DitherShadow and SealPinholes recognise the
// background by the key colour, so the image must already carry it.
Rng::Rng(std::uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ull + 0x2545F4914F6CDD1Dull) {
    // Xorshift can't leave a state of zero, so that one value is replaced.
    if (state_ == 0) state_ = 1;
    // The first four numbers are dropped; another count would change every drawing made from a
    // given seed.
    for (int i = 0; i < 4; ++i) Next();
}

// The multiplication scrambles the output but isn't stored back; the upper 32 bits of the product
// are returned.
std::uint32_t Rng::Next() {
    state_ ^= state_ >> 12;
    state_ ^= state_ << 25;
    state_ ^= state_ >> 27;
    return static_cast<std::uint32_t>((state_ * 0x2545F4914F6CDD1Dull) >> 32);
}

int Rng::Int(int lo, int hi) {
    // An empty or one-value range returns lo without drawing a number, so the sequence doesn't
    // advance.
    if (hi <= lo) return lo;
    // Int(3, 5) takes the remainder by 3, which is 0 to 2, and so gives 3 to 5.
    return lo + static_cast<int>(Next() % static_cast<std::uint32_t>(hi - lo + 1));
}

// Dividing by 2^32 keeps the largest number, 2^32 - 1, just below 1.
double Rng::Real() { return Next() / 4294967296.0; }

double Bayer(int x, int y) {
    static constexpr int kMatrix[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
    // The pattern repeats every four pixels. The half step keeps the result off 0 and 1: entry 0
    // gives 0.03125 and entry 15 gives 0.96875. At (1, 0) the entry is 8, so the threshold is 8.5
    // / 16 = 0.53125.
    return (kMatrix[y & 3][x & 3] + 0.5) / 16.0;
}

// The two extra columns and rows give the last pixel a right and a lower neighbour. Width 10 with
// spacing 4 makes 10 / 4 + 2 = 4 columns, and pixel 9 reads columns 2 and 3. The spacing must be
// positive.
ValueNoise::ValueNoise(int width, int height, int spacing, Rng& rng)
    : spacing_(spacing), cols_(width / spacing + 2), rows_(height / spacing + 2) {
    values_.resize(static_cast<std::size_t>(cols_ * rows_));
    // Takes one number per lattice point from the caller's generator, so the lattice size affects
    // what that generator yields next.
    for (double& v : values_) v = rng.Real();
}

double ValueNoise::At(int x, int y) const {
    // The curve is level at 0 and 1, which hides the lattice lines. With spacing 4, x = 1 gives t
    // = 0.25 and a weight of 0.15625.
    const auto smooth = [](double t) { return t * t * (3 - 2 * t); };
    const double fx = static_cast<double>(x) / spacing_, fy = static_cast<double>(y) / spacing_;
    // Stopping at the last but one column and row keeps the + 1 reads below inside the lattice.
    const int ix = std::clamp(static_cast<int>(fx), 0, cols_ - 2), iy = std::clamp(static_cast<int>(fy), 0, rows_ - 2);
    const double tx = smooth(fx - ix), ty = smooth(fy - iy);
    const double a = V(ix, iy) + (V(ix + 1, iy) - V(ix, iy)) * tx;
    const double b = V(ix, iy + 1) + (V(ix + 1, iy + 1) - V(ix, iy + 1)) * tx;
    return a + (b - a) * ty;
}

Material Flat(QRgb colour) {
    Material m;
    m.ramp = {colour, colour, colour, colour, colour};
    // With all three flags off, Render gives each pixel of the part ramp entry 2, which is the
    // colour.
    m.shaded = false;
    m.outlined = false;
    m.lined = false;
    return m;
}

PartCanvas::PartCanvas(int width, int height)
    : width_(width), height_(height), map_(static_cast<std::size_t>(width * height), 0) {}

void PartCanvas::SetTransform(const QTransform& t) {
    xf_ = t;
    // Fill needs the inverse to go from canvas pixels back to the drawing, so the transform should
    // be invertible. Shapes already in the map keep their place.
    inv_ = t.inverted();
}

int PartCanvas::Begin(const Material& m, int joinGroupOf) {
    materials_.push_back(m);
    const int id = static_cast<int>(materials_.size()) - 1;
    // Groups are stored resolved: if part 2 joined part 1, then joining part 2 also yields group
    // 1. Entry 0 of both lists stands for "empty", so real parts start at 1 and later parts have
    // higher numbers.
    groups_.push_back(joinGroupOf > 0 ? groups_[static_cast<std::size_t>(joinGroupOf)] : id);
    current_ = id;
    return id;
}

// Number 0 means empty in the map. Shapes go on erasing until the next Begin.
void PartCanvas::BeginErase() { current_ = 0; }

// Marks the canvas pixels whose centre lies in the shape. The mapped hull points give a box of
// candidates, and inside() decides in drawing coordinates. Later shapes overwrite earlier ones.
template <class Inside>
void PartCanvas::Fill(const std::vector<QPointF>& hull, Inside inside) {
    // Starting with the limits reversed leaves the loops nothing to visit when the hull is empty.
    double x0 = 1e9, y0 = 1e9, x1 = -1e9, y1 = -1e9;
    for (const QPointF& p : hull) {
        const QPointF q = xf_.map(p);
        x0 = std::min(x0, q.x());
        y0 = std::min(y0, q.y());
        x1 = std::max(x1, q.x());
        y1 = std::max(y1, q.y());
    }
    // One pixel of margin allows for rounding; the clamping keeps the map index in range.
    const int ix0 = std::max(0, static_cast<int>(std::floor(x0)) - 1);
    const int iy0 = std::max(0, static_cast<int>(std::floor(y0)) - 1);
    const int ix1 = std::min(width_ - 1, static_cast<int>(std::ceil(x1)) + 1);
    const int iy1 = std::min(height_ - 1, static_cast<int>(std::ceil(y1)) + 1);
    for (int y = iy0; y <= iy1; ++y)
        for (int x = ix0; x <= ix1; ++x) {
            // Going backwards from each canvas pixel leaves no holes when a drawing is enlarged or
            // turned.
            const QPointF s = inv_.map(QPointF(x, y));
            // The map holds 16-bit numbers, so part numbers have to stay within 65535.
            if (inside(s.x(), s.y())) map_[static_cast<std::size_t>(y * width_ + x)] = static_cast<std::uint16_t>(current_);
        }
}

void PartCanvas::Rect(double x0, double y0, double x1, double y1) {
    // Half a pixel on each side makes the range inclusive: x from 2 to 4 spans 1.5 to 4.5 and
    // takes pixels 2, 3 and 4. Equal corners give the single pixel that Plot needs.
    const double l = std::min(x0, x1) - 0.5, r = std::max(x0, x1) + 0.5;
    const double t = std::min(y0, y1) - 0.5, b = std::max(y0, y1) + 0.5;
    Fill({{l, t}, {r, t}, {r, b}, {l, b}},
         [=](double x, double y) { return x >= l && x < r && y >= t && y < b; });
}

void PartCanvas::Ellipse(double cx, double cy, double rx, double ry) {
    Fill({{cx - rx, cy - ry}, {cx + rx, cy - ry}, {cx + rx, cy + ry}, {cx - rx, cy + ry}},
         [=](double x, double y) {
             const double u = (x - cx) / rx, v = (y - cy) / ry;
             // The small allowance keeps points exactly on the rim: with cx 5 and rx 3, pixel 8
             // still belongs. The radii divide and must not be zero.
             return u * u + v * v <= 1.0 + 1e-9;
         });
}

void PartCanvas::Polygon(std::initializer_list<QPointF> points) { Polygon(std::vector<QPointF>(points)); }

void PartCanvas::Polygon(const std::vector<QPointF>& pts) {
    Fill(pts, [&pts](double px, double py) {
        // Nudged off the pixel grid so that edges on it fall one way.
        const double x = px + 0.013, y = py + 0.011;
        bool in = false;
        // j trails i by one and starts at the last point, so the outline closes by itself.
        for (std::size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
            const QPointF& a = pts[i];
            const QPointF& b = pts[j];
            // True when one end is above the line and the other isn't. A shared corner thus counts
            // once, and level edges are skipped, which keeps the division from dividing by zero.
            if ((a.y() > y) != (b.y() > y)) {
                const double cross = (b.x() - a.x()) * (y - a.y()) / (b.y() - a.y()) + a.x();
                if (x < cross) in = !in;
            }
        }
        return in;
    });
}

void PartCanvas::Line(double x0, double y0, double x1, double y1, double width) {
    const double r = width / 2.0;
    const double dx = x1 - x0, dy = y1 - y0;
    const double len2 = dx * dx + dy * dy;
    Fill({{std::min(x0, x1) - r, std::min(y0, y1) - r}, {std::max(x0, x1) + r, std::max(y0, y1) + r}},
         [=](double x, double y) {
             // t is the place along the line nearest to the pixel. A line of no length uses its
             // start point and becomes a dot.
             double t = len2 > 0 ? ((x - x0) * dx + (y - y0) * dy) / len2 : 0.0;
             // Clamping to the ends gives the line round caps.
             t = std::clamp(t, 0.0, 1.0);
             const double ex = x0 + t * dx - x, ey = y0 + t * dy - y;
             return ex * ex + ey * ey <= r * r + 1e-9;
         });
}

bool PartCanvas::Covered(int x, int y) const { return PartAt(x, y) != 0; }

int PartCanvas::PartAt(int x, int y) const {
    // Outside counts as empty, so Render also draws an outline where a part touches the canvas
    // border.
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
    return map_[static_cast<std::size_t>(y * width_ + x)];
}

QImage PartCanvas::Render(QRgb background) const {
    QImage out(width_, height_, QImage::Format_ARGB32);
    out.fill(background);
    const auto at = [this](int x, int y) { return PartAt(x, y); };

    // Outline and dividing lines first; what is left is the parts' inside.
    std::vector<signed char> shade(map_.size(), -1);
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) {
            const int id = at(x, y);
            if (id == 0) continue;
            const Material& m = materials_[static_cast<std::size_t>(id)];
            const int g = groups_[static_cast<std::size_t>(id)];
            bool edge = false, front = false;
            constexpr int kDx[4] = {1, -1, 0, 0};
            constexpr int kDy[4] = {0, 0, 1, -1};
            for (int k = 0; k < 4; ++k) {
                const int n = at(x + kDx[k], y + kDy[k]);
                // An empty neighbour makes a silhouette edge. A lower number was drawn earlier, so
                // the dividing line falls on the part in front, and parts of one group get none
                // between them.
                if (n == 0) edge = true;
                else if (n < id && groups_[static_cast<std::size_t>(n)] != g) front = true;
            }
            signed char s = -1;
            // The outline goes before the dividing line where a pixel qualifies for both.
            if (m.outlined && edge) s = 0;
            else if (m.lined && front) s = static_cast<signed char>(m.lineShade);
            shade[static_cast<std::size_t>(y * width_ + x)] = s;
        }

    // Lines don't count as inside, so light and shade start next to them. The test for 0 comes
    // first because it also rejects positions off the canvas before shade is indexed.
    const auto inside = [&](int x, int y, int g) {
        const int n = at(x, y);
        return n != 0 && groups_[static_cast<std::size_t>(n)] == g &&
               shade[static_cast<std::size_t>(y * width_ + x)] < 0;
    };
    // This pass looks up to three pixels along the diagonal, so the line marks have to be complete
    // for the whole canvas by now.
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) {
            const int id = at(x, y);
            if (id == 0) continue;
            const Material& m = materials_[static_cast<std::size_t>(id)];
            const std::size_t i = static_cast<std::size_t>(y * width_ + x);
            int s = shade[i];
            if (s < 0) {
                if (!m.shaded) {
                    s = 2;
                } else {
                    const int g = groups_[static_cast<std::size_t>(id)];
                    int up = 1, down = 1;
                    while (up < 4 && inside(x - up, y - up, g)) ++up;
                    while (down < 4 && inside(x + down, y + down, g)) ++down;
                    // Five inside pixels in a diagonal run get 3, 2, 2, a checkerboard of 1 and 2,
                    // then 1, from the upper left down. Testing down first puts a part one pixel
                    // thick in shade.
                    if (down == 1) s = 1;
                    else if (up == 1) s = 3;
                    else if (down == 2) s = ((x + y) & 1) ? 1 : 2;
                    else s = 2;
                }
            }
            out.setPixel(x, y, m.ramp[static_cast<std::size_t>(s)]);
        }
    return out;
}

void PartCanvas::PaintDecal(QImage& image, const QTransform& t, double x, double y, QRgb colour) {
    const QTransform inv = t.inverted();
    double x0 = 1e9, y0 = 1e9, x1 = -1e9, y1 = -1e9;
    for (const QPointF& corner : {QPointF(x - 0.5, y - 0.5), QPointF(x + 0.5, y - 0.5), QPointF(x - 0.5, y + 0.5),
                                  QPointF(x + 0.5, y + 0.5)}) {
        const QPointF q = t.map(corner);
        x0 = std::min(x0, q.x());
        y0 = std::min(y0, q.y());
        x1 = std::max(x1, q.x());
        y1 = std::max(y1, q.y());
    }
    bool painted = false;
    for (int iy = static_cast<int>(std::floor(y0)); iy <= static_cast<int>(std::ceil(y1)); ++iy)
        for (int ix = static_cast<int>(std::floor(x0)); ix <= static_cast<int>(std::ceil(x1)); ++ix) {
            const QPointF s = inv.map(QPointF(ix, iy));
            // The half-open square makes neighbouring decals meet without overlap. At scale 2,
            // drawing pixel 3 takes canvas pixels 5 and 6, since 7 maps back to 3.5.
            if (s.x() < x - 0.5 || s.x() >= x + 0.5 || s.y() < y - 0.5 || s.y() >= y + 0.5) continue;
            if (ix >= 0 && iy >= 0 && ix < image.width() && iy < image.height()) image.setPixel(ix, iy, colour);
            // Set even when the pixel lies off the image, so that a decal outside it doesn't fall
            // through to the nearest-pixel case.
            painted = true;
        }
    if (!painted) {
        // A turned pixel can fall between pixel centres: take the nearest.
        const QPointF q = t.map(QPointF(x, y));
        const int ix = static_cast<int>(std::lround(q.x())), iy = static_cast<int>(std::lround(q.y()));
        if (ix >= 0 && iy >= 0 && ix < image.width() && iy < image.height()) image.setPixel(ix, iy, colour);
    }
}

void PaintDecals(QImage& image, const std::vector<Decal>& decals) {
    // The list order matters: a later decal covers an earlier one on the same pixel.
    for (const Decal& d : decals) PartCanvas::PaintDecal(image, d.transform, d.x, d.y, d.colour);
}

void DitherShadow(QImage& image, double cx, double cy, double rx, double ry, QRgb colour) {
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            // Leaves the pixels with both coordinates even, one in each 2 x 2 block.
            if ((x & 1) || (y & 1)) continue;
            const double u = (x - cx) / rx, v = (y - cy) / ry;
            if (u * u + v * v > 1.0) continue;
            // Comparing with the key colour keeps the shadow off a figure that is already drawn.
            if (image.pixel(x, y) == kKeyColour) image.setPixel(x, y, colour);
        }
}

void SealPinholes(QImage& image, int maxPixels) {
    const int w = image.width(), h = image.height();
    std::vector<int> region(static_cast<std::size_t>(w * h), -1);
    const auto key = [&image](int x, int y) { return (image.pixel(x, y) | 0xFF000000u) == kKeyColour; };
    int next = 0;
    for (int y0 = 0; y0 < h; ++y0)
        for (int x0 = 0; x0 < w; ++x0) {
            if (!key(x0, y0) || region[static_cast<std::size_t>(y0 * w + x0)] >= 0) continue;
            // One 4-connected pocket of key colour.
            std::vector<QPoint> pocket, stack{{x0, y0}};
            bool open = false;
            // Marked when pushed, not when popped, so a pixel enters the stack once.
            region[static_cast<std::size_t>(y0 * w + x0)] = next;
            while (!stack.empty()) {
                const QPoint p = stack.back();
                stack.pop_back();
                pocket.push_back(p);
                if (p.x() == 0 && p.y() == h - 1) open = true;  // the background itself
                for (const QPoint d : {QPoint(1, 0), QPoint(-1, 0), QPoint(0, 1), QPoint(0, -1)}) {
                    const QPoint q = p + d;
                    if (q.x() < 0 || q.y() < 0 || q.x() >= w || q.y() >= h) continue;
                    int& r = region[static_cast<std::size_t>(q.y() * w + q.x())];
                    if (r >= 0 || !key(q.x(), q.y())) continue;
                    r = next;
                    stack.push_back(q);
                }
            }
            ++next;
            // The limit is inclusive: with maxPixels 4, a pocket of four is filled and one of five
            // stays.
            if (open || static_cast<int>(pocket.size()) > maxPixels) continue;
            QRgb darkest = 0xFFFFFFFF;
            // Larger than any weighted brightness, which ends at 255 * 10 = 2550, so the first
            // neighbour is always taken. A pocket without the lower-left corner has at least one
            // neighbour of another colour.
            int darkness = 1 << 30;
            for (const QPoint& p : pocket)
                for (const QPoint d : {QPoint(1, 0), QPoint(-1, 0), QPoint(0, 1), QPoint(0, -1)}) {
                    const QPoint q = p + d;
                    if (q.x() < 0 || q.y() < 0 || q.x() >= w || q.y() >= h || key(q.x(), q.y())) continue;
                    const QRgb c = image.pixel(q);
                    const int v = qRed(c) * 3 + qGreen(c) * 6 + qBlue(c);
                    if (v < darkness) {
                        darkness = v;
                        darkest = c;
                    }
                }
            for (const QPoint& p : pocket) image.setPixel(p, darkest);
        }
}

QImage Enlarge(const QImage& image, int factor) {
    // scaledToWidth keeps the proportions, so the height grows by the same factor.
    return image.scaledToWidth(image.width() * factor, Qt::FastTransformation);
}

void Blit(QImage& target, const QImage& picture, int x, int y) {
    for (int j = 0; j < picture.height(); ++j)
        for (int i = 0; i < picture.width(); ++i) {
            const QRgb c = picture.pixel(i, j);
            // Alpha is a switch here, not a blend: 127 leaves the target alone, 128 copies the
            // colour as fully opaque.
            if (qAlpha(c) < 128) continue;
            if (x + i < 0 || y + j < 0 || x + i >= target.width() || y + j >= target.height()) continue;
            target.setPixel(x + i, y + j, c | 0xFF000000u);
        }
}

}  // namespace kvrgfx
