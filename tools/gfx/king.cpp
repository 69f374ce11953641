// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

#include "tools/gfx/king.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <vector>

#include "tools/gfx/canvas.h"
#include "tools/gfx/palette.h"

namespace kvrgfx {

namespace {

// The figure stands two pixels low in its box, so that the crown keeps
// clear of the top edge as the king bobs.
constexpr double kStandDown = 2;
// Drawn a little under full size, so that the ogre towers over him.
constexpr double kKingScale = 0.88;

// Wraps a ramp in a Material whose other settings keep their defaults. The result is a copy, so a
// caller can change a setting for one part, as the belts do with lined.
Material Mat(const Ramp& r) {
    Material m;
    m.ramp = r;
    return m;
}

// What the dying frames change on the figure.
struct Fate {
    double tilt = 0;          // degrees, positive falls to the left
    bool eyesShut = false;
    bool eyesCrossed = false;
    bool crownOff = false;    // the crown is drawn apart from the head
    QPointF crownAt;          // where its band's middle is (box pixels)
    double crownTilt = 0;     // degrees
    bool armsUp = false;
    bool flash = false;
    bool flatShadow = false;
};

// Draws one king on a canvas and turns it into an image. Draw must run before Finish: it lays the
// parts from back to front and collects in ermine_ and decals_ the details that can be set only on
// rendered pixels. Shapes use drawing coordinates with the middle near x = 24 and the shoes at y =
// 44.5, and base_ carries them to the image. The canvas is held by reference and must outlive the
// King.
class King {
public:
    // A negative step means standing: stride_ and bob_ then keep their zeros.
    King(PartCanvas& canvas, const KingPose& pose, const Fate& fate, const QTransform& base)
        : c_(canvas), pose_(pose), fate_(fate), base_(base) {
        // Four steps make a walking cycle: one foot out, feet together, the other foot out, feet
        // together. The body is one unit higher on the steps between, as y grows downwards.
        static constexpr std::array<int, 4> kStride = {1, 0, -1, 0};
        static constexpr std::array<int, 4> kBob = {0, -1, 0, -1};
        if (pose.step >= 0) {
            // The mask keeps the index inside the table for larger steps too, so step 5 uses entry
            // 1.
            stride_ = kStride[static_cast<std::size_t>(pose.step & 3)];
            bob_ = kBob[static_cast<std::size_t>(pose.step & 3)];
        }
    }

    void Draw() {
        if (fate_.crownOff) {
            // QTransform products act from left to right: the band's middle (24, 9) goes to the
            // origin, is scaled and turned there, and then moves to crownAt. base_ takes no part,
            // so the loose crown does not follow the fall of the body. Being drawn first, it lies
            // behind the figure.
            c_.SetTransform(QTransform::fromTranslate(-24, -9) * QTransform::fromScale(kKingScale, kKingScale) *
                            QTransform().rotate(fate_.crownTilt) *
                            QTransform::fromTranslate(fate_.crownAt.x(), fate_.crownAt.y()));
            Crown(24, 8, 7, 0, false);
        }
        switch (pose_.view) {
            case KingView::Front: Front(0); break;
            case KingView::FrontSide: Front(1); break;
            case KingView::Side: Side(); break;
            case KingView::BackSide: Back(1); break;
            case KingView::Back: Back(0); break;
        }
        if (pose_.dust && pose_.step >= 0) Dust();
    }

