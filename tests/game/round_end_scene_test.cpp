// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

#include "game/round_end_scene.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "common/app_settings.h"

namespace game {
// GoogleTest finds this through the namespace of its argument, so it has to stand in game next to
// the enum. Failed comparisons then show the state's number.
void PrintTo(RoundEndState state, std::ostream* os) { *os << "state " << static_cast<int>(state); }
}  // namespace game

namespace {

using game::RoundEndScene;
using game::RoundEndState;
using game::ScenePoint;

// Used for the recorded entries and for the expected ones, so both sides write a point in the same
// form.
std::string At(ScenePoint p) { return std::to_string(p.x) + "," + std::to_string(p.y); }

// Records what the scene asks of the window; the sprites move as asked.
class RecordingStage : public game::RoundEndStage {
public:
    ScenePoint KingPosition() const override { return king; }
    // The scene can read back the place it last gave to MoveOgre, so a walk made of relative steps
    // works here as on a real window.
    ScenePoint OgrePosition() const override { return ogre; }
    void DrawOnOgre(std::string_view picture) override { log.push_back("ogre " + std::string(picture)); }
    void DrawOnKing(std::string_view picture) override { log.push_back("king " + std::string(picture)); }
    void DrawOnBoard(std::string_view picture, int x, int y) override {
        log.push_back("board " + std::string(picture) + " " + At({x, y}));
    }
    // The stored point is changed first, and the entry is then written from it.
    void MoveOgre(int left, int top) override {
        ogre = {left, top};
        log.push_back("move " + At(ogre));
    }
    void ShowOgre() override { log.push_back("show"); }
    void HideOgre() override { log.push_back("hide"); }
    void PlaySound(std::string_view name) override { log.push_back("sound " + std::string(name)); }
    // Kept as a value besides the entry, so a test can ask for the interval in force even after
    // the log has been taken.
    void SetTimerInterval(int milliseconds) override {
        interval = milliseconds;
        log.push_back("interval " + std::to_string(milliseconds));
    }
    void StartTimer() override { log.push_back("start"); }
    void StopTimer() override { log.push_back("stop"); }

    // Empties the log as it returns it, which lets a test compare the events of a single tick.
    std::vector<std::string> Take() {
        std::vector<std::string> out;
        out.swap(log);
        return out;
    }

