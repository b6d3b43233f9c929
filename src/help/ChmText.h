// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

namespace sorvane::chm
{

// Text of a page, stylesheet or sitemap in a .chm. Help authoring tools write in the Windows
// code page of the help's language and only sometimes declare it, so: a byte order mark or
// a declared HTML charset first, then UTF-8 if the bytes are valid UTF-8, else
// `fallbackEncoding` (a code page name such as "GB18030").
QString decodeText(const QByteArray& bytes, const QByteArray& fallbackEncoding);

} // namespace sorvane::chm