    QImage Finish() const {
        // Rendering comes first because the tails and decals are written straight into the
        // finished pixels.
        QImage img = c_.Render(kKeyColour);
        // Ermine: black tails on the white fur, laid out in drawing
        // coordinates so that they follow the figure.
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) {
                // The canvas tells which part owns a pixel, so tails land on fur alone and not on
                // a neighbouring part.
                const int id = c_.PartAt(x, y);
                if (std::find(ermine_.begin(), ermine_.end(), id) == ermine_.end()) continue;
                if (img.pixel(x, y) == pal::kErmine[0]) continue;
                // One transform serves all the fur because every ermine part is begun after
                // Body(). Fur drawn under Ground() would need a transform of its own, or its tails
                // would shift against it while the king bobs.
                const QPointF s = ermineXf_.inverted().map(QPointF(x, y));
                const int sx = static_cast<int>(std::floor(s.x() + 0.5)), sy = static_cast<int>(std::floor(s.y() + 0.5));
                // Tails sit on every third row and every fourth column, and each such row is
                // shifted by two. Row 22 gives 22 / 3 = 7, so columns 22 and 26 match; row 25
                // gives 8, so columns 24 and 28 do.
                if ((sx + 2 * (sy / 3)) % 4 == 0 && sy % 3 == 1) img.setPixel(x, y, pal::kInk);
            }
        // Decals come after the tails so that a jewel or a face mark is not overwritten by one.
        PaintDecals(img, decals_);
        return img;
    }

private:
    // Drawing transforms: the body bobs while walking, the feet stay down.
    void Body() { c_.SetTransform(QTransform::fromTranslate(0, bob_) * base_); }
    void Ground() { c_.SetTransform(base_); }

    // Notes a mark together with the transform in force at the call, and Finish paints it later.
    // It must therefore be called while the Body() or Ground() setting it belongs to is still
    // active.
    void D(double x, double y, QRgb colour) { decals_.push_back({c_.Transform(), x, y, colour}); }
    // Both ends are included, so 18 to 20 gives three marks. The small allowance keeps the last
    // one when rounding leaves x a hair above x1.
    void DRow(double x0, double x1, double y, QRgb colour) {
        for (double x = x0; x <= x1 + 1e-9; x += 1) D(x, y, colour);
    }

    // Begins a fur part and remembers its id and transform for the tails in Finish. The caller
    // adds the shape right afterwards.
    int Ermine() {
        const int id = c_.Begin(Mat(pal::kErmine));
        ermine_.push_back(id);
        ermineXf_ = c_.Transform();
        return id;
    }

    // lift raises the shoe and dir shifts it sideways: -0.5 and 0.5 spread the feet in the front
    // and back views, while -1.5 moves both towards the toes in the side view.
    void Shoe(double x, double y, double lift, double dir) {
        c_.Begin(Mat(pal::kShoe));
        c_.Ellipse(x + dir, y - lift, 3.6, 2.2);
    }

    // Crown centred on cx with its band on rows bandY..bandY+2. turn moves
    // the jewels towards the left edge in the three-quarter views; back
    // hides them.
    void Crown(double cx, double bandY, double half, double turn, bool back) {
        c_.Begin(Mat(pal::kRobe));
        c_.Ellipse(cx - turn * 0.5, bandY - 1.5, half - 2.0, 3.5);
        const int band = c_.Begin(Mat(pal::kGold));
        c_.Rect(cx - half, bandY, cx + half, bandY + 2);
        c_.Begin(Mat(pal::kGold), band);
        const double t = bandY;
        // The middle point and the ruby share this x, so they move together when the head turns.
        const double m = cx - turn;
        c_.Polygon({{cx - half - 0.5, t + 0.5}, {cx - half - 0.5, t - 6.0}, {cx - half + 1.5, t - 6.0},
                    {(cx - half + m) / 2 + 0.5, t - 2.5}, {m - 1.5, t - 7.5}, {m + 1.5, t - 7.5},
                    {(cx + half + m) / 2 - 0.5, t - 2.5}, {cx + half - 1.5, t - 6.0},
                    {cx + half + 0.5, t - 6.0}, {cx + half + 0.5, t + 0.5}});
        // Pearls on the points (too fine for small drawings), jewels on the
        // band.
        if (std::sqrt(std::abs(c_.Transform().determinant())) > 0.8) {
            // The root of the determinant is the length scale, whatever the rotation or mirroring.
            // At 0.88 the determinant is 0.7744 and its root 0.88 again, so the sprites keep their
            // pearls.
            D(cx - half, t - 7, pal::kGold[4]);
            D(cx + half, t - 7, pal::kGold[4]);
            D(m, t - 8.5, pal::kGold[4]);
        }
        DRow(cx - half + 1, cx + half - 1, bandY, pal::kGold[3]);
        if (!back) {
            D(m, bandY + 1, pal::kRuby);
            D(m + 1, bandY + 1, pal::kRuby);
            D(m, bandY, pal::kRubyGlint);
            // The turn term draws the outer jewels in towards the ruby. In the side view m is 20.5
            // and the sapphire lands at 17.25; without the term it would be at 16.25, past the
            // band's edge at 16.5.
            D(m - half / 2 - 1 + turn * 0.4, bandY + 1, pal::kSapphire);
            D(m + half / 2 + 1 - turn * 0.4, bandY + 1, pal::kEmerald);
        }
    }

