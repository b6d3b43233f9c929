// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Polls every ID of a range with the presence query and lists the IDs that
// answer, row by row, as one operation on the bus.

#include "session/Session.h"

#include <QCoreApplication>
#include <functional>

namespace sorvane
{

struct SearchView {
    std::function<void(int row, int column, const QString& text)> setCell;
    std::function<void()> clearRows;
    std::function<void(int row)> selectRow;
    std::function<void(bool enabled)> setSearchEnabled;
    QString searchingText; // "Search..."
    QString noDeviceText;  // "No device..."
    QString foundSuffix;   // "........OK"
};

class BusSearch
{
    Q_DECLARE_TR_FUNCTIONS(BusSearch)
public:
    // `owner` is the window the search runs for.
    BusSearch(Session& session, SearchView view, const QObject* owner = nullptr);

    // Searches the IDs with the range bytes of the group window active last;
    // with no group window ever active nothing is sent and every ID shows
    // "No device...". False when another operation runs.
    bool run(int firstId, int lastId);
    // Ends the search after the ID being polled.
    void stop() { currentId_ = 255; }
    bool running() const { return running_; }
    SearchView& view() { return view_; }

private:
    void search(Operation& operation, int firstId, int lastId);

    Session& session_;
    SearchView view_;
    const QObject* owner_;
    int currentId_ = 0;
    bool running_ = false;
};

} // namespace sorvane
