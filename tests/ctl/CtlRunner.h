// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Runs sorvane-ctl as its users do, and builds the program images the
// simulated devices start with.

#include "CtlProgram.h"
#include "TestClock.h"
#include "model/GroupParams.h"
#include "model/ProgramImage.h"
#include "programs/SetupFiles.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

namespace sorvane::ctltest
{

struct CtlRun {
    int exitCode = -1;
    bool finished = false;
    QByteArray out;
    QString err;
    QJsonObject json() const { return QJsonDocument::fromJson(out).object(); }
};

inline CtlRun RunCtl(const QStringList& arguments)
{
    QProcess process;
    process.start(QStringLiteral(SORVANE_CTL), arguments);
    // Generous: a tool that hangs never finishes, a busy machine still does.
    CtlRun run;
    run.finished = process.waitForFinished(15 * 60 * 1000);
    if (!run.finished) {
        process.kill();
        process.waitForFinished();
    }
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = process.readAllStandardOutput();
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

// The tool run inside the test, as its main() runs it, with the operations'
// fixed waits on a test clock: a recall's 16 s pass in a few real
// milliseconds while the simulated devices still answer in their time.
inline CtlRun RunCtlInProcess(const QStringList& arguments,
                              ctl::ProgressStyle style = ctl::ProgressStyle::Lines)
{
    constexpr int ClockMs = 25;
    QString out;
    QString err;
    QTextStream outStream(&out);
    QTextStream errStream(&err);
    std::FILE* progress = std::tmpfile();
    CtlRun run;
    run.exitCode = ctl::RunCtlProgram(arguments, {outStream, errStream, progress, style},
                                      std::make_unique<test::TestClock>(ClockMs));
    run.finished = true;
    outStream.flush();
    errStream.flush();
    run.out = out.toUtf8();
    // The progress lines and the failures go where stderr goes.
    QByteArray progressText;
    if (progress) {
        std::rewind(progress);
        char buffer[4096];
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, progress)) > 0;)
            progressText.append(buffer, qsizetype(n));
        std::fclose(progress);
    }
    run.err = QString::fromUtf8(progressText) + err;
    return run;
}

// What a progress bar drew, frame by frame: how much of it was filled and
// the count beside it ("3/6").
struct BarFrame {
    int filled = 0;
    int width = 0;
    QString count;
};

inline QList<BarFrame> BarFrames(const QString& text)
{
    static const QRegularExpression frame(QStringLiteral("\\[([# ]+)\\]( \\d+/\\d+)?"));
    QList<BarFrame> frames;
    for (auto it = frame.globalMatch(text); it.hasNext();) {
        const auto match = it.next();
        const QString bar = match.captured(1);
        frames.append({static_cast<int>(bar.count(QLatin1Char('#'))), static_cast<int>(bar.size()),
                       match.captured(2).trimmed()});
    }
    return frames;
}

// A program that differs from the defaults and from every other seed.
inline ProgramImage DistinctImage(const QByteArray& name, int seed)
{
    GroupParams params = DefaultGroupParams();
    params.delay[1] = static_cast<std::uint16_t>(100 + 37 * seed);
    params.levels[2].level = -10 - seed;
    params.peq[1][2] = {1000.0 + 10.0 * seed, -4.5, 7.0, 0};
    ProgramImage image = PackProgramImage(params);
    SetProgramName(image, name);
    return image;
}

inline bool WriteImage(const QString& path, const ProgramImage& image)
{
    return WriteSetupFile(path, image, nullptr);
}

} // namespace sorvane::ctltest
