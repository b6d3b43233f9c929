// SPDX-License-Identifier: GPL-3.0-or-later
#include "help/ChmTopicPath.h"

#include <QDir>
#include <QRegularExpression>

namespace sorvane::chm
{
namespace
{

// Takes the string by value, so the caller's copy keeps its backslashes; every '\' becomes '/',
// e.g. "\dir\page.htm" gives "/dir/page.htm".
QString withForwardSlashes(QString path)
{
    path.replace(u'\\', u'/');
    return path;
}

// "//a/./b/../c" -> "/a/c"; never climbs above the root.
QString cleanObjectPath(const QString& path)
{
    // The leading '/' makes every path absolute before cleaning, so "a/./b" and "/a/b" come out
    // alike; the loop below drops any leading ".." segments that are left, e.g. "/../x" becomes
    // "/x" and "/.." becomes "/".
    QString cleaned = QDir::cleanPath(QLatin1Char('/') + path);
    // Only a whole ".." climbs: "/..notes.htm" is a page of that name.
    while (cleaned == QLatin1String("/..") || cleaned.startsWith(QLatin1String("/../")))
        cleaned = cleaned.size() == 3 ? QStringLiteral("/") : cleaned.mid(3);
    return cleaned;
}

} // namespace

// Splits at the first "::" only. For example, "C:\help\\sorvane.chm::\gain.htm#top" gives chmFile
// "C:/help/sorvane.chm" and topic "/gain.htm#top".
std::optional<TopicPath> parseTopicPath(const QString& text)
{
    const qsizetype split = text.indexOf(QLatin1String("::"));
    const QString file = withForwardSlashes((split < 0 ? text : text.left(split)).trimmed());
    if (file.isEmpty())
        return std::nullopt;

    TopicPath result;
    // cleanPath turns the doubled separator of a folder that already ends with one into a single
    // separator.
    result.chmFile = QDir::cleanPath(file);
    if (split >= 0) {
        const QString topic = text.mid(split + 2).trimmed();
        // "x.chm::" with nothing after it keeps an empty topic, which callers take as the default
        // topic.
        if (!topic.isEmpty())
            result.topic = resolveTopicLink(topic.startsWith(u'\\') || topic.startsWith(u'/')
                                                ? topic
                                                : QLatin1Char('/') + topic);
    }
    return result;
}

QString resolveTopicLink(const QString& link, const QString& base)
{
    QString target = withForwardSlashes(link.trimmed());
    // The archive name before "::" is thrown away, so "ms-its:x.chm::/p.htm" becomes "/p.htm";
    // this branch skips the scheme test, which is why "ms-its:" links are not rejected.
    const qsizetype archiveSplit = target.indexOf(QLatin1String("::"));
    if (archiveSplit >= 0) {
        target = target.mid(archiveSplit + 2);
        if (!target.startsWith(u'/'))
            target.prepend(u'/');
    } else {
        // A scheme of two or more letters; a single letter is a drive ("C:/...").
        static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]+:"));
        if (scheme.match(target).hasMatch())
            return {};
    }
    if (target.isEmpty())
        return {};

    // The fragment is split off at the first '#' and appended unchanged after the path is cleaned.
    const qsizetype hash = target.indexOf(u'#');
    const QString fragment = hash < 0 ? QString() : target.mid(hash);
    QString path = hash < 0 ? target : target.left(hash);

    if (!path.startsWith(u'/')) {
        // The base's own fragment is ignored, and its folder keeps the trailing '/'. With base
        // "/dir/page.htm", "../img/a.htm" becomes "/dir/../img/a.htm" and then "/img/a.htm".
        const QString baseObject = topicObject(withForwardSlashes(base));
        const QString folder = baseObject.left(baseObject.lastIndexOf(u'/') + 1);
        // A bare "#fragment" stays on the base page.
        path = path.isEmpty() ? baseObject : folder + path;
    }
    return cleanObjectPath(path) + fragment;
}

QString topicObject(const QString& topic)
{
    const qsizetype hash = topic.indexOf(u'#');
    return hash < 0 ? topic : topic.left(hash);
}

// The test ignores case, so "/INDEX.HTM" counts as a page.
bool isPage(const QString& objectPath)
{
    return objectPath.endsWith(QLatin1String(".htm"), Qt::CaseInsensitive) ||
           objectPath.endsWith(QLatin1String(".html"), Qt::CaseInsensitive);
}

} // namespace sorvane::chm
