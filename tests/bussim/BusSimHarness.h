// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Test side of the simulated bus: starts sorvane-bussim, opens its pseudo-terminal like a
// host's serial port, and reads reply frames with poll() and a deadline.

#include <QByteArray>
#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <cstdint>

namespace bussimtest
{

// "05 00 00 E7 00 00 01 6E" -> that packet with its checksum, framed by 41 52 60 / A8 B9 C0.
QByteArray Frame(const QString& packetHex);
QByteArray Hex(const QString& hex);

struct ReplyFrame {
    QByteArray raw; // 27 bytes as received
    std::uint8_t responder() const { return static_cast<std::uint8_t>(raw[3]); }
    std::uint8_t gate() const { return static_cast<std::uint8_t>(raw[8]); }
    std::uint8_t tag() const { return static_cast<std::uint8_t>(raw[9]); }
    std::uint8_t slot() const { return static_cast<std::uint8_t>(raw[10]); }
    QByteArray data() const { return raw.mid(11, 16); }
    // Status byte n, counted from 1.
    std::uint8_t dataByte(int n) const { return static_cast<std::uint8_t>(raw[10 + n]); }
};

// The host's end of the line.
class HostLine
{
public:
    HostLine() = default;
    HostLine(const HostLine&) = delete;
    HostLine& operator=(const HostLine&) = delete;
    ~HostLine() { close(); }

    bool open(const QString& path);
    void close();
    bool write(const QByteArray& bytes);
    // Whatever arrives until `count` bytes are in or the deadline passes.
    QByteArray read(int count, int timeoutMs);
    // Reads reply frames until `count` have arrived or the deadline passes.
    QList<ReplyFrame> replies(int count, int timeoutMs);
    // True when the other end has gone away (hang-up or error on the line).
    bool waitForHangup(int timeoutMs);

private:
    int fd_ = -1;
};

class BusSim
{
public:
    BusSim() = default;
    BusSim(const BusSim&) = delete;
    BusSim& operator=(const BusSim&) = delete;
    ~BusSim();

    // Starts the simulator and waits for the line's path; opens the line unless told not to.
    bool start(const QStringList& arguments, bool openLine = true);
    QString path() const { return path_; }
    QProcess& process() { return process_; }
    HostLine& line() { return line_; }

    // Next line on the simulator's stdout, or an empty string after the deadline.
    QString stdoutLine(int timeoutMs = 3000);
    // Sends a control command and returns the simulator's answer line.
    QString control(const QString& command);

    // A request and the reply it must get (within a generous deadline).
    ReplyFrame ask(const QString& packetHex);
    // True when the frame gets no reply: a presence query to `witnessId` is sent right
    // behind it, and only the witness's reply may come back.
    bool staysUnanswered(const QByteArray& frame, int witnessId);
    // Reads program `number` of device `id` block by block: 288 bytes, or less on failure.
    QByteArray readProgram(int id, int number);

private:
    QProcess process_;
    QString path_;
    HostLine line_;
    QByteArray stdoutBuffer_;
};

// Log lines with the time stamps blanked ("t=*"), once `needle` has shown up (or not).
QStringList LogLines(const QString& logPath, const QString& needle = {}, int timeoutMs = 2000);

} // namespace bussimtest
