// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/WaitPumping.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

namespace sorvane
{

// A wait of zero or less skips the nested loop and only runs the events already pending, once.
void WaitPumping(int ms)
{
    if (ms <= 0) {
        PumpMessages();
        return;
    }
    QEventLoop loop;
    QTimer::singleShot(ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    // exec returns only when the single-shot timer quits the loop; meanwhile this thread's other
    // timers and I/O events are delivered as usual.
    loop.exec();
}

void PumpMessages()
{
    QCoreApplication::processEvents();
}

} // namespace sorvane
