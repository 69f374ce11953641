// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

// Test entry for the checks that need a real window system: one Xvfb server
// with openbox for the whole program. Without them every case skips.
#include <gtest/gtest.h>

#include <QApplication>
#include <QStandardPaths>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <thread>
#include <vector>

#include "tests/x11/x11_session.h"

// Starts a display server and window manager for the test run, runs the tests against them and
// stops both afterwards. main spawns Xvfb, reads its display number from a pipe, then starts
// openbox on that display and polls until it answers. x11test::available becomes true when the
// window manager is up, and Qt then uses xcb; otherwise the tests run on the offscreen platform.
// The environment variables have to be set before QApplication is constructed, because Qt picks
// its platform there.
extern char** environ;

namespace {

// Looks args[0] up in PATH and hands down the current environment, so DISPLAY must be set before
// openbox is spawned. Returns -1 when the start fails.
pid_t Spawn(std::vector<std::string> args) {
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
    return pid;
}

bool Alive(pid_t pid) { return waitpid(pid, nullptr, WNOHANG) == 0; }

void Stop(pid_t pid) {
    if (pid <= 0) return;
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
}

template <typename F>
bool WaitFor(F ready, pid_t pid) {
    // 100 tries 50 ms apart: about five seconds plus the time ready() itself takes, less if the
    // process exits first.
    for (int i = 0; i < 100; ++i) {
        if (ready()) return true;
        if (!Alive(pid)) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

bool Found(const char* tool) { return !QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty(); }

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    setenv("ALSOFT_DRIVERS", "null", 0);
    pid_t server = -1, wm = -1;
    if (Found("Xvfb") && Found("openbox") && Found("xprop") && Found("xdotool")) {
        // Xvfb picks a free display itself and writes its number to the pipe once it is ready.
        int fds[2];
        if (pipe(fds) == 0) {
            server = Spawn({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", "1024x768x24", "-nolisten",
                            "tcp"});
            // With the parent's write end closed, read() reports end of file if Xvfb dies before
            // it writes a number, and the loop ends.
            close(fds[1]);
            std::string number;
            pollfd ready{fds[0], POLLIN, 0};
            char c = 0;
            while (server > 0 && poll(&ready, 1, 5000) == 1 && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
            close(fds[0]);
            if (!number.empty()) {
                setenv("DISPLAY", (":" + number).c_str(), 1);
                wm = Spawn({"openbox", "--sm-disable"});
                if (wm < 0 || !WaitFor([] { return x11test::WindowManagerRunning(); }, wm)) {
                    Stop(wm);
                    wm = -1;
                }
            }
            if (wm < 0) {
                Stop(server);
                server = -1;
            }
        }
    }
    x11test::available = wm > 0;
    setenv("QT_QPA_PLATFORM", x11test::available ? "xcb" : "offscreen", 1);
    int result = 0;
    {
        // The inner scope destroys the application while its display still exists.
        QApplication app(argc, argv);
        result = RUN_ALL_TESTS();
    }
    Stop(wm);
    Stop(server);
    return result;
}
