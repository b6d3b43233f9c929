#pragma once

// What the COM Setup window does, apart from drawing: the list of available
// ports, choosing one, and saving the choice.

#include "link/PortSettings.h"

#include <QList>
#include <QString>
#include <functional>

namespace sorvane
{

class ComSetup
{
public:
    // `portNumber` is the program's current port; `apply` tells the link.
    ComSetup(int& portNumber, PortCatalog& catalog, QSettings& settings,
             std::function<void(int)> apply);

    struct Entry {
        int number;
        QString text; // "COM3", with the device path beside it off Windows
    };

    // Refreshes the list of available ports among COM1..COM120.
    QList<Entry> refresh();
    const QList<Entry>& entries() const { return entries_; }

    // Takes the port if it is still available, otherwise port 1.
    void choose(int number);
    int current() const { return portNumber_; }
    QString currentText() const { return PortName(portNumber_); }

    void save();

private:
    int& portNumber_;
    PortCatalog& catalog_;
    QSettings& settings_;
    std::function<void(int)> apply_;
    QList<Entry> entries_;
};

} // namespace sorvane
