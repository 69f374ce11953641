// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

#include "tools/gfx/ogre.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "tools/gfx/canvas.h"
#include "tools/gfx/king.h"
#include "tools/gfx/palette.h"

namespace kvrgfx {

namespace {

// Draws the ogre from a pose, either as a game sprite on the key colour or at any scale on a
// transparent picture. MakePose turns an action and a frame into joint positions on the 49 x 50
// sprite grid, with y running down and the ogre facing right. Facing adds the mirror for the left.
// Ogre then lays the body parts on a canvas in Draw and collects single-pixel details on the way,
// which Finish paints over the rendered parts, so Draw has to come first.
Material Mat(const Ramp& r) {
    Material m;
    m.ramp = r;
    return m;
}

struct Pose {
    // At 1 the near foot goes 3 pixels forwards and the far foot 3 back, at -1 the other way
    // round; 0 leaves both at their resting places.
    int stride = 0;
    // Added to y, so -1 raises the body by a pixel while the legs stay on the ground.
    int bob = 0;
    double lean = 0;       // degrees about the hips, positive forwards
    // The joints and the club tip are given before lean and bob; the body's transform moves them
    // along with the torso.
    QPointF hand;          // the club hand
    QPointF elbow;
    QPointF farHand;
    QPointF farElbow;
    QPointF clubTip;       // the heavy end of the club
    bool clubBehind = false;
    bool impact = false;
    bool roar = false;
};

// Holds the canvas by reference, so the canvas must outlive it, but keeps its own copy of the pose
// and the base transform.
class Ogre {
public:
    Ogre(PartCanvas& canvas, const Pose& pose, const QTransform& base)
        : c_(canvas), p_(pose), base_(base) {}

    // Parts drawn later cover earlier ones, so the calls run from the far side to the near side.
    // The club comes first when it is behind the body and otherwise goes between the loincloth and
    // the head, which leaves the near fist on top of its handle.
    void Draw() {
        // Qt applies the leftmost factor first: the hips at (24, 38) move to the origin, the body
        // turns there, goes back with the bob added, and last gets the mirror or scale of the
        // base. With y running down, a positive angle tips the head to the right, which is
        // forwards before mirroring.
        const QTransform body = QTransform::fromTranslate(-24, -38) * QTransform().rotate(p_.lean) *
                                QTransform::fromTranslate(24, 38 + p_.bob) * base_;
        c_.SetTransform(body);
        if (p_.clubBehind) Club();
        // Far arm behind everything.
        Arm({21, 20}, p_.farElbow, p_.farHand, true);
        // The legs use the base transform alone, so neither lean nor bob lifts the feet. The foot
        // that has moved forwards is the one raised by a pixel.
        c_.SetTransform(base_);
        Leg(18.5 - 3.0 * p_.stride, p_.stride < 0 ? 1.0 : 0.0, true);
        c_.SetTransform(body);
        Torso();
        c_.SetTransform(base_);
        Leg(29.5 + 3.0 * p_.stride, p_.stride > 0 ? 1.0 : 0.0, false);
        c_.SetTransform(body);
        Loincloth();
        if (!p_.clubBehind) Club();
        Head();
        Arm({28.5, 20}, p_.elbow, p_.hand, false);
        if (p_.impact) Impact();
    }

    // Decals go on after rendering, so they are not bound to the order in which the parts were
    // drawn.
    QImage Finish() const {
        QImage img = c_.Render(kKeyColour);
        PaintDecals(img, decals_);
        return img;
    }

private:
    // Stores the transform in force at the call, so a decal follows the body or the legs depending
    // on the last SetTransform.
    void D(double x, double y, QRgb colour) { decals_.push_back({c_.Transform(), x, y, colour}); }

    void Leg(double footX, double lift, bool far) {
        Material skin = Mat(pal::kOgreSkin);
        // Moves the shades one step darker for the far limb: the outline stays, and the old
        // outline, dark, mid and light take the four places after it.
        if (far) skin.ramp = {pal::kOgreSkin[0], pal::kOgreSkin[0], pal::kOgreSkin[1], pal::kOgreSkin[2], pal::kOgreSkin[3]};
        const int leg = c_.Begin(skin);
        c_.Line(far ? 20 : 27, 37, footX, 43.5 - lift, 7.5);
        c_.Begin(skin, leg);
        c_.Ellipse(footX + (far ? 1.0 : 1.8), 45.5 - lift, 4.6, 2.4);
        // Toes.
        D(footX + 4, 45 - lift, pal::kOgreSkin[0]);
        D(footX + 2, 45 - lift, pal::kOgreSkin[0]);
    }

