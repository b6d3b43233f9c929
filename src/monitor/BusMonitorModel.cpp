// SPDX-License-Identifier: GPL-3.0-or-later
#include "monitor/BusMonitorModel.h"

#include "link/CommandNames.h"

#include <QDateTime>
#include <QSaveFile>
#include <QTextStream>
#include <algorithm>

namespace sorvane
{

namespace
{
// Empty bytes show as a dash rather than a blank cell; otherwise the bytes are written as
// upper-case pairs separated by spaces.
QString Hex(const QByteArray& bytes)
{
    return bytes.isEmpty() ? QStringLiteral("-") : QString::fromLatin1(bytes.toHex(' ').toUpper());
}

QString HexByte(std::uint8_t byte)
{
    return QStringLiteral("%1").arg(byte, 2, 16, QLatin1Char('0')).toUpper();
}

// Tap times are microseconds since the epoch; dividing by 1000 drops the sub-millisecond part
// before the time is formatted in local time.
QString TimeText(qint64 timeUs)
{
    return QDateTime::fromMSecsSinceEpoch(timeUs / 1000).toString(QStringLiteral("hh:mm:ss.zzz"));
}
} // namespace

// The limit is raised to at least 1 so that slotOf never divides by zero, and the whole ring is
// reserved up front so its capacity stays fixed while capturing.
BusMonitorModel::BusMonitorModel(LinkTap& tap, int limit, QObject* parent)
    : QAbstractTableModel(parent), tap_(tap), limit_(std::max(limit, 1)), drainTimer_(this)
{
    ring_.reserve(static_cast<std::size_t>(limit_));
    drainTimer_.setInterval(DrainIntervalMs);
    connect(&drainTimer_, &QTimer::timeout, this, &BusMonitorModel::drain);
}

BusMonitorModel::~BusMonitorModel()
{
    if (capturing_)
        tap_.setListening(false);
}

void BusMonitorModel::setCapturing(bool on)
{
    // A call with the current state does nothing, so the tap and the timer are never switched
    // twice.
    if (on == capturing_)
        return;
    if (on) {
        // The framer starts empty so that bytes left from an earlier capture cannot join the first
        // new reply.
        framer_.reset();
        tap_.setListening(true);
        drainTimer_.start();
    } else {
        // The last entries are taken before the tap stops. Then the framer's pending reply or
        // loose bytes are flushed, because no further bytes will arrive to complete them.
        drain();
        tap_.setListening(false);
        drainTimer_.stop();
        std::vector<MonitorFrame> rows;
        framer_.flush(rows);
        if (paused_)
            hold(std::move(rows));
        else
            show(std::move(rows));
    }
    capturing_ = on;
}

// The rows decoded from one batch go to the held queue while paused; otherwise they go straight
// into the ring and the view.
void BusMonitorModel::drain()
{
    LinkTap::Batch batch = tap_.take();
    std::vector<MonitorFrame> rows;
    decode(std::move(batch), rows);
    if (paused_)
        hold(std::move(rows));
    else
        show(std::move(rows));
}

// Entries are handled in the tap's order. Before each sent frame, loose received bytes are emitted
// as garbage, except a trailing partial sync, so the sent row follows them in time order.
void BusMonitorModel::decode(LinkTap::Batch batch, std::vector<MonitorFrame>& rows)
{
    bool received = false;
    for (const TappedBytes& entry : batch.entries) {
        if (entry.direction == TapDirection::Sent) {
            framer_.settleGarbage(rows);
            rows.push_back(DecodeWrittenFrame(entry.timeUs, entry.bytes));
        } else {
            received = true;
            framer_.feed(entry.timeUs, entry.bytes, rows);
        }
    }
    // A batch without received bytes means the line was quiet for a tick, so a pending reply or
    // garbage is finished. After a loss the pending bytes are flushed as well, so they end before
    // the Lost row instead of joining bytes that come after the gap.
    if (!received || batch.lost > 0)
        framer_.flush(rows);
    if (batch.lost > 0) {
        // The tap was full: what it turned away came after these entries.
        MonitorFrame lost;
        // The Lost row takes the last entry's time, or the current time when the batch held no
        // entries.
        lost.timeUs = batch.entries.empty() ? LinkTap::nowUs() : batch.entries.back().timeUs;
        lost.kind = MonitorKind::Lost;
        lost.lostEntries = batch.lost;
        rows.push_back(std::move(lost));
    }
}

// While paused only the newest limit_ rows are kept; older held rows are dropped from the front,
// so the pause queue is bounded like the ring.
void BusMonitorModel::hold(std::vector<MonitorFrame> rows)
{
    for (auto& row : rows)
        held_.push_back(std::move(row));
    while (held_.size() > static_cast<std::size_t>(limit_))
        held_.pop_front();
}

void BusMonitorModel::show(std::vector<MonitorFrame> rows)
{
    if (rows.empty())
        return;
    const auto limit = static_cast<std::size_t>(limit_);
    // Example: with limit 10000 and a batch of 12000, appended_ skips the first 2000 serials,
    // base_ moves to that serial so slot 0 holds the first stored row, and the remaining 10000
    // rows fill the cleared ring from its start.
    if (rows.size() >= limit) {
        // The batch alone fills the ring: start it afresh with the newest rows.
        beginResetModel();
        appended_ += rows.size() - limit;
        base_ = appended_;
        ring_.clear();
        shown_.clear();
        for (std::size_t i = rows.size() - limit; i < rows.size(); ++i)
            store(std::move(rows[i]));
        endResetModel();
        return;
    }

    // This is the serial of the oldest row left in the ring after the batch. With limit 10,
    // serials 0..7 stored (appended_ 8) and 5 new rows, it is 8 + 5 - min(10, 13) = 3, so shown
    // serials 0..2 are about to be overwritten.
    const std::uint64_t newOldest =
        appended_ + rows.size() - std::min(limit, ring_.size() + rows.size());
    std::size_t expired = 0;
    while (expired < shown_.size() && shown_[expired] < newOldest)
        ++expired;
    // Expired rows leave the top of the view before their slots are overwritten, so the view never
    // reads a replaced row.
    if (expired > 0) {
        beginRemoveRows({}, 0, static_cast<int>(expired) - 1);
        shown_.erase(shown_.begin(), shown_.begin() + static_cast<std::ptrdiff_t>(expired));
        endRemoveRows();
    }

    const std::size_t before = shown_.size();
    std::vector<std::uint64_t> passing;
    // store is told not to touch shown_ here. The passing serials are collected instead, so that a
    // single insert notification covers all of them, placed after the rows that remain.
    for (auto& row : rows) {
        if (passes(row))
            passing.push_back(appended_);
        store(std::move(row), false);
    }
    if (passing.empty())
        return;
    const int first = static_cast<int>(before);
    beginInsertRows({}, first, first + static_cast<int>(passing.size()) - 1);
    shown_.insert(shown_.end(), passing.begin(), passing.end());
    endInsertRows();
}

// The row gets serial appended_. While the ring is filling it is pushed; after that it overwrites
// the slot of the serial limit_ rows older, which maps to the same slot.
void BusMonitorModel::store(MonitorFrame row, bool showIfPassing)
{
    if (showIfPassing && passes(row))
        shown_.push_back(appended_);
    if (ring_.size() < static_cast<std::size_t>(limit_))
        ring_.push_back(std::move(row));
    else
        ring_[slotOf(appended_)] = std::move(row);
    ++appended_;
}

void BusMonitorModel::setPaused(bool paused)
{
    if (paused == paused_)
        return;
    paused_ = paused;
    // Held rows are shown in arrival order through the same path as a live drain, which removes
    // expired rows and applies the ring limit.
    if (!paused_) {
        std::vector<MonitorFrame> rows(std::make_move_iterator(held_.begin()),
                                       std::make_move_iterator(held_.end()));
        held_.clear();
        show(std::move(rows));
    }
}

// A reply carries a device byte only when more than 3 raw bytes arrived, so while a device filter
// is set, shorter replies, garbage and Lost rows are hidden. The Garbage choice also admits Lost
// rows, the Reply choice admits every reply, and a command choice needs the same command and,
// unless its index is -1, the same index.
bool BusMonitorModel::passes(const MonitorFrame& frame) const
{
    if (deviceFilter_) {
        const bool hasDevice = frame.kind == MonitorKind::Command ||
                               (frame.kind == MonitorKind::Reply && frame.raw.size() > 3);
        if (!hasDevice || frame.device != *deviceFilter_)
            return false;
    }
    if (commandFilter_) {
        const auto& f = *commandFilter_;
        const bool garbageWanted = f.kind == MonitorKind::Garbage;
        if (garbageWanted)
            return frame.kind == MonitorKind::Garbage || frame.kind == MonitorKind::Lost;
        if (frame.kind != f.kind)
            return false;
        if (f.kind == MonitorKind::Command)
            return frame.command == f.command && (f.index < 0 || frame.index == f.index);
    }
    return true;
}

void BusMonitorModel::setDeviceFilter(std::optional<int> device)
{
    deviceFilter_ = device;
    rebuildVisible();
}

void BusMonitorModel::setCommandFilter(std::optional<MonitorCommandFilter> filter)
{
    commandFilter_ = filter;
    rebuildVisible();
}

// Runs after a filter change: every row in the ring is tested again, oldest serial first, so rows
// that were hidden before can reappear.
void BusMonitorModel::rebuildVisible()
{
    beginResetModel();
    shown_.clear();
    for (std::uint64_t serial = oldestSerial(); serial < appended_; ++serial) {
        if (passes(frameOf(serial)))
            shown_.push_back(serial);
    }
    endResetModel();
}

void BusMonitorModel::clear()
{
    beginResetModel();
    shown_.clear();
    ring_.clear(); // keeps the reserved room
    held_.clear();
    // base_ moves to the next serial so that the ring fills again from slot 0, while serials keep
    // counting upward.
    base_ = appended_;
    endResetModel();
}

std::size_t BusMonitorModel::slotOf(std::uint64_t serial) const
{
    // Example: with limit 4 and base_ 10, serial 15 sits at slot (15 - 10) % 4 = 1.
    return static_cast<std::size_t>((serial - base_) % static_cast<std::uint64_t>(limit_));
}

const MonitorFrame& BusMonitorModel::frameOf(std::uint64_t serial) const
{
    return ring_[slotOf(serial)];
}

const MonitorFrame& BusMonitorModel::frameAt(int row) const
{
    // The row is an index into the shown serials, not into the ring; data() checks it against
    // rowCount before calling here.
    return frameOf(shown_[static_cast<std::size_t>(row)]);
}

int BusMonitorModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(shown_.size());
}

int BusMonitorModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QString BusMonitorModel::cellText(int row, int column) const
{
    const MonitorFrame& f = frameAt(row);
    const bool isFrame = f.kind == MonitorKind::Command || f.kind == MonitorKind::Reply;
    switch (column) {
    case TimeColumn:
        return TimeText(f.timeUs);
    case DirectionColumn:
        if (f.kind == MonitorKind::Lost)
            return {};
        return f.direction == TapDirection::Sent ? tr("Sent") : tr("Received");
    case DeviceColumn:
        // The same rule as in passes: a reply of 3 bytes or fewer has no device to show.
        if (f.kind == MonitorKind::Command || (f.kind == MonitorKind::Reply && f.raw.size() > 3))
            return QString::number(f.device);
        return {};
    case CommandColumn:
        switch (f.kind) {
        case MonitorKind::Command:
            return CommandName(f.command, f.index);
        case MonitorKind::Reply:
            return tr("Reply");
        case MonitorKind::Garbage:
            return tr("Garbage");
        case MonitorKind::Lost:
            return tr("Lost");
        }
        return {};
    case FieldsColumn:
        switch (f.kind) {
        case MonitorKind::Command:
            return tr("sub %1,%2  index %3  type %4  length %5  data %6")
                .arg(f.sub1)
                .arg(f.sub2)
                .arg(f.index)
                .arg(f.type)
                .arg(f.dataCount)
                .arg(Hex(f.data()));
        case MonitorKind::Reply:
            return tr("slot %1  tag %2  gate %3  data %4")
                .arg(f.slot)
                .arg(f.tag)
                .arg(f.gate)
                .arg(Hex(f.data()));
        case MonitorKind::Garbage:
            return tr("bytes %1").arg(Hex(f.raw));
        case MonitorKind::Lost:
            return tr("%1 entries not recorded: the monitor fell behind").arg(f.lostEntries);
        }
        return {};
    case ChecksumColumn:
        // Lost rows leave this column blank; garbage rows still show their verdict.
        if (!isFrame && f.kind != MonitorKind::Garbage)
            return {};
        switch (f.verdict) {
        case Verdict::ChecksumGood:
            return tr("OK");
        case Verdict::ChecksumBad:
            return tr("bad: %1, expected %2").arg(HexByte(f.checksum), HexByte(f.expectedChecksum));
        case Verdict::NoChecksum:
            return tr("none (reply)");
        case Verdict::IncompleteReply:
            return tr("incomplete: %1 of %2 data bytes").arg(f.dataCount).arg(ReplyDataBytes);
        case Verdict::NotAFrame:
            return tr("not a frame");
        }
        return {};
    default:
        return {};
    }
}

