// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The sound layer over the real VXSound library, with the archive module
// started in a fresh temporary folder that is also the current directory.
// Each case begins with the library not initialised, the layer's buffer
// record clear and no wave output; it ends with the library deinitialised.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "archive/vxkomp.h"
#include "common/report.h"
#include "sound/vxsound_layer.h"
#include "soundlib/vxsound.h"
#include "tests/soundlib/wav_image.h"
#include "tests/support/report_recorder.h"
#include "tests/support/temp_dirs.h"

namespace testsupport {

// Reports readable in failure messages.
inline void PrintTo(const ReportEvent& e, std::ostream* os) {
    if (e.beep)
        *os << "beep";
    else
        *os << "dialog \"" << e.caption << "\": " << e.text;
}

}  // namespace testsupport

namespace soundtest {

// A short mono tone as a WAV file's bytes.
inline std::string ToneWave(double seconds = 0.05, double frequency = 600.0) {
    const auto image = vxstest::ToneImage({}, seconds, frequency);
    return std::string(image.begin(), image.end());
}

// The events of internal error n with text.
inline std::vector<testsupport::ReportEvent> InternalError(int number, const std::string& text) {
    return {testsupport::ErrorDialog(vx::InternalErrorText(number, text))};
}

class LayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        cwd_.emplace(dir.path());
        VXK_ModuleStart();
        Vxs_ModuleStart();
        Vxs_SetWaveOutputPresentForTesting(false);
        rec.Clear();
    }
    void TearDown() override {
        if (VxsDll_GetDsoundInfo(2) == 1) VxsDll_DeinitDsound();
        Vxs_ModuleStart();
        VXK_ModuleEnd();
        cwd_.reset();
    }

    // Initialises the library through the layer; it must succeed silently.
    void Init() {
        ASSERT_TRUE(Vxs_init());
        ASSERT_EQ(rec.events, std::vector<testsupport::ReportEvent>{});
    }
    // Writes the sound file below the folder and creates its buffer, which
    // must succeed without a report; the buffer number.
    std::int32_t Create(const std::string& relative, const std::string& bytes = ToneWave()) {
        dir.Write(relative, bytes);
        const std::int32_t number = Vxs_CreateSoundBuffer(relative);
        EXPECT_GE(number, 1) << relative;
        EXPECT_EQ(rec.events, std::vector<testsupport::ReportEvent>{});
        return number;
    }

    testsupport::TempDir dir;
    testsupport::ReportRecorder rec;

private:
    std::optional<testsupport::ScopedCurrentDir> cwd_;
};

}  // namespace soundtest
