// SPDX-License-Identifier: GPL-3.0-or-later
#include "remote/OscProtocol.h"

#include "editors/LevelEditor.h"
#include "model/GroupParams.h"
#include "programs/ProgramMemory.h"

#include <QCoreApplication>
#include <QStringList>
#include <cmath>
#include <lo/lo_lowlevel.h>
#include <memory>
#include <optional>

namespace sorvane
{

namespace
{
// Keeps every error text of the parser under the one "sorvane::OscProtocol" translation context.
QString Text(const char* text)
{
    return QCoreApplication::translate("sorvane::OscProtocol", text);
}

struct MessageFree {
    void operator()(lo_message message) const { lo_message_free(message); }
};
using MessageHandle = std::unique_ptr<std::remove_pointer_t<lo_message>, MessageFree>;

// The arguments of one message, read one by one; the first fault is the answer.
class Arguments
{
public:
    // Reads the type string, argument pointers and count once, so the message must outlive this
    // object; ParseOscMessage keeps its handle alive while the arguments are read.
    explicit Arguments(lo_message message)
        : types_(lo_message_get_types(message)), argv_(lo_message_get_argv(message)),
          count_(lo_message_get_argc(message))
    {
    }

    // Records a fault naming the expected count when it differs. The readers below index the
    // arguments unchecked, so callers call this first.
    bool countIs(int wanted)
    {
        if (count_ == wanted)
            return true;
        fault(Text("Wrong number of arguments: %1 expected").arg(wanted));
        return false;
    }

    // A number of any OSC numeric kind.
    std::optional<double> number(int index)
    {
        const lo_arg* arg = argv_[index];
        // 32- and 64-bit integers, floats and doubles are all widened to double. Strings, blobs,
        // True/False and other types are refused as the wrong kind, with the argument numbered
        // from 1.
        switch (types_[index]) {
        case LO_INT32:
            return double(arg->i);
        case LO_INT64:
            return double(arg->h);
        case LO_FLOAT:
            return double(arg->f);
        case LO_DOUBLE:
            return arg->d;
        default:
            fault(Text("Argument %1 is of the wrong kind").arg(index + 1));
            return std::nullopt;
        }
    }

    // Accepts only a finite whole number within [low, high]. So 2.0 sent as a float gives 2, while
    // 2.5, NaN or 70000 for a port are out of range.
    std::optional<int> whole(int index, int low, int high)
    {
        const std::optional<double> value = number(index);
        if (!value)
            return std::nullopt;
        if (!std::isfinite(*value) || *value != std::floor(*value) || *value < low ||
            *value > high) {
            outOfRange(index);
            return std::nullopt;
        }
        return int(*value);
    }

    // 1/0 or OSC's True/False.
    std::optional<bool> flag(int index)
    {
        // True and False carry only a type tag and no data, so they are tested before any number
        // is read. Otherwise 1 or 0 of any numeric kind, such as 1.0 as a float, is accepted.
        if (types_[index] == LO_TRUE)
            return true;
        if (types_[index] == LO_FALSE)
            return false;
        const std::optional<int> value = whole(index, 0, 1);
        if (!value)
            return std::nullopt;
        return *value == 1;
    }

    void outOfRange(int index) { fault(Text("Argument %1 is out of range").arg(index + 1)); }
    // Keeps only the first fault, so the answer names the earliest problem even when later checks
    // also fail.
    void fault(const QString& text)
    {
        if (error.isEmpty())
            error = text;
    }

