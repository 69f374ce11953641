// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

#include <gtest/gtest.h>

#include "common/report.h"
#include "tests/support/report_recorder.h"

using testsupport::ReportEvent;
using testsupport::ReportRecorder;

namespace {

// Runs the reporting calls while a ReportRecorder takes the place of real dialogs and beeps, then
// compares what it collected with the expected events. The recorder works by being alive: each
// test creates it before the call under test, and reads its events or texts afterwards. Its
// answers decide what a question returns, and it says No when none are set. The tests cover the
// message kinds, the error dialogs, the wording of internal errors, and the nesting of recorders.
struct MessageCase {
    int kind;
    std::vector<ReportEvent> events;
    bool result;
};

class VxMessageTest : public ::testing::TestWithParam<MessageCase> {};

TEST_P(VxMessageTest, BeepsShowsAndAnswersByKind) {
    ReportRecorder rec;
    const MessageCase& c = GetParam();
    EXPECT_EQ(VX_Message(c.kind, "text"), c.result);
    EXPECT_EQ(rec.events, c.events);
}

// Kinds that match no dialog still return true. Of those, 25 and 31 beep while 0 and 7 stay
// silent, and 20 must behave exactly like 30.
INSTANTIATE_TEST_SUITE_P(
    Kinds, VxMessageTest,
    ::testing::Values(
        MessageCase{5, {testsupport::InfoDialog("text")}, true},
        MessageCase{10, {testsupport::ConfirmDialog("text")}, false},  // the recorder answers No
        MessageCase{20, testsupport::Kind30("text"), true},
        MessageCase{30, testsupport::Kind30("text"), true},
        MessageCase{7, {}, true},
        MessageCase{0, {}, true},
        MessageCase{25, {testsupport::Beep()}, true},
        MessageCase{31, {testsupport::Beep()}, true}),
    [](const auto& p) { return "Kind" + std::to_string(p.param.kind); });

TEST(VxMessage, QuestionReturnsTheAnswer) {
    ReportRecorder rec;
    // Answers are used up in order, one per question: the first call gets true, the second false.
    rec.answers = {true, false};
    EXPECT_TRUE(VX_Message(10, "q1"));
    EXPECT_FALSE(VX_Message(10, "q2"));
}

TEST(VxShowError, ErrorDialogWithoutBeep) {
    ReportRecorder rec;
    EXPECT_TRUE(VX_ShowError("Chyba"));
    EXPECT_EQ(rec.events, std::vector<ReportEvent>{testsupport::ErrorDialog("Chyba")});
}

TEST(VxInternalError, WrapsTheTextInTheFixedFrameWithoutBeep) {
    ReportRecorder rec;
    EXPECT_TRUE(VX_InternalError(27, "x"));
    const std::string expected =
        "Došlo k vnitřní chybě programu číslo 27.  Chyba: \"x\" Prosím restartujte aplikaci a "
        "pokud problém nezmizí proveďte restart počítače. Pokud přesto problém nezmizí "
        "přeinstalujte aplikaci. V případě, že se problém stále vyskytuje, kontaktujte autora "
        "programu.";
    EXPECT_EQ(rec.events, std::vector<ReportEvent>{testsupport::ErrorDialog(expected)});
}

TEST(VxInternalError, NegativeNumbersKeepTheirSign) {
    EXPECT_TRUE(vx::InternalErrorText(-5, "").starts_with("Došlo k vnitřní chybě programu číslo -5.  "));
}

TEST(Presenter, ScopedPresenterRestoresThePreviousOne) {
    ReportRecorder outer;
    {
        // The inner recorder must hand reporting back when its block ends, otherwise "outer" would
        // never reach the outer one.
        ReportRecorder inner;
        VX_ShowError("inner");
        EXPECT_EQ(inner.Texts(), std::vector<std::string>{"inner"});
    }
    VX_ShowError("outer");
    EXPECT_EQ(outer.Texts(), std::vector<std::string>{"outer"});
}

}  // namespace
