// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the COM Setup window does, apart from drawing: the list of available
// ports, choosing one, and saving the choice.

#include "link/NetworkAddress.h"
#include "link/PortSettings.h"

#include <QList>
#include <QString>
#include <functional>
#include <optional>

namespace sorvane
{

// The port number a text in the port field names: "COM120", "com 120",
// "120", or a list entry with its device path beside the name. Nothing when
// the text names no port 1..255.
std::optional<int> ParsePortText(const QString& text);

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

    // The port the field shows, typed or chosen: the current port stays, an
    // available one is taken, anything else is refused and changes nothing.
    enum class Taken { Port, NotAPort, NotAvailable };
    Taken takeShown(const QString& text);
    int current() const { return portNumber_; }
    QString currentText() const { return PortName(portNumber_); }
    // What the current port number names: a device path or a network address.
    QString catalogPath() const { return catalog_.devicePath(portNumber_); }

    // Takes the serial device server, kept under a port number of its own
    // (the one that names it already, else a free one, now stored). False
    // when no number is left for it.
    bool chooseNetwork(const NetworkAddress& address);

    void save();

private:
    int& portNumber_;
    PortCatalog& catalog_;
    QSettings& settings_;
    std::function<void(int)> apply_;
    QList<Entry> entries_;
};

} // namespace sorvane