    void Torso() {
        const int body = c_.Begin(Mat(pal::kOgreSkin));
        c_.Ellipse(23, 27, 12.5, 11.5);
        c_.Begin(Mat(pal::kOgreSkin), body);
        c_.Ellipse(21, 20, 10.5, 7.5);  // the hunched back
        Material belly = Mat({pal::kOgreSkin[0], pal::kOgreSkin[2], pal::kOgreSkin[3], pal::kOgreSkin[4], 0xFFC0DE80});
        belly.lined = false;
        c_.Begin(belly, body);
        c_.Ellipse(27.5, 30, 6.5, 6.5);
        // A leather strap over the shoulder.
        Material strap = Mat(pal::kLeather);
        c_.Begin(strap);
        c_.Line(29, 17, 13, 32, 3.0);
        D(21, 25, pal::kIron[3]);
        D(20, 25, pal::kIron[2]);
        // Navel and chest hair.
        D(28, 32, pal::kOgreSkin[1]);
        D(29, 24, pal::kOgreSkin[1]);
        D(31, 25, pal::kOgreSkin[1]);
        D(30, 26, pal::kOgreSkin[1]);
    }

    void Loincloth() {
        Material fur = Mat(pal::kFur);
        c_.Begin(fur);
        c_.Polygon({{11.5, 33.5}, {35.5, 32.5}, {36.5, 38.5}, {34.0, 41.5}, {31.5, 39.5}, {29.0, 42.5},
                    {26.0, 39.5}, {23.0, 42.5}, {20.0, 39.5}, {17.0, 42.0}, {14.5, 39.0}, {11.5, 40.5}});
        // Spots of the hide and the rope belt.
        for (const QPointF& s : {QPointF(16, 36), QPointF(22, 37), QPointF(29, 35), QPointF(33, 37), QPointF(19, 39)}) {
            D(s.x(), s.y(), pal::kFur[1]);
            D(s.x() + 1, s.y(), pal::kFur[1]);
        }
        Material rope = Mat(pal::kLeather);
        rope.lined = false;
        c_.Begin(rope);
        c_.Line(11.5, 33, 35.5, 32, 2.4);
        D(30, 32, pal::kIvory[2]);  // a bone on the belt
        D(31, 32, pal::kIvory[3]);
        D(32, 33, pal::kIvory[2]);
    }

    void Head() {
        // Pointed ear, skull, a heavy jaw and a big nose.
        c_.Begin(Mat(pal::kOgreSkin));
        c_.Polygon({{22.5, 6.5}, {28.5, 9.5}, {27.5, 15.5}, {24.5, 13.0}});
        const int skull = c_.Begin(Mat(pal::kOgreSkin));
        c_.Ellipse(32, 10.5, 8.0, 7.8);
        c_.Begin(Mat(pal::kOgreSkin), skull);
        c_.Ellipse(35, 17, 8.0, 5.2);
        Material nose = Mat(pal::kOgreSkin);
        nose.lineShade = 1;
        c_.Begin(nose);
        c_.Ellipse(41.5, 12.2, 2.6, 2.4);
        // Heavy brow over a small eye, warts.
        for (double x = 33; x <= 40; ++x) {
            D(x, 7, pal::kOgreSkin[3]);
            D(x, 8, x < 35 ? pal::kOgreSkin[1] : pal::kOgreSkin[0]);
        }
        D(41, 8, pal::kOgreSkin[1]);
        D(36, 9, pal::kOgreSkin[1]);
        D(37, 9, pal::kOgreEye);
        D(38, 9, pal::kOgreEye);
        D(37, 10, pal::kOgreEye);
        D(38, 10, pal::kInk);
        D(39, 10, pal::kOgreSkin[1]);
        D(27, 11, pal::kOgreSkin[0]);
        D(26, 12, pal::kOgreSkin[1]);
        D(30, 4, pal::kOgreSkin[4]);
        D(31, 4, pal::kOgreSkin[4]);
        D(32, 15, pal::kOgreSkin[1]);
        D(33, 12, pal::kOgreSkin[3]);
        if (p_.roar) {
            // Open mouth under the tusks.
            for (double x = 35; x <= 41; ++x) {
                D(x, 17, pal::kMouth);
                D(x, 18, x < 40 ? pal::kMouth : pal::kOgreSkin[0]);
            }
            D(36, 19, pal::kMouth);
            D(37, 19, pal::kMouth);
            D(38, 19, pal::kRuby);
        } else {
            // The closed mouth is a line at row 17 that turns up to row 16 for its last two
            // pixels, 40 and 41.
            for (double x = 34; x <= 41; ++x) D(x, 17.0 + (x > 39 ? -1 : 0), pal::kOgreSkin[0]);
        }
        // Tusks standing up from the lower jaw.
        for (const double tx : {36.0, 40.0}) {
            D(tx, 16, pal::kIvory[3]);
            D(tx, 15, pal::kIvory[4]);
            D(tx - 1, 16, pal::kIvory[1]);
        }
        // A tuft of hair on top.
        D(31, 2, pal::kFur[0]);
        D(32, 2, pal::kFur[1]);
        D(33, 3, pal::kFur[0]);
        D(32, 1, pal::kFur[1]);
        D(30, 2, pal::kFur[1]);
    }

