#pragma once

// Polls every ID of a range with the presence query and lists the IDs that
// answer, row by row.

#include "session/Session.h"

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
public:
    BusSearch(Session& session, SearchView view);

    void run(int firstId, int lastId);
    // Ends the search after the ID being polled.
    void stop() { currentId_ = 255; }
    bool running() const { return running_; }
    SearchView& view() { return view_; }

private:
    void poll(int id);

    Session& session_;
    SearchView view_;
    int currentId_ = 0;
    bool running_ = false;
};

} // namespace sorvane
