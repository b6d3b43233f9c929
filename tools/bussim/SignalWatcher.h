// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Turns SIGINT and SIGTERM into a Qt signal on the event loop, so that the simulator
// can remove its symlink and close the line in an orderly way.

#include <QObject>

namespace sorvane::bussim
{

class SignalWatcher : public QObject
{
    Q_OBJECT
public:
    explicit SignalWatcher(QObject* parent = nullptr);
    ~SignalWatcher() override;
    bool isValid() const { return pipe_[0] >= 0; }

signals:
    void terminationRequested();

private:
    int pipe_[2] = {-1, -1};
};

} // namespace sorvane::bussim
