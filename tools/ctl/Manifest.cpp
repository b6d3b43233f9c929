// SPDX-License-Identifier: GPL-3.0-or-later
#include "Manifest.h"

#include "CtlOptions.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSaveFile>

namespace sorvane::ctl
{

namespace
{
// load refuses a manifest of any other version, including one with no version, which reads as 0.
constexpr int ManifestVersion = 1;
// A manifest larger than 4 MiB is refused before it is read or parsed.
constexpr qint64 LargestManifest = 4 * 1024 * 1024;

bool IsSha256Hex(const QString& text)
{
    // Exactly 64 lowercase hex digits, the form Sha256Hex writes; uppercase digits are refused.
    static const QRegularExpression pattern(QStringLiteral("^[0-9a-f]{64}$"));
    return pattern.match(text).hasMatch();
}

QJsonObject EntryObject(const ManifestEntry& entry)
{
    // The time is written in UTC with milliseconds, the same ISO form EntryFrom parses.
    return {{"device", entry.device}, {"slot", entry.slot},
            {"name", entry.name},     {"file", entry.file},
            {"sha256", entry.sha256}, {"time", entry.time.toUTC().toString(Qt::ISODateWithMs)}};
}

std::optional<ManifestEntry> EntryFrom(const QJsonObject& object)
{
    ManifestEntry entry;
    // Missing numbers read as -1 and so fail the range check; a missing file or checksum reads as
    // empty, which StaysInside and IsSha256Hex refuse.
    entry.device = object.value("device").toInt(-1);
    entry.slot = object.value("slot").toInt(-1);
    entry.name = object.value("name").toString();
    entry.file = object.value("file").toString();
    entry.sha256 = object.value("sha256").toString();
    // The time is not checked: text that does not parse leaves an invalid QDateTime and the entry
    // is still accepted.
    entry.time = QDateTime::fromString(object.value("time").toString(), Qt::ISODateWithMs);
    if (entry.device < 1 || entry.device > LastDeviceId || entry.slot < 0 || entry.slot > LastSlot)
        return std::nullopt;
    if (!StaysInside(entry.file) || !IsSha256Hex(entry.sha256))
        return std::nullopt;
    return entry;
}
} // namespace

QString Sha256Hex(const ProgramImage& image)
{
    // The hash covers the image bytes; toHex gives 64 lowercase digits, so IsSha256Hex accepts
    // what is written here.
    return QString::fromLatin1(
        QCryptographicHash::hash(ProgramImageBytes(image), QCryptographicHash::Sha256).toHex());
}

QString SlotFilePath(int device, int slot, const QString& name)
{
    QString safe;
    // Only ASCII letters, digits and . _ + - survive; e.g. device 5, slot 3, name " Hall/A 1" is
    // trimmed to "Hall/A 1" and gives "5/3-Hall_A_1.Pr2".
    for (const QChar c : name.trimmed()) {
        const bool plain = c.unicode() < 0x80 && (c.isLetterOrNumber() || c == u'.' || c == u'_' ||
                                                  c == u'+' || c == u'-');
        safe += plain ? c : QLatin1Char('_');
    }
    // Dropping leading dots means no hidden file and no "..": a name ".." becomes empty and gives
    // "5/3.Pr2".
    while (safe.startsWith(QLatin1Char('.')))
        safe.remove(0, 1);
    const QString stem =
        safe.isEmpty() ? QString::number(slot) : QStringLiteral("%1-%2").arg(slot).arg(safe);
    return QStringLiteral("%1/%2.Pr2").arg(device).arg(stem);
}

bool StaysInside(const QString& relativePath)
{
    // A backslash is refused so that no separator other than '/' can carry a part past the checks
    // below.
    if (relativePath.isEmpty() || QDir::isAbsolutePath(relativePath) ||
        relativePath.contains(QLatin1Char('\\')))
        return false;
    const QStringList parts = relativePath.split(QLatin1Char('/'));
    for (const QString& part : parts) {
        // An empty part refuses "a//b", a leading or trailing slash; "." and ".." parts are
        // refused anywhere in the path.
        if (part.isEmpty() || part == QLatin1String(".") || part == QLatin1String(".."))
            return false;
    }
    return true;
}

bool Manifest::save(const QString& folder, QString* reason) const
{
    QJsonArray files;
    for (const auto& entry : entries)
        files.append(EntryObject(entry));
    QJsonArray devices;
    for (auto it = currentPrograms.cbegin(); it != currentPrograms.cend(); ++it)
        devices.append(QJsonObject{{"device", it.key()}, {"currentProgram", it.value()}});
    const QJsonObject root{{"version", ManifestVersion}, {"devices", devices}, {"files", files}};

    // QSaveFile writes to a temporary file and commit() replaces the manifest, so a failed save
    // leaves the previous manifest in place.
    QSaveFile file(QDir(folder).filePath(QLatin1String(ManifestFileName)));
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(QJsonDocument(root).toJson(QJsonDocument::Indented)) < 0 || !file.commit()) {
        if (reason)
            *reason = file.errorString();
        return false;
    }
    return true;
}

std::optional<Manifest> Manifest::load(const QString& folder, QString* reason)
{
    // Sets the reason when asked for and returns an empty optional, so every refusal below is one
    // return.
    const auto fail = [reason](const QString& why) {
        if (reason)
            *reason = why;
        return std::nullopt;
    };
    QFile file(QDir(folder).filePath(QLatin1String(ManifestFileName)));
    if (!file.open(QIODevice::ReadOnly))
        return fail(file.errorString());
    if (file.size() > LargestManifest)
        return fail(QStringLiteral("too large"));
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    if (!document.isObject())
        return fail(error.errorString());
    const QJsonObject root = document.object();
    if (root.value("version").toInt() != ManifestVersion)
        return fail(QStringLiteral("not a backup manifest this program knows"));

    Manifest manifest;
    // One malformed entry refuses the whole manifest, not just that entry.
    for (const auto& value : root.value("files").toArray()) {
        const auto entry = EntryFrom(value.toObject());
        if (!entry)
            return fail(QStringLiteral("an entry is malformed"));
        manifest.entries.append(*entry);
    }
    for (const auto& value : root.value("devices").toArray()) {
        const QJsonObject object = value.toObject();
        const int device = object.value("device").toInt(-1);
        const int program = object.value("currentProgram").toInt(-1);
        // The same range checks as the file entries; a device listed twice keeps its last program,
        // since insert replaces.
        if (device < 1 || device > LastDeviceId || program < 0 || program > LastSlot)
            return fail(QStringLiteral("a device entry is malformed"));
        manifest.currentPrograms.insert(device, program);
    }
    return manifest;
}

} // namespace sorvane::ctl