    // Runs from the shoulder (sx, sy) to the hand (hx, hy). The cloth stops 1.5 above the hand,
    // and the cuff and then the hand are laid over its end.
    void Sleeve(double sx, double sy, double hx, double hy) {
        c_.Begin(Mat(pal::kRobe));
        c_.Line(sx, sy, hx, hy - 1.5, 5.6);
        Ermine();
        c_.Ellipse(hx, hy - 1.0, 2.8, 1.5);
        c_.Begin(Mat(pal::kSkin));
        c_.Ellipse(hx, hy + 1.2, 2.4, 2.2);
    }

    void Front(int turn) {
        const double sh = turn ? -2.0 : 0.0;  // features turn to the left
        const double a = static_cast<double>(stride_);
        Body();
        // Cape behind, wider than the robe.
        c_.Begin(Mat(pal::kCape));
        c_.Polygon({{14.5, 20.5}, {33.5, 20.5}, {39.5, 42.5}, {36.5, 44.5}, {11.5, 44.5}, {8.5, 42.5}});
        Ground();
        // The sign of the stride picks the shoe that rises, and at 0 both stay down. Seen from the
        // front, the lift is all that shows the step.
        Shoe(19.5, 44.5, stride_ > 0 ? 1.5 : 0, -0.5);
        Shoe(28.5, 44.5, stride_ < 0 ? 1.5 : 0, 0.5);
        Body();
        c_.Begin(Mat(pal::kRobe));
        c_.Polygon({{16.5, 20.5}, {31.5, 20.5}, {36.0, 42.5}, {24.0, 43.5 - std::abs(a) * 0.5}, {12.0, 42.5}});
        // Ermine hem and the front trim.
        Ermine();
        c_.Polygon({{11.4, 39.6}, {36.6, 39.6}, {37.0, 42.6}, {24.0, 43.6 - std::abs(a) * 0.5}, {11.0, 42.6}});
        Ermine();
        c_.Rect(22 + sh, 24, 25 + sh, 39);
        // Gold belt with a buckle.
        Material gold = Mat(pal::kGold);
        gold.lined = false;
        c_.Begin(gold);
        c_.Rect(15, 29, 33, 31);
        D(23 + sh, 30, pal::kRuby);
        D(24 + sh, 30, pal::kRuby);

        // Arms swing against the stride; with the sceptre the right hand
        // holds it up.
        const double swing = 1.5 * a;
        // Raised arms take precedence over the sceptre, which is then not drawn either.
        if (fate_.armsUp) {
            Sleeve(16, 23, 9, 17);
            Sleeve(32, 23, 39, 17);
        } else {
            // At stride 1 the left hand rises to 30.5 and the free right hand sinks to 33.5; at -1
            // they change places.
            Sleeve(16.5, 23, 13 + turn * 0.5, 32 - swing);
            if (pose_.sceptre) {
                Sleeve(31.5, 23, 35, 29);
            } else {
                Sleeve(31.5, 23, 35 - turn * 1.5, 32 + swing);
            }
        }
        if (pose_.sceptre && !fate_.armsUp) {
            c_.Begin(Mat(pal::kGold));
            c_.Line(36, 16, 36, 38, 2.2);
            c_.Begin(Mat(pal::kGold));
            c_.Ellipse(36, 13.5, 2.6, 2.6);
            D(35, 12, pal::kGold[4]);
            D(36, 10, pal::kGold[3]);
            D(36, 9, pal::kGold[3]);
            D(36, 13, pal::kRuby);
            // The sleeve's own hand lies behind the staff by now, so a second one is laid over it
            // to close the grip.
            c_.Begin(Mat(pal::kSkin));
            c_.Ellipse(35.2, 30.2, 2.3, 2.1);
        }
        // Ermine collar.
        Ermine();
        c_.Ellipse(24 + sh * 0.5, 21.5, 10, 3.3);
        // The head, then the beard with its sideburns.
        const int head = c_.Begin(Mat(pal::kSkin));
        c_.Ellipse(24 + sh, 14.5, 6.6, 6.8);
        if (turn) {
            c_.Begin(Mat(pal::kSkin), head);
            c_.Ellipse(17.8 + sh * 0.5, 16, 1.4, 1.5);
        }
        c_.Begin(Mat(pal::kBeard));
        const double bl = turn ? 1.5 : 0.0;  // the near cheek shows less beard
        c_.Polygon({{17.0 + sh + bl, 11.5}, {19.5 + sh + bl, 11.5}, {20.0 + sh, 17.5}, {28.0 + sh, 17.5},
                    {28.5 + sh, 11.5}, {31.0 + sh, 11.5}, {31.2 + sh, 19.5}, {29.0 + sh, 23.5},
                    {24.5 + sh, 28.0}, {23.5 + sh, 28.0}, {19.0 + sh, 23.5}, {16.8 + sh + bl, 19.5}});
        // A crown that has come off was already drawn by Draw, apart from the head.
        if (!fate_.crownOff) Crown(24 + sh, 8, 7, turn ? 1 : 0, false);
        Face(24 + sh, turn);
        if (fate_.flash) Flash(31 + sh, 11);
    }

