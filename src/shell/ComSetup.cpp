// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/ComSetup.h"

#include <QRegularExpression>

namespace sorvane
{

std::optional<int> ParsePortText(const QString& text)
{
    // The pattern takes optional spaces, an optional "COM" in any case with optional spaces after
    // it, one to three digits, and then either the end or whitespace followed by any text. That
    // tail is what lets a list entry such as "COM3   /dev/ttyS2" parse as 3. "COM1234" fails,
    // because four digits leave no room for the end or for whitespace after three of them.
    static const QRegularExpression port(
        QStringLiteral("^\\s*(?:COM\\s*)?(\\d{1,3})(?:\\s+\\S.*)?$"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = port.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    const int number = match.captured(1).toInt();
    // The pattern allows up to 999, so this range check does the real limiting. For example,
    // "COM300" matches the pattern but returns nothing, and so does "0".
    if (number < 1 || number > 255)
        return std::nullopt;
    return number;
}

ComSetup::ComSetup(int& portNumber, PortCatalog& catalog, QSettings& settings,
                   std::function<void(int)> apply)
    : portNumber_(portNumber), catalog_(catalog), settings_(settings), apply_(std::move(apply))
{
}

QList<ComSetup::Entry> ComSetup::refresh()
{
    // A current number of 0 is replaced by port 1 before the list is built, so a later save stores
    // 1.
    if (portNumber_ == 0)
        portNumber_ = 1;
    entries_.clear();
    for (int number : catalog_.availablePorts()) {
        QString text = PortName(number);
        const QString path = catalog_.devicePath(number);
#ifdef Q_OS_WIN
        // On Windows this condition governs the append below. Elsewhere the append runs for every
        // entry, so every listed port carries its path.
        if (LooksLikeNetworkAddress(path)) // a COM name alone would not tell it
#endif
            text += QStringLiteral("   ") + path;
        entries_.append({number, text});
    }
    return entries_;
}

void ComSetup::choose(int number)
{
    // A number that is no longer available falls back to port 1. Either way apply_ runs, so the
    // link always follows the new choice.
    portNumber_ = catalog_.isAvailable(number) ? number : 1;
    apply_(portNumber_);
}

ComSetup::Taken ComSetup::takeShown(const QString& text)
{
    const std::optional<int> number = ParsePortText(text);
    if (!number)
        return Taken::NotAPort;
    // The current port is accepted even if it has left the catalog, and apply_ is not called again
    // for it.
    if (*number == portNumber_)
        return Taken::Port;
    if (!catalog_.isAvailable(*number))
        return Taken::NotAvailable;
    portNumber_ = *number;
    apply_(portNumber_);
    return Taken::Port;
}

bool ComSetup::chooseNetwork(const NetworkAddress& address)
{
    const int number = catalog_.networkPort(address);
    // Zero means the catalog had no number left. In that case the current port and the link stay
    // untouched.
    if (number == 0)
        return false;
    portNumber_ = number;
    apply_(portNumber_);
    return true;
}

void ComSetup::save()
{
    SavePortNumber(settings_, portNumber_);
}

} // namespace sorvane
