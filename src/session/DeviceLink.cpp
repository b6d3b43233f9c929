#include "session/DeviceLink.h"

#include "link/WaitPumping.h"
#include "session/Addressing.h"

#include <QTranslator>

namespace sorvane
{

namespace
{
constexpr int LastParameterCommand = 195;
constexpr int FirstUngatedCommand = 202; // memory, poll, connect, search, ID
constexpr int IdleWaitThreshold = 50;
constexpr int ParseChunk = 500;
constexpr const char* StatusContext = "StatusText";

const char* const ReceivingText = QT_TRANSLATE_NOOP("StatusText", "          Receive...");
const char* const FinishText = QT_TRANSLATE_NOOP("StatusText", "  %1:Finish...");
const char* const WaitText = QT_TRANSLATE_NOOP("StatusText", "  %1:Please Wait...");
} // namespace

DeviceLink::DeviceLink(AppState& state, SerialLineFactory factory, LinkTiming timing,
                       QObject* parent)
    : QObject(parent), state_(state), link_(state.link, std::move(factory), timing)
{
    connect(&link_, &Link::received, this, &DeviceLink::parseReceived);
    connect(&link_, &Link::lineProblem, this, &DeviceLink::lineProblem);
    statusTimer_.setInterval(50);
    connect(&statusTimer_, &QTimer::timeout, this, &DeviceLink::updateStatusLine);
    statusTimer_.start();
}

DeviceLink::~DeviceLink() = default;

void DeviceLink::SendCommand()
{
    send(activeGroupTag ? activeGroupTag() : std::nullopt);
}

void DeviceLink::SendCommandToGroup(int group)
{
    send(group);
}

void DeviceLink::send(std::optional<int> groupTag)
{
    auto& s = state_;
    s.replies.responderId = 0;
    AddressCurrentGroup(s, groupTag);

    const int command = s.packet.Command;
    if (command >= 1 && command <= LastParameterCommand)
        s.unsavedChanges = FlagOn;
    const bool enabled = s.link.linkConnected == 1 && s.transmitEnabled == FlagOn;
    if (!enabled && command < FirstUngatedCommand)
        return;

    // What goes out is what the caller set up, whatever runs during the waits.
    const CommandPacket packet = s.packet;
    const int group = s.groups.current;

    if (s.idleCounter > IdleWaitThreshold) {
        s.idleCounter = 0;
        WaitPumping(100); // a level poll may be on the wire
    }
    s.idleCounter = 0;
    emit levelDisplayCleared();
    if (s.link.framesPending > 0)
        WaitPumping(10);
    setStatus(statusText(ReceivingText));

    if (group == 0 || s.groups.slot(group).online != FlagOn)
        return;
    transmit(packet);
}

void DeviceLink::addressCurrentGroup()
{
    AddressCurrentGroup(state_, activeGroupTag ? activeGroupTag() : std::nullopt);
}

void DeviceLink::SendLevelRequest()
{
    auto& s = state_;
    const bool enabled = s.link.linkConnected == 1 && s.transmitEnabled == FlagOn;
    if (!enabled && s.packet.Command < FirstUngatedCommand)
        return;
    s.replies.entry(StatusSlot).count = 0;

    CommandPacket poll = s.packet;
    poll.Command = Cmd::LevelRequest;
    poll.Index = 0;
    poll.setData({Cmd::LevelRequest});
    if (s.link.framesPending > 0)
        WaitPumping(10);
    transmit(poll);
}

void DeviceLink::transmit(const CommandPacket& packet)
{
    const QByteArray bytes = BuildStandardPacket(packet);
    state_.link.framesPending.fetch_add(1);
    state_.replies.responderId = 0;
    link_.transmit(bytes);
}

void DeviceLink::setDevicePath(const QString& path)
{
    link_.setDevicePath(path);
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

QString DeviceLink::statusText(const char* source) const
{
    if (state_.language != 0 && chinese_) {
        const QString chinese = chinese_->translate(StatusContext, source);
        if (!chinese.isEmpty())
            return chinese;
    }
    return QString::fromUtf8(source);
}

void DeviceLink::updateStatusLine()
{
    const auto& replies = state_.replies;
    if (replies.responderId <= 0)
        return;
    const QString id = QString::number(replies.header[0]);
    if (state_.link.framesPending < 2)
        setStatus(statusText(FinishText).arg(id));
    else if (state_.packet.Index < 200)
        setStatus(statusText(WaitText).arg(id));
}

void DeviceLink::setStatus(const QString& text)
{
    if (text == state_.statusText)
        return;
    state_.statusText = text;
    emit statusTextChanged(text);
}

void DeviceLink::takeInReceived()
{
    link_.readLineNow();
    parseReceived();
}

void DeviceLink::parseReceived()
{
    // Strictly in arrival order: the inbox hands each byte out once, and the
    // parser never runs events, so it is never re-entered.
    const QByteArray bytes = link_.takeReceived();
    for (qsizetype at = 0; at < bytes.size(); at += ParseChunk)
        state_.replies.feed(
            QByteArrayView(bytes).sliced(at, std::min<qsizetype>(ParseChunk, bytes.size() - at)));
}

} // namespace sorvane