    // Dust kicked up by the feet below the figure's box (walking away).
    void Dust() {
        Material dust;
        dust.ramp = {0xFF6B5843, pal::kDustDark, pal::kDust, 0xFFD4BF9A, 0xFFEADCC0};
        Ground();
        // A step without a stride keeps the dust at the foot of the step before it. Steps 0 to 3
        // thus give x = 19.5, 19.5, 28.5, 28.5, and grow makes the second puff of each pair larger
        // and lower.
        const bool left = stride_ > 0 || (stride_ == 0 && pose_.step == 1);
        const double x = left ? 19.5 : 28.5;
        const double grow = (pose_.step % 2 == 1) ? 1.0 : 0.0;
        c_.Begin(dust);
        c_.Ellipse(x, 50.5 + grow, 3.2 + grow * 0.6, 2.4);
        c_.Begin(dust);
        c_.Ellipse(x + (left ? -3.5 : 3.5), 54.0 + grow, 2.0 + grow * 0.5, 1.7);
        c_.Begin(dust);
        c_.Ellipse(x + (left ? 2.5 : -2.5), 56.5 + grow, 1.4, 1.2);
    }

    void Face(double cx, int turn) {
        // Turning moves the eyes by different amounts, which brings them closer together: 21 and
        // 27 from the front with cx = 24, but 18.5 and 24 turned with cx = 22.
        const double el = cx - 3 - (turn ? 0.5 : 0), er = cx + 3 - (turn ? 1 : 0);
        // Brows, eyes, nose, cheeks and moustache.
        DRow(el - 1, el + 1, 12, pal::kBeard[2]);
        DRow(er - 1, er + 1, 12, pal::kBeard[2]);
        Eye(el, 14);
        if (!(turn && fate_.eyesCrossed)) Eye(er, 14);
        D(cx - (turn ? 1 : 0), 16, pal::kSkin[1]);
        D(cx + 1 - (turn ? 1 : 0), 17, pal::kSkin[1]);
        D(cx - (turn ? 1 : 0), 15, pal::kSkin[3]);
        D(el - 1, 17, pal::kBlush);
        D(er + 1, 17, pal::kBlush);
        DRow(cx - 3, cx - 1, 18, pal::kBeard[3]);
        DRow(cx + 1, cx + 3, 18, pal::kBeard[3]);
        D(cx, 18, pal::kBeard[2]);
        DRow(cx - 1, cx + 1, 19, pal::kMouth);
        DRow(cx - 2, cx + 2, 20, pal::kBeard[2]);
        D(cx, 23, pal::kBeard[1]);
        D(cx - 2, 21, pal::kBeard[1]);
        D(cx + 2, 22, pal::kBeard[1]);
        D(cx, 25, pal::kBeard[1]);
    }