    void Arm(QPointF shoulder, QPointF elbow, QPointF hand, bool far) {
        Material skin = Mat(pal::kOgreSkin);
        if (far) skin.ramp = {pal::kOgreSkin[0], pal::kOgreSkin[0], pal::kOgreSkin[1], pal::kOgreSkin[2], pal::kOgreSkin[3]};
        const int arm = c_.Begin(skin);
        c_.Line(shoulder.x(), shoulder.y(), elbow.x(), elbow.y(), 7.0);
        c_.Begin(skin, arm);
        c_.Line(elbow.x(), elbow.y(), hand.x(), hand.y(), 6.0);
        c_.Begin(skin);
        c_.Ellipse(hand.x(), hand.y(), 3.4, 3.2);
        if (!far) {
            // A leather wristband.
            Material band = Mat(pal::kLeather);
            c_.Begin(band);
            // The band crosses the forearm at a right angle, 4.5 pixels back from the hand and 2.5
            // to either side. With the elbow at (34, 24) and the hand at (38, 27) the length is 5,
            // the middle is (34.4, 24.3), and the band runs from (32.9, 26.3) to (35.9, 22.3).
            const double dx = hand.x() - elbow.x(), dy = hand.y() - elbow.y();
            const double len = std::max(1.0, std::hypot(dx, dy));
            const double wx = hand.x() - dx / len * 4.5, wy = hand.y() - dy / len * 4.5;
            c_.Line(wx - dy / len * 2.5, wy + dx / len * 2.5, wx + dy / len * 2.5, wy - dx / len * 2.5, 2.2);
        }
    }

    void Club() {
        const double hx = p_.hand.x(), hy = p_.hand.y();
        const double tx = p_.clubTip.x(), ty = p_.clubTip.y();
        const double dx = tx - hx, dy = ty - hy;
        // The lower limit of 1 prevents a division by zero if the hand and the tip coincide.
        const double len = std::max(1.0, std::hypot(dx, dy));
        // (ux, uy) points from the fist to the heavy end and (nx, ny) across the club. For a hand
        // at (32, 26) and a tip at (13.5, 7.5) the direction is about (-0.71, -0.71), which puts
        // the pommel near (34.1, 28.1).
        const double ux = dx / len, uy = dy / len, nx = -uy, ny = ux;
        const double bx = hx - ux * 3, by = hy - uy * 3;  // pommel below the fist
        const int club = c_.Begin(Mat(pal::kWood));
        c_.Polygon({{bx + nx * 1.6, by + ny * 1.6}, {tx + nx * 4.2, ty + ny * 4.2}, {tx - nx * 4.2, ty - ny * 4.2},
                    {bx - nx * 1.6, by - ny * 1.6}});
        c_.Begin(Mat(pal::kWood), club);
        c_.Ellipse(tx, ty, 4.4, 4.4);
        // Iron studs on the heavy end and the grain of the wood.
        for (const double t : {0.62, 0.8}) {
            const double sx = hx + dx * t, sy = hy + dy * t;
            // Half the club's width at this point, growing from 1.6 at the fist to 4.2 at the tip,
            // so the studs stay inside the tapering outline. At 0.62 it is about 3.2, which puts
            // one stud 2.2 pixels to one side and the other 0.6 to the opposite side.
            const double w = 1.6 + 2.6 * t;
            D(sx + nx * w * 0.7, sy + ny * w * 0.7, pal::kIron[3]);
            D(sx - nx * w * 0.2, sy - ny * w * 0.2, pal::kIron[4]);
        }
        D(tx + nx * 1.5 - ux, ty + ny * 1.5 - uy, pal::kIron[4]);
        D(tx - nx * 2.0 + ux, ty - ny * 2.0 + uy, pal::kIron[3]);
        for (double t = 0.25; t < 0.55; t += 0.08) D(hx + dx * t, hy + dy * t, pal::kWood[1]);
    }

