// SPDX-License-Identifier: GPL-3.0-or-later
#include "help/ChmFileCheck.h"

#include <QHash>
#include <QIODevice>
#include <QList>
#include <QMap>
#include <QSet>
#include <QtEndian>
#include <algorithm>
#include <limits>
#include <optional>

namespace sorvane::chm
{
namespace
{

constexpr qsizetype kItsfV2Length = 0x58;
constexpr qsizetype kItspLength = 0x54;
constexpr qsizetype kListingHeaderLength = 0x14; // "PMGL" chunk
constexpr qsizetype kIndexHeaderLength = 0x08;   // "PMGI" chunk
constexpr quint32 kMinChunkSize = 0x20;
constexpr quint32 kMaxChunkSize = 1u << 20;
constexpr quint64 kMaxNameLength = 512; // libchm's CHM_MAX_PATHLEN
constexpr quint64 kMaxControlDataLength = 0x1000;
constexpr qsizetype kResetTableHeaderLength = 0x28;

quint32 le32(QByteArrayView data, qsizetype at)
{
    return qFromLittleEndian<quint32>(data.data() + at);
}

qint32 les32(QByteArrayView data, qsizetype at)
{
    return qFromLittleEndian<qint32>(data.data() + at);
}

quint64 le64(QByteArrayView data, qsizetype at)
{
    return qFromLittleEndian<quint64>(data.data() + at);
}

bool startsWith(QByteArrayView data, const char (&signature)[5])
{
    return data.size() >= 4 && data.first(4) == QByteArrayView(signature, 4);
}

// Variable-length integer of the directory: 7 bits a byte, most significant first, the high bit
// set on every byte but the last.
std::optional<quint64> readEncInt(QByteArrayView chunk, qsizetype& at, qsizetype end)
{
    quint64 value = 0;
    for (int i = 0; i < 9; ++i) {
        if (at >= end)
            return std::nullopt;
        const auto byte = static_cast<quint8>(chunk[at++]);
        value = (value << 7) | (byte & 0x7Fu);
        if ((byte & 0x80u) == 0)
            return value;
    }
    return std::nullopt;
}

// An entry name: its length, then its bytes.
std::optional<QByteArrayView> readName(QByteArrayView chunk, qsizetype& at, qsizetype end)
{
    const auto length = readEncInt(chunk, at, end);
    if (!length || *length > kMaxNameLength || *length > quint64(end - at))
        return std::nullopt;
    const QByteArrayView name = chunk.sliced(at, qsizetype(*length));
    at += name.size();
    return name;
}

// Where the entries of a chunk end: its free space at the tail must leave the header intact.
std::optional<qsizetype> entriesEnd(QByteArrayView chunk, qsizetype headerLength)
{
    const quint32 freeSpace = le32(chunk, 4);
    if (freeSpace > quint64(chunk.size() - headerLength))
        return std::nullopt;
    return chunk.size() - qsizetype(freeSpace);
}

// The library looks these up by name, ignoring case, and trusts what it finds.
constexpr QByteArrayView kControlDataName = "::DataSpace/Storage/MSCompressed/ControlData";
constexpr QByteArrayView kResetTableName =
    "::DataSpace/Storage/MSCompressed/Transform/{7FC28940-9D31-11D0-9B27-00A0C91E9C7C}/"
    "InstanceData/ResetTable";

struct StoredObject {
    quint64 section = 0;
    quint64 offset = 0;
    quint64 length = 0;
};

struct Findings {
    QMap<qint64, QList<QByteArray>> namesByChunk;
    QList<StoredObject> controlData;
    QList<StoredObject> resetTables;
    quint64 storedEnd = 0;     // end of the furthest uncompressed object, from the content start
    quint64 compressedEnd = 0; // end of the furthest compressed object
};

bool sameName(QByteArrayView a, QByteArrayView b)
{
    return a.size() == b.size() && qstrnicmp(a.data(), b.data(), size_t(a.size())) == 0;
}

// Both walks may reach a listing chunk; its names are kept once.
bool listingChunkIsSound(qint64 index, QByteArrayView chunk, Findings& findings)
{
    const bool seen = findings.namesByChunk.contains(index);
    QList<QByteArray>& names = findings.namesByChunk[index];
    if (!startsWith(chunk, "PMGL"))
        return false;
    const auto end = entriesEnd(chunk, kListingHeaderLength);
    if (!end)
        return false;
    qsizetype at = kListingHeaderLength;
    while (at < *end) {
        const auto name = readName(chunk, at, *end);
        if (!name)
            return false;
        const auto section = readEncInt(chunk, at, *end);
        const auto offset = section ? readEncInt(chunk, at, *end) : std::nullopt;
        const auto length = offset ? readEncInt(chunk, at, *end) : std::nullopt;
        if (!length)
            return false;
        const StoredObject object{*section, *offset, *length};
        const quint64 objectEnd = object.offset + object.length;
        if (objectEnd < object.offset)
            return false;
        quint64& furthest = object.section == 0 ? findings.storedEnd : findings.compressedEnd;
        furthest = std::max(furthest, objectEnd);
        if (!seen)
            names.append(name->toByteArray());
        if (sameName(*name, kControlDataName))
            findings.controlData.append(object);
        else if (sameName(*name, kResetTableName))
            findings.resetTables.append(object);
    }
    return true;
}

std::optional<QList<qint64>> indexChunkChildren(QByteArrayView chunk)
{
    if (!startsWith(chunk, "PMGI"))
        return std::nullopt;
    const auto end = entriesEnd(chunk, kIndexHeaderLength);
    if (!end)
        return std::nullopt;
    QList<qint64> children;
    qsizetype at = kIndexHeaderLength;
    while (at < *end) {
        if (!readName(chunk, at, *end))
            return std::nullopt;
        const auto child = readEncInt(chunk, at, *end);
        if (!child || *child > quint64(std::numeric_limits<qint32>::max()))
            return std::nullopt;
        children.append(qint64(*child));
    }
    return children;
}

class Directory
{
public:
    bool load(QIODevice& file)
    {
        file_ = &file;
        const qint64 fileSize = file.size();
        const QByteArray itsf = readAt(0, kItsfV2Length);
        if (!startsWith(itsf, "ITSF"))
            return false;
        const quint32 version = le32(itsf, 4);
        if (version != 2 && version != 3)
            return false;
        const quint64 directoryOffset = le64(itsf, 0x48);
        const quint64 directoryLength = le64(itsf, 0x50);
        if (directoryOffset > quint64(fileSize) ||
            directoryLength > quint64(fileSize) - directoryOffset || directoryLength < kItspLength)
            return false;

        const QByteArray itsp = readAt(qint64(directoryOffset), kItspLength);
        if (!startsWith(itsp, "ITSP") || le32(itsp, 4) != 1 || le32(itsp, 8) != kItspLength)
            return false;
        chunkSize_ = le32(itsp, 0x10);
        if (chunkSize_ < kMinChunkSize || chunkSize_ > kMaxChunkSize)
            return false;
        indexRoot_ = les32(itsp, 0x1C);
        indexHead_ = les32(itsp, 0x20);
        chunksOffset_ = qint64(directoryOffset) + kItspLength;
        chunkCount_ = qint64(directoryLength - kItspLength) / chunkSize_;
        // Version 3 names where the stored objects start; in version 2 they follow the directory.
        contentOffset_ = directoryOffset + directoryLength;
        if (version == 3) {
            const QByteArray contentOffset = readAt(kItsfV2Length, 8);
            if (contentOffset.isEmpty())
                return false;
            contentOffset_ = le64(contentOffset, 0);
        }
        return isChunk(indexHead_);
    }

