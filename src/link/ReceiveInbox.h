#pragma once

// Received bytes on their way from the link thread to the reply parser, in
// arrival order. The link thread puts, the user-interface thread takes
// everything at once; whoever takes first gets the bytes, so a batch is never
// parsed twice or out of order.

#include <QByteArray>
#include <QMutex>
#include <utility>

namespace sorvane
{

class ReceiveInbox
{
public:
    // True when the inbox was empty before: the taker needs telling.
    bool put(const QByteArray& bytes)
    {
        const QMutexLocker lock(&mutex_);
        const bool wasEmpty = bytes_.isEmpty();
        bytes_ += bytes;
        return wasEmpty && !bytes.isEmpty();
    }

    QByteArray takeAll()
    {
        const QMutexLocker lock(&mutex_);
        return std::exchange(bytes_, {});
    }

private:
    QMutex mutex_;
    QByteArray bytes_;
};

} // namespace sorvane
