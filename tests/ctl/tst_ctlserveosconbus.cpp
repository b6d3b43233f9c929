// SPDX-License-Identifier: GPL-3.0-or-later
// OSC show control on the simulated bus, driven by liblo's own oscsend and
// oscdump: sorvane-ctl serve --osc takes a level, a mute and a recall to the
// wire, and answers bad messages with an error while sending nothing.

#include "CtlBus.h"
#include "CtlOnBus.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>
#include <QUdpSocket>
#include <functional>

using namespace sorvane;
using namespace sorvane::ctltest;

namespace
{
// A serve that never answers fails the test instead of hanging it.
constexpr int GiveUpMs = 120 * 1000;
// Each tick of this interval does one of three things: it sends the current step, judges the
// newest reply to it, or, once every step is done, checks whether the run may stop.
constexpr int RetryMs = 200;

// Binds a probe socket to an OS-chosen port on localhost and returns that port, or 0 if binding
// fails. The probe closes on return, so the port is only likely to still be free when the serve
// run and oscdump bind it.
int FreeUdpPort()
{
    QUdpSocket probe;
    return probe.bind(QHostAddress::LocalHost, 0) ? probe.localPort() : 0;
}

// One message and the reply line it waits for; `then` runs on the reply.
struct Step {
    // With these defaults a step can be written in braces as just a message and a reply, adding
    // `repeat` or `then` only where a step needs them.
    Step(QStringList message_, QString reply_, bool repeat_ = false,
         std::function<void()> then_ = {})
        : message(std::move(message_)), reply(std::move(reply_)), repeat(repeat_),
          then(std::move(then_))
    {
    }
    QStringList message; // address, then oscsend's types and values
    QString reply;       // a piece of oscdump's line
    bool repeat = false; // sent again until that reply comes (Online while busy)
    // Runs once the step's reply has been judged, even when it did not match and a failure was
    // recorded.
    std::function<void()> then;
};

// Sends the steps one by one with oscsend, each once the previous one's
// reply shows in oscdump, then waits for `done` and stops the tool.
class OscScript : public QObject
{
public:
    // Starts oscdump listening on `dumpPort` at once, so replies can be caught before the first
    // step goes out. The first tick comes RetryMs later, and the give-up timer bounds the whole
    // script.
    OscScript(int oscPort, int dumpPort, QList<Step> steps, std::function<bool()> done)
        : oscPort_(oscPort), steps_(std::move(steps)), done_(std::move(done))
    {
        // With merged channels, anything oscdump writes to stderr also lands in `replies`. A
        // failed bind therefore shows up in the output printed on failure.
        dump_.setProcessChannelMode(QProcess::MergedChannels);
        dump_.start(QStringLiteral("oscdump"), {"-L", QString::number(dumpPort)});
        connect(&dump_, &QProcess::readyRead, this, [this] { read(); });
        tick_.setInterval(RetryMs);
        connect(&tick_, &QTimer::timeout, this, [this] { poll(); });
        tick_.start();
        giveUp_.setSingleShot(true);
        connect(&giveUp_, &QTimer::timeout, this, [this] { stop(); });
        giveUp_.start(GiveUpMs);
    }
    // Kills oscdump and waits for it, so the process does not outlive the test object.
    ~OscScript() override
    {
        dump_.kill();
        dump_.waitForFinished();
    }

    // Every line oscdump printed, trimmed, in arrival order; `poll` reads only the part added
    // since the current send.
    QStringList replies;
    // One entry per step whose newest reply lacked the expected piece, written as the message, an
    // arrow, then that reply.
    QStringList failures;

private:
    // Only whole lines are taken; a partial line stays buffered until its newline arrives.
    void read()
    {
        while (dump_.canReadLine())
            replies.append(QString::fromUtf8(dump_.readLine()).trimmed());
    }

