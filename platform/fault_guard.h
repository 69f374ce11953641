// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// Runs a piece of work and catches what would otherwise end the process: a
// C++ exception, or a crash signal (SIGSEGV, SIGBUS, SIGFPE, SIGILL) raised
// while the work runs. Meant for a call into a foreign library whose fault
// must end in a message rather than a crash; after a signal the state the
// work left behind is not to be trusted.

#include <functional>

namespace platform {

enum class GuardResult { Completed, Exception, Fault };

GuardResult RunGuarded(const std::function<void()>& work);

}  // namespace platform
