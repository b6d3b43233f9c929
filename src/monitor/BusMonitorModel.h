// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The bus monitor's rows: every frame the link wrote and every reply it read,
// decoded, in the order they crossed the line. While capturing, a 100 ms
// timer takes what the link's tap recorded; the link itself never waits for
// this. The rows live in a ring of fixed size, so the memory stays flat on a
// bus polled for hours: the oldest rows make room for new ones. Pausing
// freezes the rows shown and keeps what arrives meanwhile (the newest, up to
// the ring's size) for when the pause ends. No widgets: tests read it directly.

#include "monitor/FrameDecoding.h"

#include <QAbstractTableModel>
#include <QTimer>
#include <deque>
#include <optional>

namespace sorvane
{

// The command column's filter: one command (one connection index, or all when
// index is -1), or all replies, or all rows that are no frames.
struct MonitorCommandFilter {
    MonitorKind kind = MonitorKind::Command;
    std::uint8_t command = 0;
    int index = -1;
};

class BusMonitorModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Column {
        TimeColumn,
        DirectionColumn,
        DeviceColumn,
        CommandColumn,
        FieldsColumn,
        ChecksumColumn,
        ColumnCount
    };
    static constexpr int DefaultLimit = 10000;
    static constexpr int DrainIntervalMs = 100;

    explicit BusMonitorModel(LinkTap& tap, int limit = DefaultLimit, QObject* parent = nullptr);
    ~BusMonitorModel() override;

    // On: the tap records and the timer takes its entries. Off: the tap costs
    // nothing; the rows stay.
    void setCapturing(bool on);
    bool capturing() const { return capturing_; }
    // Takes everything the tap holds (the timer's tick). A tick that brought
    // no received bytes finishes a reply or garbage still pending: the line
    // has been quiet for a whole tick.
    void drain();
    QTimer& drainTimer() { return drainTimer_; }

    void setPaused(bool paused);
    bool paused() const { return paused_; }
    void setDeviceFilter(std::optional<int> device);
    void setCommandFilter(std::optional<MonitorCommandFilter> filter);
    void clear();

    const MonitorFrame& frameAt(int row) const;
    QString cellText(int row, int column) const;
    // The rows shown, one line each with the raw bytes, headed by the column names.
    QString text() const;
    bool saveText(const QString& path, QString* error = nullptr) const;

    // The ring: rows kept (shown or filtered out) and the room reserved for them.
    int limit() const { return limit_; }
    std::size_t storedFrames() const { return ring_.size(); }
    std::size_t storageCapacity() const { return ring_.capacity(); }
    std::size_t heldFrames() const { return held_.size(); }

    // The language changed: every text is read again.
    void retranslate();

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    void decode(LinkTap::Batch batch, std::vector<MonitorFrame>& rows);
    void show(std::vector<MonitorFrame> rows);
    void hold(std::vector<MonitorFrame> rows);
    bool passes(const MonitorFrame& frame) const;
    void store(MonitorFrame row, bool showIfPassing = true);
    std::size_t slotOf(std::uint64_t serial) const;
    const MonitorFrame& frameOf(std::uint64_t serial) const;
    std::uint64_t oldestSerial() const { return appended_ - ring_.size(); }
    void rebuildVisible();

    LinkTap& tap_;
    const int limit_;
    QTimer drainTimer_;
    ReplyFramer framer_;
    bool capturing_ = false;
    bool paused_ = false;
    std::optional<int> deviceFilter_;
    std::optional<MonitorCommandFilter> commandFilter_;

    // The row with serial s sits at (s - base_) % limit: the ring fills from
    // its start after a clear and then overwrites its oldest row.
    std::vector<MonitorFrame> ring_;
    std::uint64_t base_ = 0;
    std::uint64_t appended_ = 0;      // serial of the next row
    std::deque<std::uint64_t> shown_; // serials that pass the filters, oldest first
    std::deque<MonitorFrame> held_;   // arrived while paused
};

} // namespace sorvane
