// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The simulated bus for benchmarks: started paced at wire speed on a
// symlinked pseudo-terminal, stopped with the object.

#include "link/PortLine.h"
#include "session/DeviceLink.h"

#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <sys/resource.h>

namespace sorvane::bench
{

class BenchBus
{
public:
    // With `logFrames`, the simulator logs every frame it receives to logPath().
    explicit BenchBus(const QStringList& ids, bool logFrames = false)
    {
        QStringList arguments{"--ids", ids.join(QLatin1Char(',')), "--pace", "--link", path()};
        if (logFrames)
            arguments << "--log" << logPath();
        process_.start(QStringLiteral(SORVANE_BUSSIM), arguments);
        started_ = process_.waitForReadyRead(5000);
    }
    ~BenchBus()
    {
        process_.write("quit\n");
        process_.waitForFinished(3000);
    }
    bool started() const { return started_; }
    QString path() const { return dir_.filePath(QStringLiteral("bus")); }
    QString logPath() const { return dir_.filePath(QStringLiteral("bus.log")); }

    // The real link on this bus; commands go to the given group.
    std::unique_ptr<DeviceLink> connectLink(AppState& state, int group) const
    {
        auto link =
            std::make_unique<DeviceLink>(state, [] { return std::make_unique<PortLine>(); });
        link->setDevicePath(path());
        state.groups.current = group;
        return link;
    }

private:
    QTemporaryDir dir_;
    QProcess process_;
    bool started_ = false;
};

inline double CpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

} // namespace sorvane::bench
