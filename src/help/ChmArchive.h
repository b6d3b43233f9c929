// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "help/ChmSystemInfo.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

struct chmFile;

namespace sorvane
{

// A compiled HTML help file (.chm), read with libchm. Object paths are absolute inside the
// archive ("/gain.htm"); lookups also accept them without the leading '/', with backslashes and in
// another letter case, as Windows does. Topics are object paths that may carry a "#fragment".
// A damaged file fails to open or fails single reads; it never brings the program down.
class ChmArchive
{
public:
    ChmArchive();
    ~ChmArchive();
    ChmArchive(ChmArchive&& other) noexcept;
    ChmArchive& operator=(ChmArchive&& other) noexcept;
    ChmArchive(const ChmArchive&) = delete;
    ChmArchive& operator=(const ChmArchive&) = delete;

    // False for a missing, unreadable or damaged file; the archive is then closed.
    bool open(const QString& filePath);
    void close();
    bool isOpen() const { return file_ != nullptr; }
    QString filePath() const { return filePath_; }

    // The help's own title, empty when it has none.
    QString title() const;

    // The content objects (pages, images, sitemaps ...) in directory order.
    QStringList objectPaths() const { return objects_; }

    // The stored spelling of an object path, or empty when the archive has no such object.
    QString findObject(const QString& path) const;

    // No value when the object is missing or cannot be read whole.
    std::optional<QByteArray> read(const QString& path) const;

    // The page shown first: the topic the file names as its default, else the first page of the
    // table of contents, else the first page in the archive. Empty for an archive without pages.
    QString defaultTopic() const;

    // The topic the keyword index lists first for `keyword` (matched without regard to case),
    // or empty when the index lacks the keyword.
    QString topicForKeyword(const QString& keyword) const;

    // The code page of texts that do not declare their own.
    QByteArray textEncoding() const;

    // Text of an object, decoded as the help's texts are. Empty for a missing object.
    QString readText(const QString& path) const;

private:
    struct Closer {
        void operator()(chmFile* file) const;
    };

    std::optional<QByteArray> readStored(const QByteArray& storedPath) const;
    QString sitemapFile(const QByteArray& named, QLatin1StringView suffix) const;
    QString existingTopic(const QString& topic) const;
    void loadKeywords();

    std::unique_ptr<chmFile, Closer> file_;
    QString filePath_;
    chm::SystemInfo system_;
    QStringList objects_;
    QHash<QString, QByteArray> storedNames_; // object path -> name as stored
    QHash<QString, QString> foldedObjects_;  // case-folded path -> object path
    QHash<QString, QString> keywordTopics_;  // case-folded keyword -> topic
};

} // namespace sorvane