    // Records the reply count before sending, so `poll` looks only at lines that arrived
    // afterwards. For example, with 5 lines already seen, `sentAt_` becomes 5 and `replies.mid(5)`
    // holds just the new ones. QProcess::execute blocks until oscsend exits.
    void send()
    {
        sentAt_ = replies.size();
        QProcess::execute(QStringLiteral("oscsend"),
                          QStringList{"127.0.0.1", QString::number(oscPort_)} +
                              steps_[next_].message);
    }

    // `sentAt_` of -1 means the current step has not gone out yet. Otherwise the tick waits for at
    // least one new line. A repeat step is resent on a mismatch; any other step records a failure
    // and moves on, so one bad reply does not stall the script.
    void poll()
    {
        if (next_ >= steps_.size()) {
            if (done_())
                stop();
            return;
        }
        if (sentAt_ < 0) {
            send();
            return;
        }
        const Step& step = steps_[next_];
        // Only the newest line is judged: if two lines came after the send, the first is ignored.
        const QStringList answers = replies.mid(sentAt_);
        if (answers.isEmpty())
            return;
        // `reply` is only a piece of the line, so "/sorvane/levels" matches any levels answer,
        // whatever values follow.
        if (!answers.last().contains(step.reply)) {
            if (step.repeat) {
                send();
                return;
            }
            failures.append(step.message.join(' ') + QStringLiteral(" -> ") + answers.last());
        }
        if (step.then)
            step.then();
        // Resetting `sentAt_` to -1 makes the next tick send the following step.
        ++next_;
        sentAt_ = -1;
    }

    // Reached either when `done_` holds after the last step or when the give-up timer fires. The
    // stop request is what lets the serve run return.
    void stop()
    {
        tick_.stop();
        giveUp_.stop();
        ctl::CtlBus::requestStop();
    }

    int oscPort_;
    QList<Step> steps_;
    std::function<bool()> done_;
    QProcess dump_;
    QTimer tick_;
    QTimer giveUp_;
    int next_ = 0;
    qsizetype sentAt_ = -1; // the replies seen when the step went out; -1 before
};
} // namespace

class TestCtlServeOscOnBus : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void messagesReachTheWireAndBadOnesSendNothing();
};

// Skips every test in this class when either liblo tool is missing from PATH.
void TestCtlServeOscOnBus::initTestCase()
{
    if (QStandardPaths::findExecutable(QStringLiteral("oscsend")).isEmpty() ||
        QStandardPaths::findExecutable(QStringLiteral("oscdump")).isEmpty())
        QSKIP("oscsend and oscdump (liblo-tools) are not installed");
}