    void Eye(double x, double y) {
        // Crossed eyes win over shut ones when both are set.
        if (fate_.eyesCrossed) {
            D(x - 1, y - 1, pal::kInk);
            D(x + 1, y - 1, pal::kInk);
            D(x, y, pal::kInk);
            D(x - 1, y + 1, pal::kInk);
            D(x + 1, y + 1, pal::kInk);
        } else if (fate_.eyesShut) {
            DRow(x - 1, x + 1, y + 1, pal::kInk);
        } else {
            D(x, y, pal::kInk);
            D(x, y + 1, pal::kInk);
            D(x - 1, y, pal::kWhite);
        }
    }

    void Flash(double x, double y) {
        // A star where the blow lands.
        for (int k = -4; k <= 4; ++k) {
            D(x + k, y, std::abs(k) < 2 ? pal::kWhite : pal::kFlash);
            D(x, y + k, std::abs(k) < 2 ? pal::kWhite : pal::kFlash);
        }
        for (int k = -2; k <= 2; ++k) {
            D(x + k, y + k, pal::kFlash);
            D(x + k, y - k, pal::kFlash);
        }
    }

    // The profile looks left, and a king facing right comes from mirroring in the base transform.
    void Side() {
        const double a = static_cast<double>(stride_);
        Body();
        // Cape flows behind, to the right.
        c_.Begin(Mat(pal::kCape));
        c_.Polygon({{21.5, 20.5}, {30.5, 20.5}, {36.5 + std::abs(a), 40.5}, {35.5 + std::abs(a), 44.0},
                    {23.5, 44.0}});
        // Far arm behind the body.
        c_.Begin(Mat(pal::kRobe));
        // The far arm swings opposite to the near one: at stride 1 its hand is at x = 22 and the
        // near hand at 29.
        c_.Line(25, 23, 25 - 3 * a, 31, 5);
        c_.Begin(Mat(pal::kSkin));
        c_.Ellipse(25 - 3 * a, 32.5, 2.2, 2.0);
        Ground();
        // Standing, the shoes are at 22 and 26 before the shift to the toes. Stride 1 makes that
        // 25.5 and 22.5, stride -1 makes it 18.5 and 29.5, and the shoe further left, the leading
        // one, is lifted each time.
        Shoe(22 + 3.5 * a, 44.5, a < 0 ? 1.0 : 0.0, -1.5);
        Shoe(26 - 3.5 * a, 44.5, a > 0 ? 1.0 : 0.0, -1.5);
        Body();
        c_.Begin(Mat(pal::kRobe));
        c_.Polygon({{19.5, 20.5}, {29.5, 20.5}, {33.0, 42.5}, {15.5, 42.5}});
        Ermine();
        c_.Polygon({{15.9, 39.6}, {32.5, 39.6}, {33.0, 42.6}, {15.4, 42.6}});
        Material gold = Mat(pal::kGold);
        gold.lined = false;
        c_.Begin(gold);
        c_.Rect(18, 29, 31, 31);
        D(18, 30, pal::kRuby);
        // Near arm.
        Sleeve(25.5, 23, 25.5 + 3.5 * a, 32);
        Ermine();
        c_.Ellipse(25, 21.5, 6.5, 2.8);
        // Hair at the back of the head, the head with its nose, the beard.
        c_.Begin(Mat(pal::kBeard));
        // Drawn before the head, which covers its front and leaves a rim at the back.
        c_.Ellipse(28.5, 15.5, 3.5, 4.8);
        const int head = c_.Begin(Mat(pal::kSkin));
        c_.Ellipse(23, 14.5, 6.2, 6.8);
        c_.Begin(Mat(pal::kSkin), head);
        c_.Ellipse(16.3, 15.8, 1.9, 1.7);
        c_.Begin(Mat(pal::kBeard));
        c_.Polygon({{17.0, 17.5}, {22.5, 17.5}, {23.0, 11.5}, {26.5, 11.5}, {27.0, 20.5}, {24.0, 24.5},
                    {20.0, 28.0}, {18.5, 26.5}, {16.5, 21.5}});
        Crown(23, 8, 6.5, 2.5, false);
        // Profile face: ear, one eye, brow, moustache.
        D(25, 14, pal::kSkin[1]);
        D(25, 15, pal::kSkin[1]);
        D(24, 15, pal::kSkin[3]);
        DRow(18, 20, 12, pal::kBeard[2]);
        Eye(19, 14);
        D(20, 17, pal::kBlush);
        DRow(15, 19, 18, pal::kBeard[3]);
        D(17, 19, pal::kMouth);
        D(18, 19, pal::kMouth);
        D(21, 21, pal::kBeard[1]);
        D(20, 24, pal::kBeard[1]);
        D(23, 20, pal::kBeard[1]);
    }

