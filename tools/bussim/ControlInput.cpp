// SPDX-License-Identifier: GPL-3.0-or-later
#include "ControlInput.h"

#include <QSocketNotifier>
#include <QStringList>
#include <cerrno>
#include <cmath>
#include <unistd.h>

namespace sorvane::bussim
{

namespace
{
// Guards against a writer that never sends a newline.
constexpr qsizetype kMaxLineLength = 4096;

// Carries only the message; every other field keeps the value ControlCommand is constructed with.
ControlCommand Invalid(const QString& message)
{
    ControlCommand command;
    command.error = message;
    return command;
}

// Words are split on spaces. The verb and the word count must both match, so a line like "quit
// now" or "drop" alone falls through to "unknown command".
ControlCommand ParseWords(const QString& line)
{
    const QStringList words = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (words.isEmpty())
        return Invalid(QStringLiteral("empty command"));
    const QString& verb = words.constFirst();
    ControlCommand command;
    bool ok = true;
    if (verb == QLatin1String("quit") && words.size() == 1) {
        command.kind = ControlCommand::Kind::Quit;
    } else if (verb == QLatin1String("hangup") && words.size() <= 2) {
        command.kind = ControlCommand::Kind::Hangup;
        if (words.size() == 2) {
            const int ms = words[1].toInt(&ok);
            // The upper limit of 600000 ms is ten minutes.
            if (!ok || ms < 0 || ms > 600000)
                return Invalid(QStringLiteral("hangup takes a time of 0..600000 ms"));
            command.hangupMs = ms;
        }
    } else if (verb == QLatin1String("silence") && words.size() == 3) {
        command.kind = ControlCommand::Kind::Silence;
        const int id = words[1].toInt(&ok);
        // ID 0 is refused, as is anything above one byte.
        if (!ok || id < 1 || id > 255)
            return Invalid(QStringLiteral("silence takes a device ID of 1..255"));
        command.deviceId = static_cast<std::uint8_t>(id);
        if (words[2] == QLatin1String("on"))
            command.silenced = true;
        else if (words[2] != QLatin1String("off"))
            return Invalid(QStringLiteral("silence ID takes on or off"));
    } else if (verb == QLatin1String("drop") && words.size() == 2) {
        command.kind = ControlCommand::Kind::Drop;
        command.dropRate = words[1].toDouble(&ok);
        if (!ok || !std::isfinite(command.dropRate) || command.dropRate < 0 || command.dropRate > 1)
            return Invalid(QStringLiteral("drop takes a rate of 0..1"));
    } else {
        return Invalid(QStringLiteral("unknown command '%1'").arg(line));
    }
    return command;
}
} // namespace

ControlCommand ParseControlLine(const QString& line)
{
    // simplified collapses tabs and runs of whitespace into single spaces, so "hangup\t50" splits
    // into two words. The same normalised form becomes the text echoed back after OK.
    ControlCommand command = ParseWords(line.simplified());
    command.text = line.simplified();
    return command;
}

ControlInput::ControlInput(int fd, QObject* parent) : QObject(parent), fd_(fd)
{
    notifier_ = new QSocketNotifier(fd_, QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &ControlInput::readAvailable);
}

void ControlInput::readAvailable()
{
    char chunk[1024];
    const ssize_t count = ::read(fd_, chunk, sizeof chunk);
    // An interrupted read, or nothing to read yet, just waits for the next notification.
    if (count < 0 && (errno == EINTR || errno == EAGAIN))
        return;
    if (count <= 0) {
        // End of input (or an unreadable one): stop watching, keep serving the line.
        notifier_->setEnabled(false);
        return;
    }
    // Bytes pile up in partialLine_ until a newline ends a command. Every complete line is taken
    // off the front, and the unfinished tail stays for the next read.
    partialLine_.append(chunk, static_cast<qsizetype>(count));
    qsizetype newline;
    while ((newline = partialLine_.indexOf('\n')) >= 0) {
        const QString line = QString::fromUtf8(partialLine_.left(newline));
        partialLine_.remove(0, newline + 1);
        // Blank lines are skipped without any reply.
        if (!line.trimmed().isEmpty())
            emit commandReceived(ParseControlLine(line));
    }
    // A tail longer than 4096 bytes with no newline is thrown away, and a single error is reported
    // in its place.
    if (partialLine_.size() > kMaxLineLength) {
        partialLine_.clear();
        emit commandReceived(Invalid(QStringLiteral("command line too long")));
    }
}

} // namespace sorvane::bussim
