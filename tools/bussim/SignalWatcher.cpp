// SPDX-License-Identifier: GPL-3.0-or-later
#include "SignalWatcher.h"

#include <QSocketNotifier>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace sorvane::bussim
{

namespace
{
volatile std::sig_atomic_t g_writeEnd = -1;

extern "C" void OnTerminationSignal(int)
{
    const char byte = 1;
    if (g_writeEnd >= 0) {
        // Nothing useful can be done about a full pipe: one byte there is enough.
        [[maybe_unused]] const ssize_t ignored = ::write(g_writeEnd, &byte, 1);
    }
}
} // namespace

SignalWatcher::SignalWatcher(QObject* parent) : QObject(parent)
{
    if (::pipe2(pipe_, O_CLOEXEC | O_NONBLOCK) != 0) {
        pipe_[0] = pipe_[1] = -1;
        return;
    }
    g_writeEnd = pipe_[1];
    struct sigaction action {
    };
    action.sa_handler = OnTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGINT, &action, nullptr);
    ::sigaction(SIGTERM, &action, nullptr);
    // A reader of our stdout that went away must not kill the simulator mid-write.
    std::signal(SIGPIPE, SIG_IGN);

    auto* notifier = new QSocketNotifier(pipe_[0], QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, [this] {
        char drain[16];
        while (::read(pipe_[0], drain, sizeof drain) > 0) {
        }
        emit terminationRequested();
    });
}

SignalWatcher::~SignalWatcher()
{
    if (pipe_[0] < 0)
        return;
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGTERM, SIG_DFL);
    g_writeEnd = -1;
    ::close(pipe_[0]);
    ::close(pipe_[1]);
}

} // namespace sorvane::bussim
