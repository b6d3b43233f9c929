// SPDX-License-Identifier: GPL-3.0-or-later
#include "session/DeviceLink.h"

#include "link/WaitPumping.h"
#include "session/ReplyWatch.h"

#include <QElapsedTimer>
#include <QTranslator>
#include <algorithm>

namespace sorvane
{

namespace
{
// Commands 1 through this code count as parameter edits: sending one sets the unsaved-changes
// flag, even when the sender then drops it.
constexpr int LastParameterCommand = 195;
// A command below this code is dropped unless the link is connected and transmission is enabled;
// from this code up it skips that gate, and the connected flag still goes to the link with the
// frame.
constexpr int FirstUngatedCommand = 202; // memory, poll, connect, search, ID
// Once the idle counter has passed this value, the sender waits 100 ms with events running before
// it sends.
constexpr int IdleWaitThreshold = 50;
// Received bytes reach the parser in slices of at most this size; 1200 bytes are fed as 500, 500
// and 200.
constexpr int ParseChunk = 500;
// Added to the built packet's length to give wireBytes; a 10-byte packet counts as 16.
constexpr int FrameEnvelope = 6;
constexpr qint64 LongestFrameWaitMs = 5000;
// The context must match the one given to QT_TRANSLATE_NOOP below, or statusText finds no Chinese
// entry.
constexpr const char* StatusContext = "StatusText";

// The leading spaces are part of the shown text and of the lookup key.
const char* const ReceivingText = QT_TRANSLATE_NOOP("StatusText", "          Receive...");
const char* const FinishText = QT_TRANSLATE_NOOP("StatusText", "  %1:Finish...");
// %1 becomes the last responder's number in updateStatusLine.
const char* const WaitText = QT_TRANSLATE_NOOP("StatusText", "  %1:Please Wait...");
} // namespace

// The parser calls offer for each reply as it is parsed, so watches hear replies during
// parseReceived.
DeviceLink::DeviceLink(AppState& state, SerialLineFactory factory, LinkTiming timing,
                       QObject* parent)
    : QObject(parent), state_(state), link_(state.link, std::move(factory), timing),
      parser_([this](const Reply& reply) { offer(reply); })
{
    connect(&link_, &Link::received, this, &DeviceLink::parseReceived);
    connect(&link_, &Link::lineProblem, this, &DeviceLink::lineProblem);
    // The timer is started only by offer, on a reply header from a responder above 0.
    statusTimer_.setInterval(50);
    connect(&statusTimer_, &QTimer::timeout, this, &DeviceLink::updateStatusLine);
}

DeviceLink::~DeviceLink() = default;

SentFrame DeviceLink::SendCommand(const CommandPacket& command, int group, Reach reach)
{
    auto& s = state_;
    auto& mode = s.mode;
    if (mode.muted() || mode.portHeld() || group < 1 || group > SingleDeviceGroup)
        return {};
    // Cleared first so that a reply to an earlier frame no longer drives the status line.
    lastResponder_ = 0;
    const GroupSlot& slot = s.groups.slot(group);
    if (slot.windowOnline == FlagOn)
        mode.goOnline();

    const int code = command.Command;
    // Because this comes before the transmission gate, an edit to a disabled link still marks
    // unsaved changes; code 50 with transmission off sets the flag and then returns an empty
    // SentFrame.
    if (code >= 1 && code <= LastParameterCommand)
        s.unsavedChanges = FlagOn;
    const bool enabled = mode.connected() && mode.transmitEnabled();
    if (!enabled && code < FirstUngatedCommand)
        return {};

    if (s.idleCounter > IdleWaitThreshold) {
        s.idleCounter = 0;
        WaitPumping(100); // a level poll may be on the wire
    }
    // Reset whether or not the 100 ms wait ran.
    s.idleCounter = 0;
    emit levelDisplayCleared();
    if (s.link.framesPending > 0)
        WaitPumping(10);
    setStatus(statusText(ReceivingText));

    // The waits above run events: a mute or a hold may have begun meanwhile.
    const bool groupOnline = slot.online == FlagOn || reach == Reach::AnyGroup;
    // With Reach::AnyGroup the slot's online flag is ignored; mute and hold are checked again all
    // the same.
    if (!groupOnline || mode.muted() || mode.portHeld())
        return {};
    return transmit(command);
}

SentFrame DeviceLink::SendLevelRequest(const CommandPacket& addressed)
{
    if (state_.mode.muted() || state_.mode.portHeld())
        return {};
    // The copy keeps the caller's address; only the command, an index of 0 and a single data byte
    // equal to the command code are set.
    CommandPacket poll = addressed;
    poll.Command = Cmd::LevelRequest;
    poll.Index = 0;
    poll.setData({Cmd::LevelRequest});
    if (state_.link.framesPending > 0)
        WaitPumping(10);
    return transmit(poll);
}

SentFrame DeviceLink::transmit(CommandPacket command)
{
    // A command without a Type takes the previous frame's; before any frame that is 0.
    if (!command.Type)
        command.Type = lastType_;
    lastType_ = *command.Type;
    lastIndex_ = command.Index;
    const QByteArray bytes = BuildStandardPacket(command);
    // Counted before the link gets the frame, so waitForFrames already sees it as pending.
    state_.link.framesPending.fetch_add(1);
    lastResponder_ = 0;
    SentFrame sent;
    sent.handedOver = LinkClock::now();
    sent.wireBytes = static_cast<int>(bytes.size()) + FrameEnvelope;
    sent.number = link_.transmit(bytes, state_.mode.connected());
    return sent;
}

void DeviceLink::setDevicePath(const QString& path, const QString& portName)
{
    link_.setDevicePath(path, portName);
}
bool DeviceLink::openPort(QString* error)
{
    return link_.open(error);
}
void DeviceLink::closePort()
{
    link_.close();
}
bool DeviceLink::isPortOpen() const
{
    return link_.isOpen();
}

bool DeviceLink::reopenPort(int ms, QString* error)
{
    link_.close();
    WaitPumping(ms);
    return link_.open(error);
}

// held_ records whether the link was connected when the scope began; if not, neither constructor
// nor destructor touches the port.
DeviceLink::PortClosedScope::PortClosedScope(DeviceLink& link)
    : link_(link), held_(link.state_.mode.connected())
{
    if (!held_)
        return;
    // Steps of 1 ms until no frame is pending, for at most LongestFrameWaitMs, before the port
    // closes.
    link_.waitForFrames(1);
    link_.closePort();
    ++link_.state_.mode.portHolds_;
}

DeviceLink::PortClosedScope::~PortClosedScope()
{
    if (!held_)
        return;
    // The count lets scopes nest: with two scopes it goes 1, 2, then 1 with no reopen, and only
    // the last scope to end opens the port.
    if (--link_.state_.mode.portHolds_ == 0)
        link_.openPort();
}

QString DeviceLink::statusText(const char* source) const
{
    // With the flag at 0, no translator, or no entry, the English source text is returned.
    if (state_.language != 0 && chinese_) {
        const QString chinese = chinese_->translate(StatusContext, source);
        if (!chinese.isEmpty())
            return chinese;
    }
    return QString::fromUtf8(source);
}

void DeviceLink::updateStatusLine()
{
    // The text follows a reply and the frames still pending after it: with
    // none left, or no reply since the last frame, it stays as it is until
    // the next reply, so the ticks rest until then.
    if (lastResponder_ <= 0 || state_.link.framesPending <= 0)
        statusTimer_.stop();
    if (lastResponder_ <= 0)
        return;
    const QString id = QString::number(lastResponder_);
    // Fewer than 2 frames pending gives "Finish..."; otherwise "Please Wait..." only while the
    // last frame's Index is below 200; with 3 pending and Index 210 the text stays as it is.
    if (state_.link.framesPending < 2)
        setStatus(statusText(FinishText).arg(id));
    else if (lastIndex_ < 200)
        setStatus(statusText(WaitText).arg(id));
}

void DeviceLink::setStatus(const QString& text)
{
    // An unchanged text emits nothing, so the 50 ms ticks do not repeat the signal.
    if (text == state_.statusText)
        return;
    state_.statusText = text;
    emit statusTextChanged(text);
}

void DeviceLink::takeInReceived()
{
    // Pulls bytes still in the line into the inbox before parsing, so they are not left for a
    // later delivery.
    link_.readLineNow();
    parseReceived();
}

std::optional<LinkClock::time_point> DeviceLink::departureOf(FrameNumber frame) const
{
    return state_.link.departures.of(frame);
}

void DeviceLink::waitForFrames(int stepMs, int threshold)
{
    QElapsedTimer clock;
    clock.start();
    while (state_.link.framesPending.load() > threshold && clock.elapsed() < LongestFrameWaitMs)
        WaitPumping(stepMs);
    // Runs even when the 5 s limit ended the wait.
    takeInReceived();
}

void DeviceLink::addWatch(ReplyWatch* watch)
{
    watches_.push_back(watch);
}

void DeviceLink::removeWatch(ReplyWatch* watch)
{
    // std::erase removes every entry for the watch, also a duplicate added twice.
    std::erase(watches_, watch);
}

void DeviceLink::offer(const Reply& reply)
{
    // Only a reply with count 0 sets the responder.
    if (reply.count == 0) {
        lastResponder_ = reply.responder();
        // The text follows at once; the ticks go on only while frames are
        // still pending.
        if (lastResponder_ > 0 && !statusTimer_.isActive()) {
            statusTimer_.start();
            updateStatusLine();
        }
    }
    // A watch told of its reply may end other watches: each is asked only
    // while it is still there.
    const std::vector<ReplyWatch*> watches = watches_;
    for (ReplyWatch* watch : watches) {
        if (std::find(watches_.begin(), watches_.end(), watch) != watches_.end())
            watch->offer(reply);
    }
}

void DeviceLink::parseReceived()
{
    // Strictly in arrival order: the inbox hands each byte out once, and the
    // parser never runs events, so it is never re-entered.
    const ReceiveInbox::Taken taken = link_.takeReceived();
    // A reopened line drops the parser's partial frame, so old bytes are not joined to new ones.
    if (taken.lineReopened)
        parser_.reset();
    const QByteArray& bytes = taken.bytes;
    for (qsizetype at = 0; at < bytes.size(); at += ParseChunk)
        parser_.feed(
            QByteArrayView(bytes).sliced(at, std::min<qsizetype>(ParseChunk, bytes.size() - at)));
}

} // namespace sorvane
