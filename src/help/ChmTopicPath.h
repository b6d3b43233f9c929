// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <optional>

namespace sorvane::chm
{

// A help topic named the way the program names it: "<folder>\sorvane.chm::\gain.htm" or
// "<folder>/sorvane.chm::/gain.htm". Either separator is accepted on either side of "::", and
// doubled separators (a folder that already ends with one) are taken as one.
struct TopicPath {
    QString chmFile; // with '/' separators
    QString topic;   // "/gain.htm", possibly with a "#fragment"; empty for the default topic

    bool operator==(const TopicPath&) const = default;
};

// No value for a text without a file name.
std::optional<TopicPath> parseTopicPath(const QString& text);

// The object path a link or sitemap "Local" value names, seen from the object `base`
// ("/dir/page.htm"): relative names are resolved against base's folder, "x.chm::/page.htm" and
// "ms-its:x.chm::/page.htm" name "/page.htm", backslashes count as '/', and a "#fragment" is
// kept. Empty for links that leave the archive (http:, mailto:, ...) and for empty links.
QString resolveTopicLink(const QString& link, const QString& base = QStringLiteral("/"));

// The object path of a topic, without its "#fragment".
QString topicObject(const QString& topic);

// Whether the object is an HTML page (.htm, .html).
bool isPage(const QString& objectPath);

} // namespace sorvane::chm
