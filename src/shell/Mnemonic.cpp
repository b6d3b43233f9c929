// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/Mnemonic.h"

namespace sorvane
{

QString WithMnemonic(const QString& text, QChar letter)
{
    QString escaped = text;
    escaped.replace(QLatin1Char('&'), QStringLiteral("&&"));
    const qsizetype at = escaped.indexOf(letter, 0, Qt::CaseInsensitive);
    if (at >= 0)
        return escaped.insert(at, QLatin1Char('&'));

    // The marked letter goes before the dots and spaces an item ends with.
    qsizetype end = escaped.size();
    while (end > 0 && (escaped[end - 1] == QLatin1Char('.') || escaped[end - 1].isSpace()))
        --end;
    return escaped.insert(end, QStringLiteral("(&%1)").arg(letter.toUpper()));
}

} // namespace sorvane
