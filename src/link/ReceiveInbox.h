// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Received bytes on their way from the link thread to the reply parser, in
// arrival order. The link thread puts, the user-interface thread takes
// everything at once; whoever takes first gets the bytes, so a batch is never
// parsed twice or out of order. When the line opens anew the bytes of the old
// opening are dropped, and the next take says so: the parser starts clean.

#include <QByteArray>
#include <QMutex>
#include <utility>

namespace sorvane
{

class ReceiveInbox
{
public:
    struct Taken {
        QByteArray bytes;
        bool lineReopened = false; // the line opened again since the last take
    };

    // True when the inbox was empty before: the taker needs telling.
    bool put(const QByteArray& bytes)
    {
        const QMutexLocker lock(&mutex_);
        const bool wasEmpty = bytes_.isEmpty();
        bytes_ += bytes;
        return wasEmpty && !bytes.isEmpty();
    }

    void lineOpened()
    {
        const QMutexLocker lock(&mutex_);
        bytes_.clear();
        reopened_ = true;
    }

    Taken takeAll()
    {
        const QMutexLocker lock(&mutex_);
        return {std::exchange(bytes_, {}), std::exchange(reopened_, false)};
    }

private:
    QMutex mutex_;
    QByteArray bytes_;
    bool reopened_ = false;
};

} // namespace sorvane
