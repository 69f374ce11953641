// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

#include <gtest/gtest.h>

#include <QTimer>
#include <string>
#include <vector>

#include "common/app_settings.h"
#include "game/main_window.h"
#include "game/round_end_scene.h"
#include "game/sprite.h"

namespace {

using game::RoundEndState;

// The main window with its pictures and sounds recorded instead of loaded.
class SceneTest : public ::testing::Test {
protected:
    // The hooks replace the real loader and player for each test. The form goes on seeing later
    // changes to settings, which is how tests switch Animation or Speech off after it has been
    // built.
    SceneTest() : settings(vx::DefaultAppSettings()), form(settings) {
        // Every load succeeds with a plain magenta picture of 49 by 50 pixels, so a test can fill
        // the board black and find from the colour exactly where a picture was drawn.
        form.commands().loadBitmap = [this](std::string_view name, QImage& image) {
            loads.emplace_back(name);
            image = QImage(49, 50, QImage::Format_RGB32);
            image.fill(Qt::magenta);
            return true;
        };
        form.commands().playSound = [this](std::string_view name) { sounds.emplace_back(name); };
    }

    void StartSceneWithKingAt(int left, int top) {
        form.ShowKing(left, top);
        // Showing the king may load pictures of its own, so they are dropped before the scene
        // starts. The interval is set to a known 200 so that the later checks for 2000 and 200
        // show real changes.
        loads.clear();
        form.FinalAnimTimer->setInterval(200);
        form.StartRoundEndScene();
    }

    // One tick; what it loaded.
    std::vector<std::string> Tick() {
        // The timer's handler is called directly, so a scene advances one step per call without an
        // event loop or real waiting. Clearing first keeps each result to the pictures of that one
        // tick.
        loads.clear();
        form.FinalAnimTimerTimer();
        return loads;
    }

