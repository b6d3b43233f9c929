// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QByteArrayView>

namespace sorvane::chm
{

// The settings a .chm carries in its "/#SYSTEM" object. Texts stay in the file's own code page.
struct SystemInfo {
    QByteArray contentsFile; // table of contents (.hhc)
    QByteArray indexFile;    // keyword index (.hhk)
    QByteArray defaultTopic;
    QByteArray title;
    quint32 languageId = 0; // Windows LCID, 0 when absent
};

// Damaged or short data yields the records read up to the damage.
SystemInfo parseSystemInfo(QByteArrayView data);

// The code page that texts without a declared charset are written in, for a Windows LCID.
QByteArray encodingForLanguage(quint32 languageId);

} // namespace sorvane::chm
