// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

#include <gtest/gtest.h>

#include <csignal>
#include <stdexcept>

#include "platform/fault_guard.h"

namespace {

using platform::GuardResult;
using platform::RunGuarded;

// Each callable runs inside the guard, and the returned value tells how it ended. The last check
// on ran shows that the first callable was executed exactly once.
TEST(FaultGuard, TellsCompletionExceptionsAndFaultsApart) {
    int ran = 0;
    EXPECT_EQ(RunGuarded([&] { ++ran; }), GuardResult::Completed);
    EXPECT_EQ(RunGuarded([] { throw std::runtime_error("x"); }), GuardResult::Exception);
    // raise() delivers the signal to the calling thread before it returns, so the fault happens
    // while the guard is active.
    EXPECT_EQ(RunGuarded([] { std::raise(SIGSEGV); }), GuardResult::Fault);
    EXPECT_EQ(RunGuarded([] { std::raise(SIGFPE); }), GuardResult::Fault);
    EXPECT_EQ(ran, 1);
}

TEST(FaultGuard, AGuardCanRunAgainAfterAFaultAndRestoresTheHandlers) {
    // The handlers that were there before: the defaults, or a sanitizer's own.
    constexpr int kSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL};
    struct sigaction before[4] {};
    // With a null new action sigaction() changes nothing and only reports the current one.
    for (int i = 0; i < 4; ++i) sigaction(kSignals[i], nullptr, &before[i]);
    // Repeated because a signal left blocked after the first fault would stay pending, and the
    // next round would then report Completed.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(RunGuarded([] { std::raise(SIGBUS); }), GuardResult::Fault);
    for (int i = 0; i < 4; ++i) {
        struct sigaction now {};
        sigaction(kSignals[i], nullptr, &now);
        EXPECT_EQ(now.sa_handler, before[i].sa_handler) << "signal " << kSignals[i];
    }
}

TEST(FaultGuard, AFaultInANestedGuardIsCaughtByTheInnerOne) {
    GuardResult inner = GuardResult::Completed;
    // The inner Fault is an ordinary return value, so the outer callable runs to its end.
    EXPECT_EQ(RunGuarded([&] { inner = RunGuarded([] { std::raise(SIGSEGV); }); }), GuardResult::Completed);
    EXPECT_EQ(inner, GuardResult::Fault);
}

}  // namespace
