// SPDX-License-Identifier: GPL-3.0-or-later
#include "BusSimHarness.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QRegularExpression>
#include <QThread>
#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace bussimtest
{

namespace
{
// Length of every reply frame: ReplyFrame's fields reach raw[10], then 16 data bytes follow, 11 +
// 16 = 27; replies() cuts the byte stream into pieces of this size.
constexpr int kReplySize = 27;
constexpr int kReplyDeadlineMs = 3000;
} // namespace

QByteArray Hex(const QString& hex)
{
    return QByteArray::fromHex(hex.toLatin1());
}

QByteArray Frame(const QString& packetHex)
{
    QByteArray packet = Hex(packetHex);
    // The sum may grow past 255; only its low byte is appended. Example: 05 00 00 E6 64 00 01 00
    // sums to 5 + 230 + 100 + 1 = 336 = 0x150, so the checksum byte is 50.
    unsigned sum = 0;
    for (char c : packet)
        sum += static_cast<std::uint8_t>(c);
    packet.append(static_cast<char>(sum & 0xFF));
    return Hex(QStringLiteral("41 52 60")) + packet + Hex(QStringLiteral("A8 B9 C0"));
}

bool HostLine::open(const QString& path)
{
    // Closing first lets open() be called again without leaving the previous descriptor open.
    close();
    // O_NOCTTY keeps the pseudo-terminal from becoming the test's controlling terminal; O_NONBLOCK
    // makes reads and writes return at once, so the loops below do the waiting with poll and
    // deadlines.
    fd_ = ::open(QFile::encodeName(path).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (fd_ < 0)
        return false;
    termios settings{};
    // On failure fd_ stays set, so close() or the destructor still releases it.
    if (::tcgetattr(fd_, &settings) != 0)
        return false;
    ::cfmakeraw(&settings);
    return ::tcsetattr(fd_, TCSANOW, &settings) == 0;
}

void HostLine::close()
{
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
}

// Loops over partial writes for up to 2 seconds; EAGAIN, EINTR or a zero-byte write sleep 1 ms and
// retry, any other error gives false at once, and false also means the deadline passed before
// every byte went out.
bool HostLine::write(const QByteArray& bytes)
{
    qsizetype done = 0;
    QDeadlineTimer deadline(2000);
    while (done < bytes.size() && !deadline.hasExpired()) {
        const ssize_t n =
            ::write(fd_, bytes.constData() + done, static_cast<std::size_t>(bytes.size() - done));
        if (n > 0)
            done += n;
        else if (n < 0 && errno != EAGAIN && errno != EINTR)
            return false;
        else
            QThread::msleep(1);
    }
    return done == bytes.size();
}

QByteArray HostLine::read(int count, int timeoutMs)
{
    QByteArray bytes;
    QDeadlineTimer deadline(timeoutMs);
    while (bytes.size() < count) {
        pollfd p{fd_, POLLIN, 0};
        // A negative timeout makes a deadline that never expires; remainingTime() then returns -1
        // and poll waits without limit. A poll timeout or error ends the read with whatever
        // arrived.
        const int ready = ::poll(&p, 1, static_cast<int>(deadline.remainingTime()));
        if (ready <= 0)
            break;
        char chunk[512];
        // Never asks for more than is still missing, so bytes of a following frame stay in the
        // line for the next call.
        const ssize_t n = ::read(
            fd_, chunk,
            std::min<std::size_t>(sizeof chunk, static_cast<std::size_t>(count - bytes.size())));
        if (n > 0)
            bytes.append(chunk, n);
        else if (n == 0 || (errno != EAGAIN && errno != EINTR))
            break;
    }
    return bytes;
}

QList<ReplyFrame> HostLine::replies(int count, int timeoutMs)
{
    QList<ReplyFrame> frames;
    // Only whole frames are kept: 60 bytes give 2 frames and the last 6 bytes are dropped. Frames
    // are cut at fixed offsets without checking their header bytes.
    const QByteArray bytes = read(count * kReplySize, timeoutMs);
    for (qsizetype at = 0; at + kReplySize <= bytes.size(); at += kReplySize)
        frames.append({bytes.mid(at, kReplySize)});
    return frames;
}

// Polls until the deadline; POLLHUP or POLLERR means the far end went away, and so does a read
// returning 0 or failing with EIO. Any data still in the line is read and discarded so it cannot
// keep poll reporting readiness.
bool HostLine::waitForHangup(int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired()) {
        pollfd p{fd_, POLLIN, 0};
        if (::poll(&p, 1, static_cast<int>(deadline.remainingTime())) <= 0)
            return false;
        if (p.revents & (POLLHUP | POLLERR))
            return true;
        char chunk[256];
        const ssize_t n = ::read(fd_, chunk, sizeof chunk);
        if (n == 0 || (n < 0 && errno == EIO))
            return true;
    }
    return false;
}

BusSim::~BusSim()
{
    line_.close();
    // Asks the simulator to end with a terminate request, kills it if it has not finished within 3
    // seconds, then waits again so the process has ended before QProcess is destroyed.
    if (process_.state() != QProcess::NotRunning) {
        process_.terminate();
        if (!process_.waitForFinished(3000))
            process_.kill();
        process_.waitForFinished(3000);
    }
}

bool BusSim::start(const QStringList& arguments, bool openLine)
{
    // SORVANE_BUSSIM is a macro holding the simulator's program path.
    process_.start(QStringLiteral(SORVANE_BUSSIM), arguments);
    if (!process_.waitForStarted(5000))
        return false;
    // The simulator's first stdout line must be its line path; an empty string after the 5-second
    // deadline also fails the /dev/ check.
    path_ = stdoutLine(5000);
    if (!path_.startsWith(QLatin1String("/dev/")))
        return false;
    // With openLine false the caller opens the line itself, as idleUsesNoCpu does with its own
    // HostLine.
    return !openLine || line_.open(path_);
}

QString BusSim::stdoutLine(int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    // Bytes after the first newline stay in stdoutBuffer_, so several lines arriving in one chunk
    // are returned one per call, in order. waitForReadyRead failing, through timeout or the
    // process ending, gives an empty string.
    while (!stdoutBuffer_.contains('\n')) {
        if (deadline.hasExpired() ||
            !process_.waitForReadyRead(static_cast<int>(deadline.remainingTime())))
            return {};
        stdoutBuffer_ += process_.readAllStandardOutput();
    }
    const qsizetype end = stdoutBuffer_.indexOf('\n');
    const QString line = QString::fromLocal8Bit(stdoutBuffer_.left(end));
    stdoutBuffer_.remove(0, end + 1);
    return line;
}

QString BusSim::control(const QString& command)
{
    process_.write((command + QLatin1Char('\n')).toLocal8Bit());
    process_.waitForBytesWritten(2000);
    // The answer is simply the next stdout line, so any unread earlier line would be returned
    // instead.
    return stdoutLine();
}

ReplyFrame BusSim::ask(const QString& packetHex)
{
    line_.write(Frame(packetHex));
    const QList<ReplyFrame> got = line_.replies(1, kReplyDeadlineMs);
    // An empty ReplyFrame when no complete reply came within kReplyDeadlineMs.
    return got.isEmpty() ? ReplyFrame{} : got.constFirst();
}

bool BusSim::staysUnanswered(const QByteArray& frame, int witnessId)
{
    // The witness is a presence query to witnessId, the same packet the tests send with
    // PresenceQuery; its reply carries slot 231, which is 0xE7.
    const QByteArray witness =
        Frame(QStringLiteral("%1 00 00 E7 00 00 01 6E").arg(witnessId, 2, 16, QLatin1Char('0')));
    line_.write(frame + witness);
    const QList<ReplyFrame> got = line_.replies(1, kReplyDeadlineMs);
    // The reply must come from the witness: had the frame been answered, its reply would come
    // first. The following 20 ms read catches a reply arriving late.
    if (got.size() != 1 || got.constFirst().responder() != witnessId ||
        got.constFirst().slot() != 231)
        return false;
    // Nothing may trail the witness either.
    return line_.read(1, 20).isEmpty();
}

QByteArray BusSim::readProgram(int id, int number)
{
    QByteArray image;
    // Eighteen blocks of 16 bytes make the 288-byte image; block numbers start at 1. The loop
    // stops at the first missing or mismatched reply, so a short result shows where reading
    // failed.
    for (int block = 1; block <= 18; ++block) {
        const ReplyFrame reply = ask(QStringLiteral("%1 00 00 C9 00 00 02 %2 %3")
                                         .arg(id, 2, 16, QLatin1Char('0'))
                                         .arg(number, 2, 16, QLatin1Char('0'))
                                         .arg(block, 2, 16, QLatin1Char('0')));
        if (reply.raw.size() != kReplySize || reply.responder() != id || reply.tag() != number ||
            reply.slot() != block)
            break;
        image += reply.data();
    }
    return image;
}

QStringList LogLines(const QString& logPath, const QString& needle, int timeoutMs)
{
    // Time stamps such as "t=12.345" become "t=*", so whole lines can be compared with fixed text.
    static const QRegularExpression time(QStringLiteral("t=[0-9]+\\.[0-9]{3}"));
    QDeadlineTimer deadline(timeoutMs);
    QStringList lines;
    for (;;) {
        // The whole file is read again on each pass because the simulator appends to it on its own
        // schedule; lines is cleared each time so nothing is counted twice.
        QFile file(logPath);
        lines.clear();
        if (file.open(QIODevice::ReadOnly)) {
            for (const QByteArray& raw : file.readAll().split('\n')) {
                if (!raw.isEmpty())
                    lines.append(QString::fromUtf8(raw).replace(time, QStringLiteral("t=*")));
            }
        }
        // An empty needle returns at the first pass; on timeout the lines are returned anyway and
        // the caller's comparison then fails.
        const bool found = needle.isEmpty() || lines.join(QLatin1Char('\n')).contains(needle);
        if (found || deadline.hasExpired())
            return lines;
        QThread::msleep(5);
    }
}

} // namespace bussimtest