void TestCtlServeOscOnBus::messagesReachTheWireAndBadOnesSendNothing()
{
    SimulatedRig rig;
    // Device 3 gets program 1 stored, so a recall of 1 is valid and program 2 is empty.
    QVERIFY(rig.start(QStringList{"--ids", "3"} + rig.program(3, 1, DistinctImage("Show", 1))));
    const int oscPort = FreeUdpPort();
    const int dumpPort = FreeUdpPort();
    // The two ports must differ: serve receives on `oscPort` while oscdump receives its replies on
    // `dumpPort`.
    QVERIFY(oscPort > 0 && dumpPort > 0 && oscPort != dumpPort);

    const QString group = QStringLiteral("/sorvane/group/1");
    const QString channel = group + QStringLiteral("/channel/2");
    // -1 marks "not yet recorded"; the step callbacks fill these in once their levels reply
    // arrives.
    qsizetype gainsBefore = -1;
    qsizetype gainsAfterBad = -1;
    qsizetype recallsAfterBad = -1;
    const auto gains = [&rig] { return rig.framesWith(Cmd::Gain).size(); };
    const auto recalls = [&rig] { return rig.framesWith(Cmd::RecallProgram).size(); };

    // The first step tells serve where to send replies. Online is resent until it answers done.
    // The first levels reply fixes the gain-frame baseline.
    QList<Step> steps{
        {{"/sorvane/replyto", "i", QString::number(dumpPort)}, "/sorvane/done"},
        {{group + "/online"}, "/sorvane/done", true},
        {{group + "/levels"}, "/sorvane/levels ifififi 1", false, [&] { gainsBefore = gains(); }},
    };
    // Malformed and out-of-range messages: each answered with why.
    const QList<std::pair<QStringList, QString>> bad{
        {{channel + "/level", "s", "loud"}, "Argument 1 is of the wrong kind"},
        {{channel + "/level", "f", "6.5"}, "Argument 1 is out of range"},
        {{channel + "/level", "f", "-60.1"}, "Argument 1 is out of range"},
        {{channel + "/mute", "i", "2"}, "Argument 1 is out of range"},
        {{channel + "/mute"}, "Wrong number of arguments: 1 expected"},
        {{group + "/channel/4/mute", "i", "1"}, "The channel is out of range"},
        {{"/sorvane/group/2/channel/1/level", "f", "0"}, "The group is not open"},
        {{"/sorvane/group/11/recall", "i", "1"}, "The group is out of range"},
        {{group + "/recall", "i", "17"}, "Argument 1 is out of range"},
        {{group + "/recall", "f", "1.5"}, "Argument 1 is out of range"},
        {{group + "/recall", "i", "2"}, "Program 2 is empty"},
        {{"/sorvane/volume", "f", "1"}, "Unknown address"},
    };
    // Each bad message expects an error reply quoting its own address and the reason. For example,
    // the volume message expects `/sorvane/error ss "/sorvane/volume" "Unknown address"`.
    for (const auto& [message, error] : bad)
        steps.append({message, QStringLiteral("/sorvane/error ss \"%1\" \"%2\"")
                                   .arg(message.first(), error)});
    // Taken after every bad message has been answered, this snapshot is compared with the baseline
    // to show they put no frames on the wire.
    steps.append({{group + "/levels"}, "/sorvane/levels", false, [&] {
                      gainsAfterBad = gains();
                      recallsAfterBad = recalls();
                  }});
    steps.append({{channel + "/level", "f", "-12.5"}, "/sorvane/done"});
    steps.append({{channel + "/mute", "i", "1"}, "/sorvane/done"});
    // This levels reply must already carry the -12.5 level and the mute set by the two steps
    // before it.
    steps.append({{group + "/levels"}, "/sorvane/levels ifififi 1 0.000000 0 -12.500000 1"});
    steps.append({{group + "/recall", "i", "1"}, "/sorvane/done"});

    // Stops only once Gain and RecallProgram frames have grown past the snapshot, i.e. the good
    // level, mute and recall reached the rig.
    OscScript script(oscPort, dumpPort, steps,
                     [&] { return gains() > gainsAfterBad && recalls() > recallsAfterBad; });
    // Runs in-process, so the script's timers and oscdump's output are handled while serve runs,
    // until `stop` requests the end.
    const CtlRun run = RunCtlInProcess({"serve", "--port", rig.link, "--group", "1-32",
                                        "--http-port", "0", "--listen", "127.0.0.1", "--osc",
                                        QString::number(oscPort), "--allow-changes"});
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    QVERIFY2(QString::fromUtf8(run.out).contains(QStringLiteral("OSC on UDP port %1").arg(oscPort)),
             run.out.constData());
    QVERIFY2(script.failures.isEmpty(), qPrintable(script.failures.join('\n')));
    // A value of -1 here means the script never reached the snapshot step; the reply log is
    // printed to show where it stalled.
    QVERIFY2(gainsAfterBad >= 0, qPrintable(script.replies.join('\n')));

    // The bad messages sent nothing; the level, the mute and the recall did.
    QCOMPARE(gainsAfterBad, gainsBefore);
    // Zero is expected because the only valid recall is the last step, after the snapshot.
    QCOMPARE(recallsAfterBad, 0);
    QVERIFY(gains() > gainsAfterBad);
    QVERIFY(recalls() > 0);
    // Each recall frame must target device 3 with program 1 as its first data byte.
    for (const auto& frame : rig.framesWith(Cmd::RecallProgram))
        QVERIFY(frame.device == 3 && !frame.data.isEmpty() && frame.data[0] == 1);
}

QTEST_MAIN(TestCtlServeOscOnBus)
#include "tst_ctlserveosconbus.moc"
