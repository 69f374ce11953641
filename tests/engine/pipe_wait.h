// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// Runs code that must not block on a named pipe, and frees it if it does.

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <thread>

namespace enginetest {

// Runs f on a thread. Should it still hang on the pipe after a generous
// wait, the pipe is opened for writing so that f can end, and false returned.
template <class F>
bool FinishesWithin(F f, const std::filesystem::path& pipe) {
    using namespace std::chrono_literals;
    auto done = std::async(std::launch::async, f);
    if (done.wait_for(180s) == std::future_status::ready) return true;
    for (;;) {
        const int fd = ::open(pipe.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0) {
            ::close(fd);
            break;
        }
        std::this_thread::sleep_for(10ms);
    }
    done.wait();
    return false;
}

}  // namespace enginetest
