// SPDX-License-Identifier: GPL-3.0-or-later
#include "help/ChmSystemInfo.h"

#include <QtEndian>

namespace sorvane::chm
{
namespace
{

enum RecordCode : quint16 {
    ContentsFile = 0,
    IndexFile = 1,
    DefaultTopic = 2,
    Title = 3,
    LanguageInfo = 4,
};

// Records hold zero-terminated strings; the terminator is not part of the text.
QByteArray recordText(QByteArrayView data)
{
    const qsizetype end = data.indexOf('\0');
    return (end < 0 ? data : data.first(end)).toByteArray();
}

} // namespace

SystemInfo parseSystemInfo(QByteArrayView data)
{
    SystemInfo info;
    // A 4-byte version, then records of code (16 bits), length (16 bits) and data.
    qsizetype at = 4;
    while (at + 4 <= data.size()) {
        const quint16 code = qFromLittleEndian<quint16>(data.data() + at);
        const quint16 length = qFromLittleEndian<quint16>(data.data() + at + 2);
        at += 4;
        if (length > data.size() - at)
            break;
        const QByteArrayView record = data.sliced(at, length);
        at += length;
        switch (code) {
        case ContentsFile:
            info.contentsFile = recordText(record);
            break;
        case IndexFile:
            info.indexFile = recordText(record);
            break;
        case DefaultTopic:
            info.defaultTopic = recordText(record);
            break;
        case Title:
            info.title = recordText(record);
            break;
        case LanguageInfo:
            if (record.size() >= 4)
                info.languageId = qFromLittleEndian<quint32>(record.data());
            break;
        default:
            break;
        }
    }
    return info;
}

QByteArray encodingForLanguage(quint32 languageId)
{
    switch (languageId & 0xFFFF) {
    case 0x0804: // Chinese, People's Republic of China
    case 0x1004: // Chinese, Singapore
        return "GB18030";
    case 0x0404: // Chinese, Taiwan
    case 0x0C04: // Chinese, Hong Kong
    case 0x1404: // Chinese, Macao
        return "Big5";
    default:
        return "windows-1252";
    }
}

} // namespace sorvane::chm