    ScenePoint king;
    ScenePoint ogre;
    // Starts at the normal frame interval, the state of a timer that no scene has changed yet.
    int interval = RoundEndScene::kFrameInterval;
    std::vector<std::string> log;
};

// One tick of the whole scene: the state and frame after it, how many steps
// the ogre has walked, and what it asked for. In the events "$o" stands for
// the ogre's pictures, "$patch", "$wall" and "$at" for the patch's, the wall
// frame's and the ogre's point.
struct SceneTick {
    RoundEndState state;
    int frame;
    // Counted from the start of the scene, not within the state. It stays at 10 once the ogre has
    // reached the king.
    int walked;
    std::vector<std::string> events;
};

// Complete log entries, with the prefix that PlaySound writes. Expected recognises them by that
// prefix when sound is off.
const char* const kShows = "sound SFXDATA\\SFX\\ogreshw2.WAV";
const char* const kBlow = "sound SFXDATA\\SFX\\ogrebum.WAV";
const char* const kDeath = "sound SFXDATA\\SFX\\death.WAV";

// The expected course of the scene, 28 ticks long. State and frame are those after the tick, while
// the events were drawn during it: the fourth entry already says WallBlow2, although its picture
// finishes the first blow. While walking, the frame runs from 1 to 4 and starts again, and the
// picture follows one behind. The table is built on the first call and then shared, so callers get
// a reference that stays valid.
const std::vector<SceneTick>& WholeScene() {
    using S = RoundEndState;
    static const std::vector<SceneTick> ticks = {
        {S::WallBlow1, 1, 0,
         {"stop", "ogre $o1.bmp", "board GFXDAta\\p216.bmp $patch", "move $at", "show", kShows, "interval 2000",
          "start"}},
        {S::WallBlow1, 2, 0, {"interval 200", "ogre $obum1.bmp"}},
        {S::WallBlow1, 3, 0, {"interval 200", "board GFXDATA\\zed\\zed2.bmp $wall", "ogre $obum2.bmp", kBlow}},
        {S::WallBlow2, 1, 0, {"interval 200", "ogre $obum3.bmp"}},
        {S::WallBlow2, 2, 0, {"ogre $obum1.bmp"}},
        {S::WallBlow2, 3, 0, {"board GFXDATA\\zed\\zed1.bmp $wall", "ogre $obum2.bmp", kBlow}},
        {S::OgreWalks, 1, 0, {"ogre $obum3.bmp"}},
        {S::OgreWalks, 2, 1, {"ogre $o1.bmp", "move $at"}},
        {S::OgreWalks, 3, 2, {"ogre $o2.bmp", "move $at"}},
        {S::OgreWalks, 4, 3, {"ogre $o3.bmp", "move $at"}},
        {S::OgreWalks, 1, 4, {"ogre $o4.bmp", "move $at"}},
        {S::OgreWalks, 2, 5, {"ogre $o1.bmp", "move $at"}},
        {S::OgreWalks, 3, 6, {"ogre $o2.bmp", "move $at"}},
        {S::OgreWalks, 4, 7, {"ogre $o3.bmp", "move $at"}},
        {S::OgreWalks, 1, 8, {"ogre $o4.bmp", "move $at"}},
        {S::OgreWalks, 2, 9, {"ogre $o1.bmp", "move $at"}},
        {S::KingBlow1, 1, 10, {"ogre $o2.bmp", "move $at", "ogre $o1.bmp"}},
        {S::KingBlow1, 2, 10, {"ogre $obum1.bmp"}},
        {S::KingBlow1, 3, 10, {"ogre $obum2.bmp", kBlow}},
        {S::KingBlow2, 1, 10, {"ogre $obum3.bmp"}},
        {S::KingBlow2, 2, 10, {"ogre $obum1.bmp"}},
        {S::KingBlow2, 3, 10, {"ogre $obum2.bmp", kBlow}},
        {S::KingDies, 1, 10, {"ogre $obum3.bmp"}},
        {S::KingDies, 2, 10, {"king GFXDATA\\KRAL\\DEATH1.bmp"}},
        {S::KingDies, 3, 10, {"king GFXDATA\\KRAL\\DEATH2.bmp", kDeath}},
        {S::KingDies, 4, 10, {"king GFXDATA\\KRAL\\DEATH3.bmp"}},
        {S::KingDies, 5, 10, {"king GFXDATA\\KRAL\\DEATH4.bmp"}},
        {S::KingDies, 6, 10, {"king GFXDATA\\KRAL\\DEATH5.bmp", "ogre $o1.bmp"}},
    };
    return ticks;
}

// Ticks in the whole scene before the king's first death frame.
constexpr int kTicksBeforeDeath = 23;

// A king's place with the positions that follow from it. They are written out as numbers and not
// calculated, so a wrong formula in the scene cannot slip into the expectation as well.
struct SceneCase {
    const char* name;
    ScenePoint king;
    // Goes with the direction: 'l' for walking left, 'p' for walking right.
    char letter;  // of the ogre's pictures
    // The sign of the ogre's horizontal steps, -1 to the left and +1 to the right.
    int direction;
    // 100 pixels from the king's left edge, on the side the ogre comes from: 156 + 100 = 256, or
    // 207 - 100 = 107.
    int ogreLeft;  // where it comes into view
    int patchLeft;
    // Between the patch and the king, 50 pixels nearer to him than the patch: 256 and 206, or 104
    // and 154.
    int wallLeft;
    bool sound;
};

// Columns 4 and 5 lie on either side of the point where the ogre changes the side it comes from;
// columns 1 and 8 are the ends of the board. The last case repeats column 5 with the sound off, so
// the events differ from the second case by the sounds alone.
const SceneCase kSceneCases[] = {
    {"Column4FromTheRight", {156, 156}, 'l', -1, 256, 256, 206, true},
    {"Column5FromTheLeft", {207, 156}, 'p', +1, 107, 104, 154, true},
    {"Column1FromTheRight", {3, 3}, 'l', -1, 103, 103, 53, true},
    {"Column8FromTheLeft", {360, 360}, 'p', +1, 260, 257, 307, true},
    {"SoundOff", {207, 156}, 'p', +1, 107, 104, 154, false},
};

// Stands in the same unnamed namespace as SceneCase so that GoogleTest finds it, and prints the
// case name instead of the raw bytes of the structure.
void PrintTo(const SceneCase& c, std::ostream* os) { *os << c.name; }

class RoundEndSceneTest : public ::testing::TestWithParam<SceneCase> {
protected:
    // The settings are changed after the scene has been built on them. That works because the
    // scene looks at this same object while it runs. stage and settings are declared before scene,
    // so they exist when it is built and outlive it.
    RoundEndSceneTest() : settings(vx::DefaultAppSettings()), scene(stage, settings) {
        settings.Animation = true;
        settings.Sound = GetParam().sound;
        stage.king = GetParam().king;
    }