    // An empty array when the file ends early.
    QByteArray readAt(qint64 offset, qint64 length) const
    {
        if (offset < 0 || !file_->seek(offset))
            return {};
        QByteArray data = file_->read(length);
        return data.size() == length ? data : QByteArray();
    }

    // `length` bytes of an uncompressed object, from its start.
    QByteArray storedBytes(const StoredObject& object, quint64 length) const
    {
        const quint64 start = contentOffset_ + object.offset;
        if (start < object.offset || start > quint64(file_->size()))
            return {};
        return readAt(qint64(start), qint64(length));
    }

    // Whether `length` bytes from the content start lie inside the file.
    bool holdsContent(quint64 length) const
    {
        const auto fileSize = quint64(file_->size());
        return contentOffset_ <= fileSize && length <= fileSize - contentOffset_;
    }

    bool isChunk(qint64 index) const { return index >= 0 && index < chunkCount_; }
    qint64 head() const { return indexHead_; }
    qint64 root() const { return indexRoot_ < 0 ? indexHead_ : indexRoot_; }
    QByteArray chunk(qint64 index) const
    {
        return readAt(chunksOffset_ + index * chunkSize_, chunkSize_);
    }

private:
    QIODevice* file_ = nullptr;
    quint64 contentOffset_ = 0;
    quint32 chunkSize_ = 0;
    qint64 indexRoot_ = -1;
    qint64 indexHead_ = -1;
    qint64 chunksOffset_ = 0;
    qint64 chunkCount_ = 0;
};

// The chain of listing chunks that an enumeration follows from the first one.
bool listingChainIsSound(const Directory& directory, Findings& findings)
{
    QSet<qint64> seen;
    for (qint64 index = directory.head(); index != -1;) {
        if (!directory.isChunk(index) || seen.contains(index))
            return false;
        seen.insert(index);
        const QByteArray chunk = directory.chunk(index);
        if (!listingChunkIsSound(index, chunk, findings))
            return false;
        index = les32(chunk, 0x10);
    }
    return true;
}

// The index tree that a lookup descends from the root: every branch must end in listing chunks.
bool indexTreeIsSound(const Directory& directory, Findings& findings)
{
    enum class Mark { OnPath, Done };
    struct Step {
        qint64 chunk;
        QList<qint64> children;
        qsizetype next = 0;
    };
    QHash<qint64, Mark> marks;
    QList<Step> path;

    auto enter = [&](qint64 index) {
        if (!directory.isChunk(index))
            return false;
        const auto mark = marks.constFind(index);
        if (mark != marks.constEnd())
            return *mark == Mark::Done;
        const QByteArray chunk = directory.chunk(index);
        if (startsWith(chunk, "PMGL")) {
            marks.insert(index, Mark::Done);
            return listingChunkIsSound(index, chunk, findings);
        }
        auto children = indexChunkChildren(chunk);
        if (!children)
            return false;
        marks.insert(index, Mark::OnPath);
        path.append(Step{index, std::move(*children)});
        return true;
    };

    if (!enter(directory.root()))
        return false;
    while (!path.isEmpty()) {
        Step& step = path.last();
        if (step.next == step.children.size()) {
            marks.insert(step.chunk, Mark::Done);
            path.removeLast();
            continue;
        }
        if (!enter(step.children.at(step.next++)))
            return false;
    }
    return true;
}

// libchm reads these settings while it opens the file, before it can decompress anything, so
// they must be stored uncompressed.
bool compressionSettingsAreSound(const Directory& directory, const Findings& findings)
{
    for (const StoredObject& object : findings.controlData) {
        if (object.section != 0 || object.length > kMaxControlDataLength ||
            !lzxControlDataIsSound(directory.storedBytes(object, object.length)))
            return false;
    }
    for (const StoredObject& object : findings.resetTables) {
        if (object.section != 0)
            return false;
        // The library reads the table's header whatever length the directory gives.
        const QByteArray header = directory.storedBytes(object, kResetTableHeaderLength);
        if (!lzxResetTableIsSound(header))
            return false;
        // Every compressed object must lie in blocks the table lists, or the library reads block
        // offsets from beyond the table.
        if (findings.compressedEnd > le64(header, 0x10))
            return false;
        const quint64 tableOffset = object.offset + le32(header, 0x0C);
        const quint64 tableLength = quint64(le32(header, 0x04)) * 8;
        if (!directory.holdsContent(tableOffset + tableLength))
            return false;
        const StoredObject table{0, tableOffset, tableLength};
        if (!lzxBlockOffsetsAreSound(header, directory.storedBytes(table, tableLength)))
            return false;
    }
    return true;
}

} // namespace

std::optional<QList<QByteArray>> soundDirectoryNames(QIODevice& file)
{
    Directory directory;
    Findings findings;
    // A cut-off file would have libchm decode past its end and hand out zeros as page text.
    const bool sound = directory.load(file) && listingChainIsSound(directory, findings) &&
                       indexTreeIsSound(directory, findings) &&
                       directory.holdsContent(findings.storedEnd) &&
                       compressionSettingsAreSound(directory, findings);
    if (!sound)
        return std::nullopt;
    QList<QByteArray> names;
    for (const QList<QByteArray>& chunkNames : std::as_const(findings.namesByChunk))
        names += chunkNames;
    return names;
}

bool fileIsSound(QIODevice& file)
{
    return soundDirectoryNames(file).has_value();
}

bool lzxControlDataIsSound(QByteArrayView controlData)
{
    if (controlData.size() < 0x18 || controlData.sliced(4, 4) != QByteArrayView("LZXC"))
        return false;
    const quint32 version = le32(controlData, 8);
    if (version != 1 && version != 2)
        return false;
    // Version 2 counts in units of 32 KiB.
    const quint64 unit = version == 2 ? 0x8000 : 1;
    const quint64 resetInterval = quint64(le32(controlData, 12)) * unit;
    const quint64 windowSize = quint64(le32(controlData, 16)) * unit;
    const quint64 windowsPerReset = le32(controlData, 20);

    // The decoder handles windows of 2^15 to 2^21 bytes.
    const bool windowSupported = windowSize >= (1u << 15) && windowSize <= (1u << 21) &&
                                 (windowSize & (windowSize - 1)) == 0;
    if (!windowSupported || resetInterval == 0 || resetInterval > 0xFFFFFFFFu ||
        resetInterval % (windowSize / 2) != 0)
        return false;
    const quint64 blocksPerReset = resetInterval / (windowSize / 2) * windowsPerReset;
    return blocksPerReset > 0 && blocksPerReset <= 0xFFFFFFFFu;
}

bool lzxResetTableIsSound(QByteArrayView resetTable)
{
    if (resetTable.size() < kResetTableHeaderLength || le32(resetTable, 0) != 2)
        return false;
    const quint64 blockCount = le32(resetTable, 0x04);
    const quint64 uncompressedLength = le64(resetTable, 0x10);
    const quint64 blockLength = le64(resetTable, 0x20);
    // The decoder copies each block out of its window, which is at least one 32 KiB frame.
    return blockLength > 0 && blockLength <= 0x8000 &&
           uncompressedLength <= blockCount * blockLength;
}

bool lzxBlockOffsetsAreSound(QByteArrayView resetTable, QByteArrayView blockOffsets)
{
    if (!lzxResetTableIsSound(resetTable))
        return false;
    const quint64 blockCount = le32(resetTable, 0x04);
    if (quint64(blockOffsets.size()) != blockCount * 8)
        return false;
    // The library decodes each block from a buffer of the block length plus 6 KiB.
    const quint64 longest = le64(resetTable, 0x20) + 6144;
    const auto fits = [longest](quint64 start, quint64 end) {
        return start <= end && end - start <= longest;
    };
    for (quint64 block = 0; block + 1 < blockCount; ++block) {
        if (!fits(le64(blockOffsets, qsizetype(block * 8)),
                  le64(blockOffsets, qsizetype(block * 8 + 8))))
            return false;
    }
    // The last block runs to the end of the compressed data.
    return blockCount == 0 ||
           fits(le64(blockOffsets, qsizetype((blockCount - 1) * 8)), le64(resetTable, 0x18));
}

} // namespace sorvane::chm