    QString error;

private:
    const char* types_;
    lo_arg** argv_;
    int count_;
};

// "1".."10" and the like: plain digits within [low, high].
std::optional<int> PathNumber(const QString& part, int low, int high)
{
    // Empty parts, as from a doubled or trailing slash, and parts over three digits are refused
    // before any conversion.
    if (part.isEmpty() || part.size() > 3)
        return std::nullopt;
    // isDigit also accepts the digits of other scripts. The second test leaves only '0'..'9', the
    // only digits at or below '9'.
    for (const QChar c : part)
        if (!c.isDigit() || c.unicode() > '9')
            return std::nullopt;
    const int value = part.toInt();
    if (value < low || value > high)
        return std::nullopt;
    return value;
}

// Builds a SetRequest for one channel. mute takes one flag, unmute takes none and sets the flag
// false, and level takes one number in dB.
std::optional<OscRequest> ChannelRequest(Arguments& args, int group, const QStringList& parts)
{
    // parts: "channel", c, verb
    const std::optional<int> channel = PathNumber(parts[0 + 1], 1, RemoteChannelCount);
    if (!channel) {
        args.fault(Text("The channel is out of range"));
        return std::nullopt;
    }
    SetRequest set;
    set.group = group;
    set.channel = *channel;
    const QString& verb = parts[2];
    if (verb == QLatin1String("mute") || verb == QLatin1String("unmute")) {
        set.param = RemoteParam::Mute;
        if (verb == QLatin1String("unmute")) {
            if (!args.countIs(0))
                return std::nullopt;
            set.flag = false;
            return set;
        }
        if (!args.countIs(1))
            return std::nullopt;
        const std::optional<bool> flag = args.flag(0);
        if (!flag)
            return std::nullopt;
        set.flag = *flag;
        return set;
    }
    if (verb == QLatin1String("level")) {
        set.param = RemoteParam::Level;
        if (!args.countIs(1))
            return std::nullopt;
        const std::optional<double> dB = args.number(0);
        if (!dB)
            return std::nullopt;
        // Tenths, rounded as the level box rounds what is typed.
        const double tenths = std::floor(*dB * 10.0 + 0.5);
        // With -3.25 dB, tenths is floor(-32.5 + 0.5) = -32, kept as step -32 and number -3.2. The
        // test is negated so that NaN, which fails every comparison, is refused as out of range
        // too.
        if (!(tenths >= LevelEditor::MinimumTenths && tenths <= LevelEditor::MaximumTenths)) {
            args.outOfRange(0);
            return std::nullopt;
        }
        set.step = int(tenths);
        set.number = set.step / 10.0;
        return set;
    }
    args.fault(Text("Unknown address"));
    return std::nullopt;
}

// parts can be "replyto" alone, or "group", n, then a verb, or "group", n, "channel", c, verb. Any
// other shape is an unknown address.
std::optional<OscRequest> ReadRequest(Arguments& args, const QStringList& parts)
{
    // parts after "/sorvane/"
    if (parts.size() == 1 && parts[0] == QLatin1String("replyto")) {
        if (!args.countIs(1))
            return std::nullopt;
        // 0 is accepted; it undoes an earlier named port, so answers go back to each message's own
        // source port.
        const std::optional<int> port = args.whole(0, 0, 65535);
        if (!port)
            return std::nullopt;
        return OscReplyToRequest{*port};
    }
    if (parts.size() < 3 || parts[0] != QLatin1String("group")) {
        args.fault(Text("Unknown address"));
        return std::nullopt;
    }
    const std::optional<int> group = PathNumber(parts[1], 1, GroupCount);
    if (!group) {
        args.fault(Text("The group is out of range"));
        return std::nullopt;
    }
    const QString& verb = parts[2];
    // Only a five-part address can be a channel request. mid(2) drops "group" and n, leaving the
    // three parts ChannelRequest expects.
    if (parts.size() == 5 && verb == QLatin1String("channel"))
        return ChannelRequest(args, *group, parts.mid(2));
    if (parts.size() != 3) {
        args.fault(Text("Unknown address"));
        return std::nullopt;
    }
    if (verb == QLatin1String("recall")) {
        if (!args.countIs(1))
            return std::nullopt;
        const std::optional<int> slot = args.whole(0, 1, ProgramSlotCount);
        if (!slot)
            return std::nullopt;
        return RecallRequest{*group, *slot};
    }
    if (verb == QLatin1String("online") || verb == QLatin1String("offline")) {
        if (!args.countIs(0))
            return std::nullopt;
        return OscOnlineRequest{*group, verb == QLatin1String("online")};
    }
    if (verb == QLatin1String("levels")) {
        if (!args.countIs(0))
            return std::nullopt;
        return OscLevelsRequest{*group};
    }
    args.fault(Text("Unknown address"));
    return std::nullopt;
}
} // namespace

OscMessage ParseOscMessage(const QByteArray& datagram)
{
    OscMessage message;
    // Checked before liblo sees the bytes. The server reads at most one byte over the limit, so a
    // longer datagram arrives cut to 1025 bytes and is refused here.
    if (datagram.size() > OscMessageLimit) {
        message.error = Text("The message is too long");
        return message;
    }
    // liblo reads a copy: it may not be handed const bytes.
    QByteArray bytes = datagram;
    int result = 0;
    const MessageHandle parsed(
        lo_message_deserialise(bytes.data(), std::size_t(bytes.size()), &result));
    // Either no message or a nonzero result code counts as not OSC.
    if (!parsed || result != 0) {
        message.error = Text("Not an OSC message");
        return message;
    }
    // The address is the first, NUL-terminated string; liblo checked it.
    message.address = QString::fromLatin1(
        bytes.constData(), qsizetype(qstrnlen(bytes.constData(), std::size_t(bytes.size()))));
    // message.address is already set, so every error answer from here on can echo the address it
    // refers to.
    const QString prefix = QStringLiteral("/sorvane/");
    Arguments args(parsed.get());
    if (!message.address.startsWith(prefix)) {
        message.error = Text("Unknown address");
        return message;
    }
    // "/sorvane/group/3/recall" splits into "group", "3" and "recall".
    const QStringList parts = message.address.mid(prefix.size()).split(QLatin1Char('/'));
    const std::optional<OscRequest> request = ReadRequest(args, parts);
    if (!request) {
        // Falls back to a general text when a check refused the request without naming a fault.
        message.error = args.error.isEmpty() ? Text("Malformed message") : args.error;
        return message;
    }
    message.request = *request;
    return message;
}

int OscRequestGroup(const OscRequest& request)
{
    // OscReplyToRequest is the only alternative without a group. Every other alternative needs a
    // group member for this to compile.
    return std::visit(
        [](const auto& r) {
            if constexpr (std::is_same_v<std::decay_t<decltype(r)>, OscReplyToRequest>)
                return 0;
            else
                return r.group;
        },
        request);
}

QByteArray OscStringsPacket(const char* address, const QStringList& arguments)
{
    const MessageHandle message(lo_message_new());
    for (const QString& argument : arguments)
        lo_message_add_string(message.get(), argument.toUtf8().constData());
    // lo_message_length gives the exact serialised size for this address, so the buffer is
    // allocated once and then filled in place.
    std::size_t size = lo_message_length(message.get(), address);
    QByteArray bytes(qsizetype(size), '\0');
    lo_message_serialise(message.get(), address, bytes.data(), &size);
    return bytes;
}

} // namespace sorvane
