// SPDX-License-Identifier: GPL-3.0-or-later
// The web remote's costs on the simulated bus, with the real main window and
// the single-device group window offscreen:
//  - the time from a page's change (its message taken in by the program) to
//    the frame's first byte handed to the wire, with the send pacing idle;
//  - the processor time of the program while the group polls its levels,
//    with four pages in a headless Chromium watching the meters, beside the
//    same polling with no page, as a share of one core.
//
//     sorvane-bench-remote [SECONDS]   measuring time per CPU figure (default 20)

#include "BenchWindow.h"
#include "CdpBrowser.h"
#include "groups/GroupWindow.h"
#include "link/CommandPacket.h"
#include "link/WaitPumping.h"
#include "remote/RemoteHub.h"
#include "remote/RemoteServer.h"
#include "shell/MainWindow.h"
#include "shell/RemoteService.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <vector>

using namespace sorvane;

namespace
{
constexpr int DeviceId = 12;
constexpr int Samples = 40;
// Longer than the PEQ editor's paced repeats, so each change meets an idle pacer.
constexpr int SpacingMs = 1200;
constexpr int CommandByte = 6; // of a frame as written

// The time from each change to its PEQ frame leaving for the wire, in ms.
std::vector<double> ChangeToWire(MainWindow& window)
{
    RemoteHub& hub = window.remote().hub();
    const int client = hub.addClient(QStringLiteral("bench"));
    LinkTap& tap = window.state().link.tap;
    tap.setListening(true);
    std::vector<double> latencies;
    for (int sample = 0; sample < Samples; ++sample) {
        tap.take();
        const double gain = sample % 2 ? 3.0 : -3.0;
        const qint64 received = LinkTap::nowUs();
        hub.receive(client, QStringLiteral("{\"type\":\"set\",\"id\":%1,\"group\":%2,\"channel\":2,"
                                           "\"param\":\"peqGain\",\"band\":1,\"value\":%3}")
                                .arg(sample)
                                .arg(SingleDeviceGroup)
                                .arg(gain));
        QElapsedTimer waited;
        waited.start();
        std::optional<qint64> onWire;
        while (!onWire && waited.elapsed() < SpacingMs) {
            WaitPumping(1);
            for (const TappedBytes& entry : tap.take().entries) {
                if (entry.direction == TapDirection::Sent && entry.bytes.size() > CommandByte &&
                    std::uint8_t(entry.bytes[CommandByte]) == Cmd::PeqBand) {
                    onWire = entry.timeUs;
                    break;
                }
            }
        }
        if (onWire)
            latencies.push_back(double(*onWire - received) / 1000.0);
        WaitPumping(int(std::max<qint64>(0, SpacingMs - waited.elapsed())));
    }
    tap.setListening(false);
    hub.removeClient(client);
    return latencies;
}

double CorePercent(int seconds)
{
    QElapsedTimer clock;
    clock.start();
    const double before = bench::CpuSeconds();
    WaitPumping(seconds * 1000);
    return 100.0 * (bench::CpuSeconds() - before) / (double(clock.nsecsElapsed()) / 1e9);
}

// Four phones watching the group's meters; false when the browser is missing.
bool WatchWithPages(test::CdpBrowser& browser, const QString& url, int pages)
{
    for (int page = 0; page < pages; ++page) {
        const QString session = browser.openPage(url);
        if (session.isEmpty() ||
            !browser.waitFor(session,
                             QStringLiteral("!!document.querySelector('#group-select option[value=\"%1\"]')")
                                 .arg(SingleDeviceGroup)))
            return false;
        browser.eval(session, QStringLiteral("(() => { const el = document.getElementById('group-select'); "
                                             "el.value = '%1'; el.dispatchEvent(new Event('change')); "
                                             "return true; })()")
                                  .arg(SingleDeviceGroup));
        if (!browser.waitFor(session, QStringLiteral("Number(document.getElementById('meter-input')"
                                                     ".getAttribute('aria-valuenow')) >= 0")))
            return false;
    }
    return true;
}
} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int seconds = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 20;
    bench::BenchBus bus({QString::number(DeviceId)});
    if (!bus.started()) {
        std::fprintf(stderr, "the simulated bus did not start\n");
        return 1;
    }
    bench::BenchWindow bench;
    if (!bench.start(bus, DeviceId))
        return 1;
    MainWindow& window = *bench.window;
    GroupWindow* group = bench.group;

    RemoteService& remote = window.remote();
    remote.setAddress(QStringLiteral("127.0.0.1"));
    remote.setPort(0);
    remote.setAllowChanges(true);
    if (!remote.start()) {
        std::fprintf(stderr, "the remote did not start: %s\n", qPrintable(remote.lastError()));
        return 1;
    }

    std::vector<double> latencies = ChangeToWire(window);
    std::sort(latencies.begin(), latencies.end());
    if (latencies.empty()) {
        std::fprintf(stderr, "no change reached the wire\n");
        return 1;
    }
    const auto at = [&latencies](double share) {
        return latencies[std::min(latencies.size() - 1, std::size_t(share * double(latencies.size())))];
    };
    std::printf("Page change to wire: median %.2f ms, p95 %.2f ms, max %.2f ms (%zu of %d changes)\n",
                at(0.5), at(0.95), latencies.back(), latencies.size(), Samples);

    group->findChild<QAbstractButton*>(QStringLiteral("LEVEL_SWITCH"))->click();
    WaitPumping(7000); // the polling starts once the link has been quiet a while
    const double alone = CorePercent(seconds);

    test::CdpBrowser browser;
    QString why;
    const QString url = remote.urlWithCode().replace(QStringLiteral("http://0.0.0.0"),
                                                      QStringLiteral("http://127.0.0.1"));
    if (!browser.start(&why) || !WatchWithPages(browser, url, 4)) {
        std::fprintf(stderr, "the pages did not open: %s %s\n", qPrintable(why),
                     qPrintable(browser.lastError()));
        return 1;
    }
    WaitPumping(2000);
    const double watched = CorePercent(seconds);
    std::printf("Levels polling: %.2f %% of a core with no page, %.2f %% with 4 pages watching "
                "the meters (%+.2f points) over %d s each\n",
                alone, watched, watched - alone, seconds);
    return 0;
}
