// SPDX-License-Identifier: GPL-3.0-or-later
#include "help/ChmSitemap.h"

#include <QRegularExpression>
#include <optional>
#include <utility>

namespace sorvane::chm
{
namespace
{

using Attributes = QList<std::pair<QString, QString>>;

// Keys match without regard to case and the first match wins; a missing attribute and an empty
// value both give an empty string.
QString attribute(const Attributes& attributes, QStringView name)
{
    for (const auto& [key, value] : attributes) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

// &amp; &lt; &gt; &quot; &apos; &nbsp; and numeric references; anything else stays as written.
QString decodeReferences(const QString& value)
{
    // Text is copied in pieces between recognised references, so "a&amp;b" becomes "a&b" while
    // "&copy;" stays as written.
    static const QRegularExpression reference(
        QStringLiteral("&(#[0-9]+|#[xX][0-9a-fA-F]+|[a-zA-Z]+);"));
    QString result;
    qsizetype copied = 0;
    auto it = reference.globalMatch(value);
    while (it.hasNext()) {
        const auto match = it.next();
        const QString name = match.captured(1);
        std::optional<char32_t> code;
        if (name.startsWith(u'#')) {
            bool ok = false;
            const bool hex = name.size() > 1 && (name[1] == u'x' || name[1] == u'X');
            const uint number = name.mid(hex ? 2 : 1).toUInt(&ok, hex ? 16 : 10);
            // Zero, surrogates and numbers past U+10FFFF are refused; a number too big for uint
            // leaves ok false and is refused too.
            if (ok && number > 0 && number <= 0x10FFFF && !QChar::isSurrogate(number))
                code = char32_t(number);
        } else {
            static const QList<std::pair<QString, char32_t>> named = {
                {QStringLiteral("amp"), U'&'},   {QStringLiteral("lt"), U'<'},
                {QStringLiteral("gt"), U'>'},    {QStringLiteral("quot"), U'"'},
                {QStringLiteral("apos"), U'\''}, {QStringLiteral("nbsp"), U'\u00A0'},
            };
            for (const auto& [entity, character] : named) {
                if (name == entity)
                    code = character;
            }
        }
        // An unrecognised reference does not move `copied`, so the next copy or the tail copy
        // takes it over unchanged.
        if (!code)
            continue;
        result += QStringView(value).sliced(copied, match.capturedStart() - copied);
        result += QString::fromUcs4(&*code, 1);
        copied = match.capturedEnd();
    }
    result += QStringView(value).sliced(copied);
    return result;
}

Attributes parseAttributes(const QString& tagBody)
{
    // Quoted values may hold spaces and '>'; a bare value stops at whitespace, a quote or '>'.
    // Attributes written without "=value" are skipped.
    static const QRegularExpression pattern(QStringLiteral(
        R"re(([A-Za-z_:][-A-Za-z0-9_:.]*)\s*=\s*(?:"([^"]*)"|'([^']*)'|([^\s"'>]+)))re"));
    Attributes attributes;
    auto it = pattern.globalMatch(tagBody);
    while (it.hasNext()) {
        const auto match = it.next();
        QString value = match.captured(2);
        if (match.capturedLength(3) > 0)
            value = match.captured(3);
        else if (match.capturedLength(4) > 0)
            value = match.captured(4);
        attributes.append({match.captured(1), decodeReferences(value)});
    }
    return attributes;
}

} // namespace

QList<SitemapEntry> parseSitemap(const QString& text)
{
    // Comments go first, so objects or params that are commented out are never seen.
    static const QRegularExpression comment(QStringLiteral("<!--.*?-->"),
                                            QRegularExpression::DotMatchesEverythingOption);
    // The \b keeps "<objects" from matching. The tag body ends at the first '>', even one inside a
    // quoted value.
    static const QRegularExpression tag(
        QStringLiteral(R"re(<\s*(/?)\s*(object|param)\b([^>]*)>)re"),
        QRegularExpression::CaseInsensitiveOption);

    QString source = text;
    source.remove(comment);

    QList<SitemapEntry> entries;
    // The entry being read and whether one is open; a plain value keeps GCC's
    // optimiser from seeing an uninitialised string in a disengaged optional.
    SitemapEntry open;
    bool isOpen = false;
    bool hasName = false;
    bool hasLocal = false;
    // Every open entry is kept, even one with no Name or no Local.
    auto finish = [&] {
        if (isOpen)
            entries.append(std::exchange(open, SitemapEntry{}));
        isOpen = false;
    };

    auto it = tag.globalMatch(source);
    while (it.hasNext()) {
        const auto match = it.next();
        const bool closing = !match.capturedView(1).isEmpty();
        const bool isObject = match.capturedView(2).compare(u"object", Qt::CaseInsensitive) == 0;
        // A closing tag also ends the entry. An object of any other type ends the current entry
        // and opens none, so the params inside it are dropped.
        if (isObject) {
            // A missing </OBJECT> ends the entry at the next <OBJECT>.
            finish();
            const Attributes attributes = parseAttributes(match.captured(3));
            if (!closing && attribute(attributes, u"type")
                                    .trimmed()
                                    .compare(u"text/sitemap", Qt::CaseInsensitive) == 0) {
                isOpen = true;
                hasName = hasLocal = false;
            }
            continue;
        }
        // Params outside a sitemap object, and stray "</param>" tags, are ignored.
        if (!isOpen || closing)
            continue;
        const Attributes attributes = parseAttributes(match.captured(3));
        const QString name = attribute(attributes, u"name").trimmed();
        // Only the first Name and the first Local of an entry count. The param's name is trimmed,
        // but its value is kept as written.
        if (!hasName && name.compare(u"Name", Qt::CaseInsensitive) == 0) {
            open.name = attribute(attributes, u"value");
            hasName = true;
        } else if (!hasLocal && name.compare(u"Local", Qt::CaseInsensitive) == 0) {
            open.local = attribute(attributes, u"value");
            hasLocal = true;
        }
    }
    // An entry still open at the end of the text, with no closing tag, is kept.
    finish();
    return entries;
}

} // namespace sorvane::chm