    // Each step is 5 pixels towards the king, at the king's own height. From 107 to the right, ten
    // steps end at 107 + 50 = 157.
    ScenePoint OgreAfter(int walked) const {
        const SceneCase& c = GetParam();
        return {c.ogreLeft + 5 * walked * c.direction, c.king.y};
    }

    // The tick's events for this case.
    std::vector<std::string> Expected(const SceneTick& tick) const {
        const SceneCase& c = GetParam();
        // Pictures on the board are placed 2 pixels above the king's top edge, so 156 gives 154.
        const int boardTop = c.king.y - 2;
        std::vector<std::string> out;
        // Taken by value, because the placeholders are filled in here and the shared table must
        // stay as it is for the other cases.
        for (std::string e : tick.events) {
            // rfind with position 0 matches at the start of the string only. With the sound off,
            // these entries must not appear at all.
            if (!c.sound && e.rfind("sound ", 0) == 0) continue;
            // Replaces the first occurrence and leaves the event alone if the key is not in it.
            // That is enough, since no event holds the same placeholder twice.
            auto put = [&e](const std::string& key, const std::string& value) {
                if (auto p = e.find(key); p != std::string::npos) e.replace(p, key.size(), value);
            };
            // The key is also the beginning of "$obum1.bmp", so for the letter 'l' that name ends
            // in "olbum1.bmp".
            put("$o", std::string("GFXDATA\\OGRE\\o") + c.letter);
            put("$patch", At({c.patchLeft, boardTop}));
            put("$wall", At({c.wallLeft, boardTop}));
            put("$at", At(OgreAfter(tick.walked)));
            out.push_back(e);
        }
        return out;
    }

    void Play(int ticks) {
        for (int t = 0; t < ticks; ++t) scene.Tick();
        stage.Take();
    }

    vx::AppSettings settings;
    RecordingStage stage;
    RoundEndScene scene;
};

TEST_P(RoundEndSceneTest, PlaysEveryStateAtItsPlaces) {
    scene.Start();
    // Start does nothing but start the timer. The drawing begins with the first tick.
    EXPECT_EQ(stage.Take(), std::vector<std::string>{"start"});
    EXPECT_TRUE(scene.Running());
    EXPECT_EQ(scene.State(), RoundEndState::OgreAppears);

    const std::vector<SceneTick>& ticks = WholeScene();
    for (size_t t = 0; t < ticks.size(); ++t) {
        scene.Tick();
        // Taking the log after each tick ties every event to its tick, so an event that comes too
        // early or too late fails here.
        EXPECT_EQ(stage.Take(), Expected(ticks[t])) << "tick " << t + 1;
        EXPECT_EQ(scene.State(), ticks[t].state) << "tick " << t + 1;
        EXPECT_EQ(scene.Frame(), ticks[t].frame) << "tick " << t + 1;
        EXPECT_EQ(stage.ogre, OgreAfter(ticks[t].walked)) << "tick " << t + 1;
        // The scene is over as soon as the last tick has been handled, not one tick later.
        EXPECT_EQ(scene.Running(), t + 1 < ticks.size()) << "tick " << t + 1;
    }
    EXPECT_EQ(scene.Direction(), GetParam().direction);
    // Ten steps of 5 pixels out of the 100 leave the ogre 50 pixels short of the king.
    EXPECT_EQ(stage.ogre.x, GetParam().king.x - 50 * GetParam().direction);

    // The ogre stays beside the dead king.
    scene.Tick();
    // A tick after the end stops the timer and, unlike a cut before the king's death, does not
    // hide the ogre.
    EXPECT_EQ(stage.Take(), std::vector<std::string>{"stop"});
}

INSTANTIATE_TEST_SUITE_P(Kings, RoundEndSceneTest, ::testing::ValuesIn(kSceneCases),
                         [](const auto& p) { return std::string(p.param.name); });

// The two ways to end early. Cut is a call that takes effect at once, while switching the
// animation off is noticed at the next tick.
enum class Ending { Cut, AnimationOff };

struct EndingCase {
    const char* name;
    int ticks;  // before it ends
    Ending how;
    // The state reached when the scene is ended, which must also remain afterwards.
    RoundEndState state;
    // True up to the last blow. From the moment the king begins to die, the ogre stays in view.
    bool hidesOgre;
};

// The important pair is the one around kTicksBeforeDeath: after 22 ticks the state is still
// KingBlow2 and the ogre is hidden, after 23 it is KingDies and he stays. Ending by the setting
// follows the same rule.
const EndingCase kEndingCases[] = {
    {"CutBeforeTheFirstTick", 0, Ending::Cut, RoundEndState::OgreAppears, true},
    {"CutDuringThePause", 1, Ending::Cut, RoundEndState::WallBlow1, true},
    {"CutDuringTheWalk", 10, Ending::Cut, RoundEndState::OgreWalks, true},
    {"CutAtTheLastBlow", kTicksBeforeDeath - 1, Ending::Cut, RoundEndState::KingBlow2, true},
    {"CutAsTheKingDies", kTicksBeforeDeath, Ending::Cut, RoundEndState::KingDies, false},
    {"CutDuringTheDeath", kTicksBeforeDeath + 2, Ending::Cut, RoundEndState::KingDies, false},
    {"AnimationOffFromTheStart", 0, Ending::AnimationOff, RoundEndState::OgreAppears, true},
    {"AnimationTurnedOffAtTheWall", 4, Ending::AnimationOff, RoundEndState::WallBlow2, true},
    {"AnimationTurnedOffDuringTheDeath", kTicksBeforeDeath + 1, Ending::AnimationOff, RoundEndState::KingDies,
     false},
};

void PrintTo(const EndingCase& c, std::ostream* os) { *os << c.name; }

class RoundEndSceneEndingTest : public ::testing::TestWithParam<EndingCase> {
protected:
    RoundEndSceneEndingTest() : settings(vx::DefaultAppSettings()), scene(stage, settings) {
        settings.Animation = true;
        settings.Sound = true;
        stage.king = {207, 156};
    }

