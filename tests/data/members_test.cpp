// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

// The built archives hold every member the program asks for.

#include <gtest/gtest.h>

#include <QImage>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "archive/vxk_loaders.h"
#include "archive/vxkomp.h"
#include "common/data_ids.h"
#include "game/media_names.h"
#include "shell/loadform.h"
#include "tests/support/report_recorder.h"
#include "tests/support/temp_dirs.h"

namespace fs = std::filesystem;

namespace {

// Opens the four built archives from an empty current directory, so a member can be found only
// inside them. The tests then look members up or load them by name alone, without saying which
// archive holds them; only the header test uses the slots collected during set-up. A recorder
// lives as long as the fixture, so tests can also require that nothing was reported. Tear-down
// ends the archive module first and then leaves the temporary directory.
class BuiltArchivesTest : public ::testing::Test {
protected:
    void SetUp() override {
        cwd_.emplace(empty.path());  // no loose files
        VXK_ModuleStart();
        // The order matters: the header test takes archiveSlots[0] to [3] to be these four files
        // in this sequence.
        for (const char* name : {"Zanto.VXK", "VXAbout.VXK", "Kvr2.vxk", "Kvr2SFX.vxk"}) {
            std::int32_t slot = -1;
            // A failed ASSERT here makes the framework skip the test body but still run TearDown,
            // so later code can rely on four open slots.
            ASSERT_TRUE(VXK_OpenArchive(slot, (fs::path(KVR_DATA_DIR) / name).string(), kVxkMemoryMode)) << name;
            archiveSlots.push_back(slot);
        }
    }
    void TearDown() override {
        VXK_ModuleEnd();
        cwd_.reset();
    }

    void ExpectMembers(const std::vector<std::string>& names) {
        for (const std::string& name : names) {
            std::int32_t where = VXK_FileExists(name);
            // Results from 0 to 16 count as found. EXPECT rather than ASSERT lets one run list
            // every missing name.
            EXPECT_GE(where, 0) << name;
            EXPECT_LT(where, 17) << name;
        }
    }

    // Declared before cwd_, and so destroyed after it: the directory must outlast the object that
    // made it current.
    testsupport::TempDir empty;
    testsupport::ReportRecorder rec;
    std::vector<std::int32_t> archiveSlots;

private:
    std::optional<testsupport::ScopedCurrentDir> cwd_;
};

TEST_F(BuiltArchivesTest, HoldEveryPictureAndSoundOfTheGame) {
    ExpectMembers(game::media::AllPictures());
    ExpectMembers(game::media::AllSounds());
    std::vector<std::string> buffers;
    // These names come from the loading form's own table, so a file listed there is checked even
    // if AllSounds does not mention it.
    for (const auto& row : shell::SoundBuffers::kRows) buffers.emplace_back(row.file);
    ExpectMembers(buffers);
    EXPECT_TRUE(rec.events.empty());
}

TEST_F(BuiltArchivesTest, EveryPictureDecodesAtItsSize) {
    for (const std::string& name : game::media::AllPictures()) {
        QImage image;
        ASSERT_TRUE(VXK_LoadAnyBitmap(name, image)) << name;
        auto has = [&](const char* part) { return name.find(part) != std::string::npos; };
        // 49 x 50 is the default, and the first matching rule below replaces it. The matches are
        // case-sensitive parts of the name; the backslash in "\\kn" ties that rule to the start of
        // a path component.
        QSize expected(49, 50);
        if (name == game::media::kBoard || name == game::media::kLogo || name == game::media::kCredits)
            expected = QSize(410, 410);
        else if (has("zed") || has("p216"))
            expected = QSize(50, 50);
        else if (has("\\kn"))
            expected = QSize(49, 60);  // walking up shows the taller box
        EXPECT_EQ(image.size(), expected) << name;
    }
    EXPECT_TRUE(rec.events.empty());
}

TEST_F(BuiltArchivesTest, TheDataArchivesCarryTheGameHeaderValues) {
    EXPECT_EQ(VXK_GetArchiveDataVersion(archiveSlots[0]), vx::kZantoDataVersion);
    EXPECT_EQ(VXK_GetArchiveDataVersion(archiveSlots[1]), vx::kAboutDataVersion);
    EXPECT_EQ(VXK_GetArchiveApplication(archiveSlots[2]), vx::kGameApplicationId);
    EXPECT_EQ(VXK_GetArchiveUserParam(archiveSlots[2]), vx::kGfxArchiveUserParam);
    EXPECT_EQ(VXK_GetArchiveApplication(archiveSlots[3]), vx::kGameApplicationId);
    EXPECT_EQ(VXK_GetArchiveUserParam(archiveSlots[3]), vx::kSfxArchiveUserParam);
}

TEST_F(BuiltArchivesTest, TheCatalogueHasItsLayout) {
    std::vector<std::string> products;
    ASSERT_TRUE(VXK_LoadString("VXAbout\\Produkty\\SEZNAM.TXT", products));
    ASSERT_FALSE(products.empty());
    // Line n of the list belongs to folder n, counting from 0, and the two must agree in the first
    // three characters of the title line.
    for (std::size_t n = 0; n < products.size(); ++n) {
        std::string dir = "VXAbout\\Produkty\\" + std::to_string(n);
        std::vector<std::string> info;
        ASSERT_TRUE(VXK_LoadString(dir + "\\INFO.TXT", info)) << dir;
        // Must stop the test on failure, because info[0] and info[7] are read next.
        ASSERT_EQ(info.size(), 8u) << dir;
        EXPECT_EQ(info[0].substr(0, 3), products[n].substr(0, 3));
        // The last line holds the picture count. With a count of 2 the loop asks for 0.JPG and
        // 1.JPG; text that is no number makes stoi throw, which also fails the test.
        int pictures = std::stoi(info[7]);
        EXPECT_GT(pictures, 0);
        for (int k = 0; k < pictures; ++k) {
            QImage picture;
            ASSERT_TRUE(VXK_LoadAnyBitmap(dir + "\\" + std::to_string(k) + ".JPG", picture)) << dir << " " << k;
            EXPECT_EQ(picture.size(), QSize(400, 300));
        }
        ExpectMembers({dir + "\\POPIS.TXT", dir + "\\AUTORI.TXT"});
    }
}

TEST_F(BuiltArchivesTest, TheSharedArchiveHasTheWebLinksAndTexts) {
    std::vector<std::string> links;
    ASSERT_TRUE(VXK_LoadString("ZANTO\\LIBDATA\\VXNET\\VXURL.TXT", links));
    ASSERT_EQ(links.size(), 3u);
    // rfind with position 0 can match only at the very start, so this is a prefix test.
    EXPECT_EQ(links[2].rfind("https://example.org/", 0), 0u);
    ExpectMembers({"ZANTO\\Texts\\zanto.txt", "ZANTO\\Texts\\adresa.txt", "Texts\\licence.txt", "Texts\\podekovani.txt"});
}

}  // namespace