    void Back(int turn) {
        const double a = static_cast<double>(stride_);
        const double sh = turn ? -1.5 : 0.0;
        Body();
        if (turn) {
            // The beard shows past the cheek.
            c_.Begin(Mat(pal::kBeard));
            c_.Ellipse(19 + sh, 21, 3, 4);
        }
        Ground();
        Shoe(19.5, 44.5, stride_ > 0 ? 1.5 : 0, -0.5);
        Shoe(28.5, 44.5, stride_ < 0 ? 1.5 : 0, 0.5);
        Body();
        // Sleeves at the sides, then the cape over the whole back.
        Sleeve(16, 23, 12.5, 32 + 1.5 * a);
        Sleeve(32, 23, 35.5 + (turn ? 0.5 : 0), 32 - 1.5 * a);
        c_.Begin(Mat(pal::kCape));
        c_.Polygon({{17.5, 20.5}, {30.5, 20.5}, {36.5, 42.5}, {24.0, 43.5 - std::abs(a) * 0.5}, {11.5, 42.5}});
        Ermine();
        c_.Polygon({{11.4, 39.6}, {36.6, 39.6}, {36.5, 42.6}, {24.0, 43.6 - std::abs(a) * 0.5}, {11.5, 42.6}});
        // Folds of the cape.
        for (double fx : {19.0, 24.0, 29.0}) {
            // The outer folds start at 17.75 and 30.25 and drift another 1.5 outwards by row 38,
            // following the flare of the cape. The middle one stays at 24.
            const double fold = fx + (fx - 24) * 0.25;
            for (int y = 26; y <= 38; ++y) D(fold + (y - 26) * (fx - 24) / 40.0, y, pal::kCape[1]);
        }
        Ermine();
        c_.Ellipse(24 + sh * 0.5, 21.5, 9.5, 3.3);
        // Ears, then the white hair of the back of the head.
        c_.Begin(Mat(pal::kSkin));
        c_.Ellipse(17.5 + sh, 15, 1.4, 2);
        // Goes into the same part as the first ear. In the three-quarter view the head hides this
        // one.
        if (!turn) c_.Ellipse(30.5 + sh, 15, 1.4, 2);
        c_.Begin(Mat(pal::kBeard));
        c_.Ellipse(24 + sh, 14.5, 6.5, 6.8);
        Crown(24 + sh, 8, 7, 0, true);
        // Locks of hair.
        for (int x = -4; x <= 4; x += 3)
            for (int y = 13; y <= 20; ++y)
                if (y + std::abs(x) < 23) D(24 + sh + x + ((y / 3) % 2), y, pal::kBeard[1]);
    }

    PartCanvas& c_;
    KingPose pose_;
    Fate fate_;
    // Carries drawing coordinates to the image. Body applies the bob before it, so the bob is
    // scaled and turned along with the figure.
    QTransform base_;
    std::vector<int> ermine_;
    // Overwritten by each call of Ermine, so it holds the latest one.
    QTransform ermineXf_;
    std::vector<Decal> decals_;
    // 1 or -1 with a foot out, 0 with the feet together or standing.
    int stride_ = 0;
    int bob_ = 0;
};

// Whole numbers stand for pixel middles, hence width - 1: in a picture 48 wide, column 0 goes to
// 47 and 47 to 0.
QTransform Mirror(bool on, int width) {
    return on ? QTransform(-1, 0, 0, 1, width - 1, 0) : QTransform();
}

QImage Render(const KingPose& pose, const Fate& fate, int width, int height, const QTransform& base) {
    PartCanvas canvas(width, height);
    King king(canvas, pose, fate, base);
    king.Draw();
    return king.Finish();
}

}  // namespace


