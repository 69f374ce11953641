// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/fault_guard.h"

#include <csetjmp>
#include <csignal>

namespace platform {

namespace {

// Runs the given work with process-wide handlers for four crash signals and turns a signal or C++
// exception into a result value. The handler jumps back through a per-thread target, which
// RunGuarded saves and puts back so that guards can nest.
constexpr int kSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL};

thread_local sigjmp_buf* tlsJump = nullptr;

extern "C" void OnFault(int signal) {
    if (tlsJump) siglongjmp(*tlsJump, 1);
    // Not raised inside a guard: the default action follows when it recurs.
    std::signal(signal, SIG_DFL);
}

}  // namespace

GuardResult RunGuarded(const std::function<void()>& work) {
    struct sigaction action {};
    action.sa_handler = OnFault;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_NODEFER;
    struct sigaction previous[std::size(kSignals)];
    for (std::size_t i = 0; i < std::size(kSignals); ++i) sigaction(kSignals[i], &action, &previous[i]);

    sigjmp_buf jump;
    sigjmp_buf* outer = tlsJump;
    GuardResult result = GuardResult::Completed;
    // Returns 0 when first set and 1 when OnFault jumps back, so a fault lands in the else branch
    // and skips the destructors of the work's frames.
    if (sigsetjmp(jump, 1) == 0) {
        tlsJump = &jump;
        try {
            work();
        } catch (...) {
            result = GuardResult::Exception;
        }
    } else {
        result = GuardResult::Fault;
    }
    tlsJump = outer;
    for (std::size_t i = 0; i < std::size(kSignals); ++i) sigaction(kSignals[i], &previous[i], nullptr);
    return result;
}

}  // namespace platform