    // Uses places fixed on the sprite, so it drops the body's lean first. It leaves the base
    // transform set, which is fine as the last step of Draw.
    void Impact() {
        // Chips and a flash where the club lands.
        c_.SetTransform(base_);
        for (const QPointF& q : {QPointF(47, 36), QPointF(46, 33), QPointF(44, 31)})
            D(q.x(), q.y(), pal::kFlash);
        D(47, 34, pal::kWhite);
        D(45, 35, pal::kStoneWarm[3]);
        D(43, 34, pal::kStoneWarm[2]);
        D(46, 30, pal::kStoneWarm[3]);
    }

    PartCanvas& c_;
    Pose p_;
    QTransform base_;
    std::vector<Decal> decals_;
};

// Out-of-range frames are clamped to the nearest valid one. A walking pose returns early, so the
// switch below deals with strikes alone.
Pose MakePose(OgreAction action, int frame) {
    Pose p;
    if (action == OgreAction::Walk) {
        static constexpr std::array<int, 4> kStride = {1, 0, -1, 0};
        // Frames 2 and 4 have the same stride and bob and so give the same pose, with the body one
        // pixel higher than in frames 1 and 3.
        static constexpr std::array<int, 4> kBob = {0, -1, 0, -1};
        const int i = (std::clamp(frame, 1, 4) - 1);
        p.stride = kStride[static_cast<std::size_t>(i)];
        p.bob = kBob[static_cast<std::size_t>(i)];
        // The club rests on the shoulder; the free arm swings.
        p.hand = {32, 26};
        p.elbow = {33, 31};
        p.clubTip = {13.5 + p.bob, 7.5};
        // The free hand swings 3 pixels either way and its elbow half as far, so the arm bends as
        // it moves.
        p.farHand = {17 - 3.0 * p.stride, 34};
        p.farElbow = {17 - 1.5 * p.stride, 28};
        return p;
    }
    // In the three strike poses the far hand lies two pixels left of the club hand and one below
    // it, which keeps both fists on the handle. Change the two together.
    switch (std::clamp(frame, 1, 3)) {
        case 1:  // club raised high behind the head
            p.lean = -8;
            p.hand = {24, 8};
            p.elbow = {31, 13};
            p.farHand = {22, 9};
            p.farElbow = {17, 15};
            p.clubTip = {8, 12};
            p.clubBehind = true;
            p.roar = true;
            break;
        case 2:  // swinging over the head
            p.lean = 2;
            p.hand = {36, 8};
            p.elbow = {34, 15};
            p.farHand = {34, 9};
            p.farElbow = {26, 13};
            p.clubTip = {43, 3};
            p.roar = true;
            break;
        default:  // smashed down in front
            p.lean = 10;
            p.hand = {38, 27};
            p.elbow = {34, 24};
            p.farHand = {36, 28};
            p.farElbow = {28, 27};
            // Given before the lean: turning by 10 degrees about the hips brings this point to
            // about (42.6, 43.3), close to the ground in front of the feet.
            p.clubTip = {43.2, 40};
            p.impact = true;
            break;
    }
    return p;
}

// The mirror sends column x to width - 1 - x, so in a 49-pixel sprite column 10 becomes 38 and
// column 24 stays in place.
QTransform Facing(bool right, int width) {
    return right ? QTransform() : QTransform(-1, 0, 0, 1, width - 1, 0);
}

}  // namespace

QImage DrawOgre(OgreAction action, int frame, bool right) {
    PartCanvas canvas(kSpriteWidth, kSpriteHeight);
    Ogre ogre(canvas, MakePose(action, frame), Facing(right, kSpriteWidth));
    ogre.Draw();
    QImage img = ogre.Finish();
    SealPinholes(img, 6);
    DitherShadow(img, 24, 46, 17, 3.2, pal::kShadowDither);
    return img;
}

QImage OgreFigure(double scale, int width, int height, double originX, double originY, bool right) {
    PartCanvas canvas(width, height);
    // Scales about pixel centres: the mirror works in sprite columns, then x becomes (x + 0.5) *
    // scale + originX - 0.5. At scale 2 and origin 0, column 10 lands at 20.5, the middle of the
    // two columns it now fills.
    const QTransform t = Facing(right, kSpriteWidth) * QTransform::fromTranslate(0.5, 0.5) *
                         QTransform::fromScale(scale, scale) * QTransform::fromTranslate(originX - 0.5, originY - 0.5);
    Ogre ogre(canvas, MakePose(OgreAction::Walk, 1), t);
    ogre.Draw();
    QImage img = ogre.Finish();
    // Finish renders on the key colour, so the background is turned into transparent pixels
    // afterwards.
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (img.pixel(x, y) == kKeyColour) img.setPixel(x, y, 0);
    return img;
}

}  // namespace kvrgfx
