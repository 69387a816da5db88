// The serial page on a COM port of the Wine prefix that a pty runner (pty-run, hangup-run) mapped for
// the run and named in PTY_PORT: the page's component talks to the system's port, not the in-memory one.
#pragma once

#include "console_fixture.h"

#include <pty_support/pty_env.h>
#include <serial/comm.h>

#include <string>

class RealPortTest : public ConsoleTest {
protected:
    // Skipped, with `runner` named, when the run has no mapped port.
    void UseTheMappedPort(const char* runner) {
        port_ = pty_support::EnvironmentText(L"PTY_PORT");
        if (port_.empty()) GTEST_SKIP() << "needs " << runner;
        TComm& comm = *form().Comm1;
        comm.ClosePort();
        comm.SetCommsApi(TCommsApi::System());
        SerialRxHex.clear();
    }
    void TearDown() override {
        form().Comm1->ClosePort();
        ConsoleTest::TearDown();
    }

    std::wstring port_;
};
