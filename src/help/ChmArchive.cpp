// SPDX-License-Identifier: GPL-3.0-or-later
#include "help/ChmArchive.h"

#include "help/ChmFileCheck.h"
#include "help/ChmSitemap.h"
#include "help/ChmText.h"
#include "help/ChmTopicPath.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <chm_lib.h>

namespace sorvane
{
namespace
{

// Help pages are small; a larger size is a damaged directory entry, not a page to load.
constexpr LONGUINT64 kMaxObjectSize = 64u << 20;

// The object is looked up by its stored name, and any failure comes back as no object rather than
// as an error code.
std::optional<chmUnitInfo> resolve(chmFile* file, const char* storedPath)
{
    chmUnitInfo unit{};
    if (chm_resolve_object(file, storedPath, &unit) != CHM_RESOLVE_SUCCESS)
        return std::nullopt;
    return unit;
}

std::optional<QByteArray> readUnit(chmFile* file, chmUnitInfo unit)
{
    // The size is checked before allocating, so a damaged length never sizes the buffer.
    if (unit.length > kMaxObjectSize)
        return std::nullopt;
    const auto length = static_cast<LONGINT64>(unit.length);
    QByteArray data(static_cast<qsizetype>(length), Qt::Uninitialized);
    // An empty object returns an empty array without a read call.
    if (length == 0)
        return data;
    const LONGINT64 got =
        chm_retrieve_object(file, &unit, reinterpret_cast<unsigned char*>(data.data()), 0, length);
    // A short read counts as failure, so callers never get a partly filled buffer.
    if (got != length)
        return std::nullopt;
    return data;
}

// Content, as opposed to folders ("/images/"), internal objects ("/#SYSTEM", "/$OBJINST") and
// the storage's own ("::DataSpace/...").
bool isContentObject(const QByteArray& storedPath)
{
    return storedPath.startsWith('/') && !storedPath.startsWith("/#") &&
           !storedPath.startsWith("/$") && !storedPath.endsWith('/');
}

QString normalizedObjectPath(const QString& path)
{
    QString normalized = path;
    normalized.replace(u'\\', u'/');
    // Backslashes become slashes and a leading slash is forced before cleaning. "a\..\b.htm"
    // becomes "/a/../b.htm" and then "/b.htm". An already rooted "/x.htm" gives "//x.htm", which
    // cleanPath folds back to "/x.htm".
    return QDir::cleanPath(QLatin1Char('/') + normalized);
}

} // namespace

void ChmArchive::Closer::operator()(chmFile* file) const
{
    chm_close(file);
}

ChmArchive::ChmArchive() = default;
ChmArchive::~ChmArchive() = default;
ChmArchive::ChmArchive(ChmArchive&& other) noexcept = default;
ChmArchive& ChmArchive::operator=(ChmArchive&& other) noexcept = default;

bool ChmArchive::open(const QString& filePath)
{
    // Closing first means a failure at any step below leaves the archive empty, not holding the
    // previous file.
    close();
    // Only regular files: opening a pipe or device could block.
    if (!QFileInfo(filePath).isFile())
        return false;
    std::optional<QList<QByteArray>> names;
    {
        // The directory is read through a separate QFile in its own scope, so that handle is
        // closed before chm_open opens the file again. A directory that fails the check stops the
        // open before chm_open runs.
        QFile file(filePath);
        if (!file.open(QIODevice::ReadOnly))
            return false;
        names = chm::soundDirectoryNames(file);
    }
    if (!names)
        return false;
    file_.reset(chm_open(QFile::encodeName(filePath).constData()));
    if (!file_)
        return false;
    filePath_ = filePath;

    for (const QByteArray& stored : std::as_const(*names)) {
        // Listed as lookups spell it, so that every listed object is found ("/a\b.htm" is
        // "/a/b.htm", as on Windows); reads still use the stored name.
        const QString path = normalizedObjectPath(QString::fromUtf8(stored));
        // Two stored names can normalize to one path; the first one keeps it. The case-folded map
        // lets lookups ignore case.
        if (!isContentObject(stored) || storedNames_.contains(path))
            continue;
        objects_.append(path);
        storedNames_.insert(path, stored);
        foldedObjects_.insert(path.toCaseFolded(), path);
    }

    // A missing /#SYSTEM leaves system_ empty, as close() reset it.
    if (const auto system = readStored("/#SYSTEM"))
        system_ = chm::parseSystemInfo(*system);
    // Keywords come last because loadKeywords needs the index name and the text encoding from
    // system_, and the object list built above.
    loadKeywords();
    return true;
}

void ChmArchive::close()
{
    file_.reset();
    filePath_.clear();
    system_ = {};
    objects_.clear();
    storedNames_.clear();
    foldedObjects_.clear();
    keywordTopics_.clear();
}

QString ChmArchive::title() const
{
    return chm::decodeText(system_.title, textEncoding());
}

QString ChmArchive::findObject(const QString& path) const
{
    // A path of only whitespace matches nothing, instead of normalizing to "/".
    if (path.trimmed().isEmpty())
        return {};
    const QString normalized = normalizedObjectPath(path);
    if (storedNames_.contains(normalized))
        return normalized;
    // An exact match wins. Otherwise the case-folded map gives the listed spelling, or an empty
    // string when the object is absent.
    return foldedObjects_.value(normalized.toCaseFolded());
}

std::optional<QByteArray> ChmArchive::read(const QString& path) const
{
    const QString found = findObject(path);
    if (!found.isEmpty())
        return readStored(storedNames_.value(found));
    // Internal objects ("/#SYSTEM", "::DataSpace/...") are not listed; they need their exact
    // name. Names ending in '/' are folders.
    if (path.isEmpty() || path.endsWith(u'/'))
        return std::nullopt;
    return readStored(path.toUtf8());
}

QString ChmArchive::readText(const QString& path) const
{
    const auto data = read(path);
    return data ? chm::decodeText(*data, textEncoding()) : QString();
}

QByteArray ChmArchive::textEncoding() const
{
    return chm::encodingForLanguage(system_.languageId);
}

QString ChmArchive::defaultTopic() const
{
    // Three sources are tried in turn: the default topic named in /#SYSTEM, then the first
    // existing page in the contents sitemap, then the first listed page object.
    if (!system_.defaultTopic.isEmpty()) {
        const QString named = existingTopic(
            chm::resolveTopicLink(chm::decodeText(system_.defaultTopic, textEncoding())));
        if (!named.isEmpty())
            return named;
    }

    const QString contents = sitemapFile(system_.contentsFile, QLatin1StringView(".hhc"));
    if (!contents.isEmpty()) {
        for (const auto& entry : chm::parseSitemap(readText(contents))) {
            const QString topic = chm::resolveTopicLink(entry.local, contents);
            // Entries whose object isPage rejects are skipped, and entries naming missing objects
            // are passed over.
            if (!chm::isPage(chm::topicObject(topic)))
                continue;
            const QString existing = existingTopic(topic);
            if (!existing.isEmpty())
                return existing;
        }
    }

    // objects_ keeps the order of the archive's directory listing, so this fallback is the first
    // page listed there.
    for (const QString& object : objects_) {
        if (chm::isPage(object))
            return object;
    }
    return {};
}

QString ChmArchive::topicForKeyword(const QString& keyword) const
{
    // Keys are trimmed and case-folded the same way loadKeywords stores them, so " Setup " and
    // "setup" find the same topic.
    return keywordTopics_.value(keyword.trimmed().toCaseFolded());
}

std::optional<QByteArray> ChmArchive::readStored(const QByteArray& storedPath) const
{
    // Before open or after close there is no file, so every read fails.
    if (!file_)
        return std::nullopt;
    const auto unit = resolve(file_.get(), storedPath.constData());
    if (!unit)
        return std::nullopt;
    return readUnit(file_.get(), *unit);
}

// The sitemap the file names, else the first object with the suffix.
QString ChmArchive::sitemapFile(const QByteArray& named, QLatin1StringView suffix) const
{
    // A named sitemap that is not in the listing falls through to the suffix search.
    if (!named.isEmpty()) {
        const QString found = findObject(chm::decodeText(named, textEncoding()));
        if (!found.isEmpty())
            return found;
    }
    for (const QString& object : objects_) {
        if (object.endsWith(suffix, Qt::CaseInsensitive))
            return object;
    }
    return {};
}

// The topic with the object path spelt as stored, or empty when the object is missing.
QString ChmArchive::existingTopic(const QString& topic) const
{
    const QString object = chm::topicObject(topic);
    const QString found = findObject(object);
    // Whatever follows the object part of the topic is appended to the stored spelling. If
    // topicObject gives "/a.htm" for "/a.htm#x" and the listing has "/A.htm", the result is
    // "/A.htm#x".
    return found.isEmpty() ? QString() : found + topic.mid(object.size());
}

void ChmArchive::loadKeywords()
{
    const QString index = sitemapFile(system_.indexFile, QLatin1StringView(".hhk"));
    if (index.isEmpty())
        return;
    for (const auto& entry : chm::parseSitemap(readText(index))) {
        const QString keyword = entry.name.trimmed().toCaseFolded();
        const QString topic = chm::resolveTopicLink(entry.local, index);
        // The first entry for a keyword wins; later entries with the same folded name are ignored.
        if (keyword.isEmpty() || topic.isEmpty() || keywordTopics_.contains(keyword))
            continue;
        const QString existing = existingTopic(topic);
        // A topic whose object is missing is still kept in its resolved spelling, so the keyword
        // still maps to a topic.
        keywordTopics_.insert(keyword, existing.isEmpty() ? topic : existing);
    }
}

} // namespace sorvane