    vx::AppSettings settings;
    RecordingStage stage;
    RoundEndScene scene;
};

TEST_P(RoundEndSceneEndingTest, TheNextTickStopsTheTimerAndNothingMoreHappens) {
    const EndingCase& c = GetParam();
    scene.Start();
    for (int t = 0; t < c.ticks; ++t) scene.Tick();
    stage.Take();
    // Asserted rather than expected, because what follows has no meaning if the scene was not
    // brought to the intended state.
    ASSERT_EQ(scene.State(), c.state);
    const ScenePoint ogre = stage.ogre;

    if (c.how == Ending::Cut) {
        scene.Cut();
        // Checked for Cut only. After the setting is changed, the scene learns of it in the loop
        // below.
        EXPECT_FALSE(scene.Running());
    } else {
        settings.Animation = false;
    }
    std::vector<std::string> expected = {"stop"};
    if (c.hidesOgre) expected.push_back("hide");
    // Repeated ticks must give the same answer each time, so a tick that still arrives after the
    // stop changes neither the state nor the ogre's place.
    for (int t = 0; t < 3; ++t) {
        scene.Tick();
        EXPECT_EQ(stage.Take(), expected) << "tick " << t + 1;
        EXPECT_FALSE(scene.Running());
        EXPECT_EQ(scene.State(), c.state);
    }
    EXPECT_EQ(stage.ogre, ogre);
}

INSTANTIATE_TEST_SUITE_P(Endings, RoundEndSceneEndingTest, ::testing::ValuesIn(kEndingCases),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(RoundEndSceneRestartTest, AfterACutPauseTheNextSceneStartsWithTheLongInterval) {
    vx::AppSettings settings = vx::DefaultAppSettings();
    settings.Animation = true;
    RecordingStage stage;
    stage.king = {156, 156};
    RoundEndScene scene(stage, settings);
    scene.Start();
    // This first tick sets the long interval of 2000. The second would set 200, but the cut comes
    // before it, so the long value stays in force.
    scene.Tick();
    scene.Cut();
    scene.Tick();
    EXPECT_EQ(stage.interval, 2000);

    stage.Take();
    scene.Start();
    EXPECT_EQ(stage.Take(), std::vector<std::string>{"start"});  // the interval is left as it was
    EXPECT_EQ(stage.interval, 2000);
    EXPECT_TRUE(scene.Running());
    EXPECT_EQ(scene.State(), RoundEndState::OgreAppears);
    scene.Tick();
    EXPECT_EQ(scene.State(), RoundEndState::WallBlow1);
    // The ogre is placed anew from the king's position, 156 + 100 = 256, as in the first run.
    EXPECT_EQ(stage.ogre, (ScenePoint{256, 156}));
}

}  // namespace