QVariant BusMonitorModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= ColumnCount)
        return {};
    if (role == Qt::DisplayRole)
        return cellText(index.row(), index.column());
    if (role == Qt::ToolTipRole)
        return Hex(frameAt(index.row()).raw);
    return {};
}

QVariant BusMonitorModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    switch (section) {
    case TimeColumn:
        return tr("Time");
    case DirectionColumn:
        return tr("Direction");
    case DeviceColumn:
        return tr("Device");
    case CommandColumn:
        return tr("Command");
    case FieldsColumn:
        return tr("Fields");
    case ChecksumColumn:
        return tr("Checksum");
    default:
        return {};
    }
}

// The headers and every visible cell are reported as changed, so views read the translated texts
// again. The cell update is skipped when there are no rows, because index(-1, ...) would be
// invalid.
void BusMonitorModel::retranslate()
{
    emit headerDataChanged(Qt::Horizontal, 0, ColumnCount - 1);
    if (rowCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, ColumnCount - 1));
}

// The output is tab-separated: the column names plus a Bytes column, then one line for each shown
// row in view order. Rows hidden by the filters are left out.
QString BusMonitorModel::text() const
{
    QString out;
    QTextStream stream(&out);
    QStringList header;
    for (int column = 0; column < ColumnCount; ++column)
        header << headerData(column, Qt::Horizontal).toString();
    header << tr("Bytes");
    stream << header.join(QLatin1Char('\t')) << '\n';
    for (int row = 0; row < rowCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < ColumnCount; ++column)
            cells << cellText(row, column);
        cells << Hex(frameAt(row).raw);
        stream << cells.join(QLatin1Char('\t')) << '\n';
    }
    return out;
}

bool BusMonitorModel::saveText(const QString& path, QString* error) const
{
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves an existing file as it was. On any failure the error text is copied out and the
    // write is cancelled.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text) || file.write(text().toUtf8()) < 0 ||
        !file.commit()) {
        if (error)
            *error = file.errorString();
        file.cancelWriting();
        return false;
    }
    return true;
}

} // namespace sorvane