// Scales about the point (24, 46.5) near the soles, so the feet stay where they are while the top
// comes down: y = 8 becomes 46.5 - 38.5 * 0.88 = 12.62.
QTransform Shrink() {
    return QTransform::fromTranslate(-24, -46.5) * QTransform::fromScale(kKingScale, kKingScale) *
           QTransform::fromTranslate(24, 46.5);
}

QImage DrawKing(const KingPose& pose, int height) {
    // The order matters: the figure is shrunk in drawing coordinates, then mirrored across the
    // box, then lowered.
    QImage img = Render(pose, Fate{}, kSpriteWidth, height,
                        Shrink() * Mirror(pose.faceRight, kSpriteWidth) * QTransform::fromTranslate(0, kStandDown));
    SealPinholes(img, 6);
    // The shadow is placed in image coordinates on the finished picture, past the base transform,
    // so it has to add kStandDown itself.
    DitherShadow(img, 24, 45.5 + kStandDown, 12, 3.0, pal::kShadowDither);
    return img;
}

QImage KingAtRest() { return DrawKing(KingPose{}); }

QImage KingWithSceptre() {
    KingPose pose;
    pose.sceptre = true;
    return DrawKing(pose);
}

QImage KingWalking(const QString& prefix, int frame) {
    // The prefixes with a P reuse the views of those with an L and mirror them, so each side is
    // drawn once.
    static const std::map<QString, std::pair<KingView, bool>> kViews = {
        {"KLN", {KingView::BackSide, false}}, {"KL", {KingView::Side, false}},
        {"KLD", {KingView::FrontSide, false}}, {"KN", {KingView::Back, false}},
        {"KD", {KingView::Front, false}},      {"KPN", {KingView::BackSide, true}},
        {"KP", {KingView::Side, true}},        {"KPD", {KingView::FrontSide, true}},
    };
    const auto it = kViews.find(prefix.toUpper());
    // An unknown prefix or a frame outside 1 to 4 gives a null image, which the caller has to
    // check for.
    if (it == kViews.end() || frame < 1 || frame > 4) return {};
    KingPose pose;
    pose.view = it->second.first;
    pose.faceRight = it->second.second;
    pose.step = frame - 1;
    if (pose.view == KingView::Front) {
        // Walking down, the third frame is the king at rest; the feet rise in
        // turn around it.
        static constexpr std::array<int, 4> kDownSteps = {0, 1, -1, 2};
        // Frames 1 and 4 become steps 0 and 2, which lift opposite feet, and frame 2 is the raised
        // body with its feet together. The -1 is handled before the pose is drawn.
        pose.step = kDownSteps[static_cast<std::size_t>(frame - 1)];
        if (pose.step < 0) return KingAtRest();
    }
    // Of the views from behind only the straight one raises dust. The puffs lie below the shoes,
    // from about y = 50 in drawing coordinates, so the taller box goes with them.
    const bool up = prefix.toUpper() == "KN";
    pose.dust = up;
    return DrawKing(pose, up ? kTallSpriteHeight : kSpriteHeight);
}

