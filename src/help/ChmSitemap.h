// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QString>

namespace sorvane::chm
{

// One <OBJECT type="text/sitemap"> of a table of contents (.hhc) or keyword index (.hhk):
// its first "Name" parameter and its first "Local" parameter (empty for a heading without a
// page). In the index the name is the keyword.
struct SitemapEntry {
    QString name;
    QString local;

    bool operator==(const SitemapEntry&) const = default;
};

// Entries in document order. Tag and attribute names are matched without regard to case, values
// may be quoted either way or not at all, and character references in values are decoded.
QList<SitemapEntry> parseSitemap(const QString& text);

} // namespace sorvane::chm