    // Must stay declared before form, which is constructed from it.
    vx::AppSettings settings;
    game::TForm1 form;
    std::vector<std::string> loads;
    std::vector<std::string> sounds;
};

// The ogre starts 100 pixels from the king on the side it walks in from: ogreStart is kingLeft -
// 100 * direction, so 207 with +1 gives 107 and 156 with -1 gives 256.
struct SceneCase {
    const char* name;
    int kingLeft;
    int ogreStart;
    int direction;
};

class SceneByColumnTest : public SceneTest, public ::testing::WithParamInterface<SceneCase> {};

TEST_P(SceneByColumnTest, RunsEveryStateAtItsPlaces) {
    const SceneCase& c = GetParam();
    const int kingTop = 156;
    const std::string o = std::string("GFXDATA\\OGRE\\o") + (c.direction > 0 ? "p" : "l");
    StartSceneWithKingAt(c.kingLeft, kingTop);

    // State 0: the ogre comes into view two squares away and stands two seconds.
    form.Image1->bitmap().fill(Qt::black);
    EXPECT_EQ(Tick(), (std::vector<std::string>{o + "1.bmp", "GFXDAta\\p216.bmp"}));
    EXPECT_EQ(form.Ogre->pos(), QPoint(c.ogreStart, kingTop));
    // Left edge of the patch drawn as the ogre appears: 104 for the king at 207, 256 for the king
    // at 156. The magenta pixel here and the black one just left of it together pin that edge.
    int patchX = c.direction > 0 ? c.kingLeft - 103 : c.kingLeft + 100;
    EXPECT_EQ(form.Image1->bitmap().pixelColor(patchX, kingTop - 2), QColor(Qt::magenta));
    EXPECT_EQ(form.Image1->bitmap().pixelColor(patchX - 1, kingTop - 2), QColor(Qt::black));
    EXPECT_TRUE(!form.Ogre->isHidden());
    EXPECT_EQ(form.FinalAnimTimer->interval(), 2000);
    EXPECT_EQ(sounds, std::vector<std::string>{"SFXDATA\\SFX\\ogreshw2.WAV"});

    // States 2 and 3: two blows at the wall, its frames 2 then 1.
    for (const char* wall : {"GFXDATA\\zed\\zed2.bmp", "GFXDATA\\zed\\zed1.bmp"}) {
        // Each blow takes three ticks, and the wall's frame changes on the second, before the
        // ogre's own picture. The first tick after the two-second pause also has to bring the
        // interval back to 200.
        EXPECT_EQ(Tick(), std::vector<std::string>{o + "bum1.bmp"});
        EXPECT_EQ(form.FinalAnimTimer->interval(), 200);
        EXPECT_EQ(Tick(), (std::vector<std::string>{wall, o + "bum2.bmp"}));
        EXPECT_EQ(Tick(), std::vector<std::string>{o + "bum3.bmp"});
    }
    EXPECT_EQ(form.scene().State(), RoundEndState::OgreWalks);

    // State 1: ten steps of five pixels towards the king.
    for (int step = 1; step <= 10; ++step) {
        // The four walking pictures repeat, so steps 1 to 10 load 1, 2, 3, 4, 1, 2, 3, 4, 1, 2.
        // The tenth step then loads picture 1 as well, leaving the ogre standing.
        std::vector<std::string> expected = {o + std::to_string((step - 1) % 4 + 1) + ".bmp"};
        if (step == 10) expected.push_back(o + "1.bmp");
        EXPECT_EQ(Tick(), expected) << "step " << step;
        EXPECT_EQ(form.Ogre->x(), c.ogreStart + 5 * step * c.direction);
    }
    EXPECT_EQ(form.scene().State(), RoundEndState::KingBlow1);
    // Ten steps cover 50 of the 100 pixels, so the ogre stops at 157 for the king at 207 and at
    // 206 for the king at 156.
    EXPECT_EQ(form.Ogre->x(), c.kingLeft - 50 * c.direction);

    // States 4 and 5: two blows at the king.
    for (int blow = 0; blow < 2; ++blow)
        for (const char* f : {"bum1.bmp", "bum2.bmp", "bum3.bmp"}) EXPECT_EQ(Tick(), std::vector<std::string>{o + f});

    // State 6: the king dies in five frames; the ogre stands beside it.
    for (int f = 1; f <= 5; ++f) {
        std::vector<std::string> expected = {"GFXDATA\\KRAL\\DEATH" + std::to_string(f) + ".bmp"};
        if (f == 5) expected.push_back(o + "1.bmp");
        EXPECT_EQ(Tick(), expected);
    }
    // The scene counts as over right after the fifth death frame, 28 ticks from the start. One
    // further tick loads nothing and leaves the timer stopped.
    EXPECT_FALSE(form.scene().Running());
    EXPECT_TRUE(Tick().empty());
    EXPECT_FALSE(form.FinalAnimTimer->isActive());
    EXPECT_TRUE(!form.Ogre->isHidden());  // kept until the status dialog closes
    // One blow sound for each of the two wall blows and two king blows, then a single death sound,
    // compared in order.
    EXPECT_EQ(sounds, (std::vector<std::string>{"SFXDATA\\SFX\\ogreshw2.WAV", "SFXDATA\\SFX\\ogrebum.WAV",
                                                "SFXDATA\\SFX\\ogrebum.WAV", "SFXDATA\\SFX\\ogrebum.WAV",
                                                "SFXDATA\\SFX\\ogrebum.WAV", "SFXDATA\\SFX\\death.WAV"}));
}

INSTANTIATE_TEST_SUITE_P(Columns, SceneByColumnTest,
                         ::testing::Values(SceneCase{"Column4FromTheRight", 156, 256, -1},
                                           SceneCase{"Column5FromTheLeft", 207, 107, +1}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(SceneTest, TheWallFramesLandOnTheSquareBesideTheKing) {
    // The wall stands between ogre and king: left of a king at 207, right of one at 156.
    for (auto [kingLeft, wallX] : {std::pair{207, 154}, std::pair{156, 206}}) {
        StartSceneWithKingAt(kingLeft, 156);
        form.Image1->bitmap().fill(Qt::black);
        Tick();
        Tick();
        Tick();  // the wall frame
        QImage board = form.Image1->bitmap();
        EXPECT_EQ(board.pixelColor(wallX, 154), QColor(Qt::magenta)) << kingLeft;
        EXPECT_EQ(board.pixelColor(wallX - 1, 154), QColor(Qt::black)) << kingLeft;
        // The picture's last pixel, 48 across and 49 down from its corner, shows that it is drawn
        // whole.
        EXPECT_EQ(board.pixelColor(wallX + 48, 154 + 49), QColor(Qt::magenta)) << kingLeft;
        // Cutting the scene and ticking once more finishes it, so the next pass starts a new scene
        // on the same form.
        form.CutRoundEndAnimation();
        Tick();
    }
}

TEST_F(SceneTest, CutShortBeforeTheDeathTheNextTickHidesTheOgre) {
    StartSceneWithKingAt(207, 156);
    Tick();
    Tick();
    form.CutRoundEndAnimation();  // a key
    EXPECT_FALSE(form.scene().Running());
    EXPECT_TRUE(!form.Ogre->isHidden());
    EXPECT_TRUE(Tick().empty());
    // The ogre is hidden here, unlike after a scene played through to the king's death, where it
    // stays in view.
    EXPECT_FALSE(!form.Ogre->isHidden());
    EXPECT_FALSE(form.FinalAnimTimer->isActive());
}

TEST_F(SceneTest, CutShortDuringThePauseKeepsTheLongInterval) {
    StartSceneWithKingAt(207, 156);
    Tick();
    // In a running scene the tick after the pause restores 200. Here that tick ends the scene
    // instead, so 2000 remains.
    form.CutRoundEndAnimation();
    Tick();
    EXPECT_EQ(form.FinalAnimTimer->interval(), 2000);  // the next scene's first tick comes late
}

TEST_F(SceneTest, WithAnimationOffTheFirstTickEndsTheScene) {
    settings.Animation = false;
    StartSceneWithKingAt(207, 156);
    EXPECT_TRUE(Tick().empty());
    EXPECT_FALSE(form.scene().Running());
    EXPECT_FALSE(!form.Ogre->isHidden());
}

TEST_F(SceneTest, TheRoundEndWaitsForTheSceneAndAKeyEndsTheWait) {
    form.ShowKing(207, 156);
    settings.Animation = true;
    // RunRoundEndAnimation blocks while the scene runs, so the key has to come from a timer served
    // during the wait. At 300 ms it falls inside the ogre's two-second pause.
    QTimer::singleShot(300, &form, [this] { form.match().FormKeyDown(0x41); });
    form.RunRoundEndAnimation();
    EXPECT_FALSE(form.scene().Running());
    EXPECT_EQ(form.scene().State(), RoundEndState::WallBlow1);  // the ogre had come into view and was pausing
}

// d is 10 * dx + dy, with y growing downwards: up and to the right is 10 - 1 = +9. box is the
// sprite's height during the walk, 60 for the step straight up and 50 otherwise.
struct WalkCase {
    int d;
    const char* prefix;
    int dx, dy;
    int box;
};

class KingWalkTest : public SceneTest, public ::testing::WithParamInterface<WalkCase> {};

TEST_P(KingWalkTest, ElevenFramesFivePixelsApartThenTheRestingPicture) {
    const WalkCase& c = GetParam();
    const QPoint start(207, 156);
    form.ShowKing(start.x(), start.y());
    struct Seen {
        std::string name;
        QPoint pos;
        int height;
    };
    std::vector<Seen> seen;
    // This recorder also notes the sprite's place and height at the moment of each load, so the
    // walk must move and size the sprite before loading its frame.
    form.commands().loadBitmap = [&](std::string_view name, QImage& image) {
        seen.push_back({std::string(name), form.Kral->pos(), form.Kral->height()});
        image = QImage(49, 50, QImage::Format_RGB32);
        return true;
    };
    // Squares lie 51 pixels apart and the sprite sits 2 pixels inside its square. AnimateKingMove
    // takes the square's corner, hence the 2 taken off below.
    QPoint target = start + QPoint(51 * c.dx, 51 * c.dy);
    form.AnimateKingMove(c.d, target.x() - 2, target.y() - 2);

    // Fatal on a mismatch, because the checks below index into seen.
    ASSERT_EQ(seen.size(), 12u);
    for (int k = 0; k <= 10; ++k) {
        EXPECT_EQ(seen[k].name, std::string("Gfxdata\\kral\\") + c.prefix + std::to_string(k % 4 + 1) + ".bmp");
        EXPECT_EQ(seen[k].pos, start + QPoint(5 * k * c.dx, 5 * k * c.dy)) << "step " << k;
        EXPECT_EQ(seen[k].height, c.box) << "step " << k;
    }
    EXPECT_EQ(seen[11].name, "Gfxdata\\kral\\Kd3.bmp");
    EXPECT_EQ(seen[11].height, 50);
    // The eleven frames end 50 pixels from the start, so the last pixel to the target comes with
    // the resting placement.
    EXPECT_EQ(form.Kral->pos(), target);
    EXPECT_EQ(form.Kral->height(), 50);
    EXPECT_EQ(form.Timer1->interval(), 200);
    EXPECT_FALSE(form.Timer1->isActive());
    ASSERT_EQ(sounds.size(), 1u);  // the remark of style 2
    EXPECT_EQ(sounds[0].substr(0, 20), "SFXDATA\\SPEECH\\KRALb");
}

INSTANTIATE_TEST_SUITE_P(Directions, KingWalkTest,
                         ::testing::Values(WalkCase{-11, "kln", -1, -1, 50}, WalkCase{-10, "kl", -1, 0, 50},
                                           WalkCase{-9, "kld", -1, +1, 50}, WalkCase{-1, "kn", 0, -1, 60},
                                           WalkCase{+1, "kd", 0, +1, 50}, WalkCase{+9, "kpn", +1, -1, 50},
                                           WalkCase{+10, "kp", +1, 0, 50}, WalkCase{+11, "kpd", +1, +1, 50}),
                         [](const auto& p) { return std::string(p.param.prefix); });

TEST_F(SceneTest, WithAnimationOffTheKingJumpsAndKeepsItsPicture) {
    settings.Animation = false;
    settings.Speech = false;
    form.ShowKing(207, 156);
    loads.clear();
    // The corner 256, 154 puts the sprite at 258, 156, one square right of 207, with no picture
    // loaded on the way.
    form.AnimateKingMove(+10, 256, 154);
    EXPECT_TRUE(loads.empty());
    EXPECT_TRUE(sounds.empty());
    EXPECT_EQ(form.Kral->pos(), QPoint(258, 156));
    // A wall still needs its finished picture, so just the last of its three frames is loaded.
    form.AnimateWallBuild(1, 1);
    EXPECT_EQ(loads, std::vector<std::string>{"Gfxdata\\zed\\zed3.bmp"});
}

TEST_F(SceneTest, AWallBuildsInThreeFrames) {
    // The call returns after the last frame, with the timer stopped. The frames rise from 1 to 3,
    // while the ogre's blows take a wall back through 2 and 1.
    form.AnimateWallBuild(52, 1);
    EXPECT_EQ(loads, (std::vector<std::string>{"Gfxdata\\zed\\zed1.bmp", "Gfxdata\\zed\\zed2.bmp",
                                               "Gfxdata\\zed\\zed3.bmp"}));
    EXPECT_FALSE(form.Timer1->isActive());
}

}  // namespace