QImage KingDying(int frame) {
    Fate fate;
    fate.crownOff = true;
    // Frames outside the range are clamped rather than refused: 0 plays as 1 and 9 as 5.
    switch (std::clamp(frame, 1, 5)) {
        case 1:
            fate.tilt = 6;
            fate.eyesShut = true;
            fate.flash = true;
            fate.crownAt = {22, 13};
            fate.crownTilt = -12;
            break;
        case 2:
            fate.tilt = 20;
            fate.eyesCrossed = true;
            fate.armsUp = true;
            fate.crownAt = {37, 10};
            fate.crownTilt = 40;
            break;
        case 3:
            fate.tilt = 52;
            fate.eyesCrossed = true;
            fate.armsUp = true;
            fate.crownAt = {41, 36};
            fate.crownTilt = 75;
            break;
        case 4:
            fate.tilt = 84;
            fate.eyesCrossed = true;
            fate.crownAt = {39, 14};
            fate.crownTilt = 70;
            fate.flatShadow = true;
            break;
        default:
            fate.tilt = 90;
            fate.eyesCrossed = true;
            fate.crownAt = {37, 26};
            fate.crownTilt = 14;
            fate.flatShadow = true;
            break;
    }
    KingPose pose;
    // The body turns about the feet; a trial drawing on a wide canvas finds
    // where it lands so that it can be set on the ground inside the box.
    const QTransform turn = Shrink() * QTransform::fromTranslate(-24, -45) * QTransform().rotate(-fate.tilt) *
                            QTransform::fromTranslate(24, 45);
    // The crown is sent far off the trial canvas so that the body alone is measured.
    Fate probe = fate;
    probe.crownAt = {-100, -100};
    probe.flash = false;
    PartCanvas trial(150, 150);
    // The shift by 50 leaves room on all sides for the fallen body. Draw is enough here, as
    // coverage is known without rendering an image.
    King(trial, pose, probe, turn * QTransform::fromTranslate(50, 50)).Draw();
    // The limits start reversed, so the first covered pixel sets all three.
    int left = 150, right = -1, bottom = -1;
    for (int y = 0; y < 150; ++y)
        for (int x = 0; x < 150; ++x)
            if (trial.Covered(x, y)) {
                left = std::min(left, x);
                right = std::max(right, x);
                bottom = std::max(bottom, y);
            }
    // In box columns a trial pixel x lands at x - 50 + dx, so lo puts the left edge at column 1
    // and hi the right edge at 47. A body too wide for that would make hi smaller than lo, which
    // std::clamp does not allow, so hi is raised and the left edge decides.
    const double lo = 51.0 - left, hi = std::max(lo, 97.0 - right);
    // Centres the body on column 24. With left = 45 and right = 85 the middle is 65 and dx = 9,
    // which puts it on columns 4 to 44.
    const double dx = std::clamp(74.0 - (left + right) / 2.0, lo, hi);
    // Brings the lowest covered row to 48: a bottom of 97 in the trial is 47 without the shift, so
    // dy = 1.
    const double dy = 46 + kStandDown - (bottom - 50);
    QImage img = Render(pose, fate, kSpriteWidth, kSpriteHeight,
                        turn * QTransform::fromTranslate(dx, dy));
    SealPinholes(img, 6);
    // A lying body gets a fixed shadow. Before that it grows with the tilt: 13 + 6 / 6 = 14 in the
    // first frame, about 16.3 at 20 degrees and 21.7 at 52.
    if (fate.flatShadow) DitherShadow(img, 24, 46 + kStandDown, 21, 2.6, pal::kShadowDither);
    else DitherShadow(img, 24, 45.5 + kStandDown, 13 + fate.tilt / 6, 3.2, pal::kShadowDither);
    return img;
}

// Draws the king with his sceptre at a free size for use in other pictures. Shrink is not applied,
// so scale is measured against the full drawing size, and at 0.8 or less Crown leaves out the
// pearls.
QImage KingFigure(double scale, int width, int height, double originX, double originY) {
    KingPose pose;
    pose.sceptre = true;
    // The half steps make pixel edges, not middles, the fixed points of the scaling. At scale 2
    // and origin 0, drawing position 0 lands at 0.5, the middle of the two pixels it now fills.
    const QTransform t = QTransform::fromTranslate(0.5, 0.5) * QTransform::fromScale(scale, scale) *
                         QTransform::fromTranslate(originX - 0.5, originY - 0.5);
    QImage img = Render(pose, Fate{}, width, height, t);
    // The background arrives in the key colour and is set to 0, which is fully transparent in an
    // image with alpha.
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (img.pixel(x, y) == kKeyColour) img.setPixel(x, y, 0);
    return img;
}

}  // namespace kvrgfx
