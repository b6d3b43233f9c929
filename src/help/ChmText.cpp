// SPDX-License-Identifier: GPL-3.0-or-later
#include "help/ChmText.h"

#include <QStringDecoder>

namespace sorvane::chm
{

QString decodeText(const QByteArray& bytes, const QByteArray& fallbackEncoding)
{
    // Without a mark or a declaration this finds UTF-8, which is checked below like any guess.
    QStringDecoder declared = QStringDecoder::decoderForHtml(bytes);
    if (declared.isValid() && qstricmp(declared.name(), "UTF-8") != 0)
        return declared(bytes);

    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8(bytes);
    if (!utf8.hasError())
        return text;

    QStringDecoder codePage(fallbackEncoding.constData());
    if (codePage.isValid())
        return codePage(bytes);
    return QString::fromLatin1(bytes);
}

} // namespace sorvane::chm
