// SPDX-License-Identifier: GPL-3.0-or-later
#include "PseudoTerminal.h"

#include <QByteArray>
#include <QFile>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

namespace sorvane::bussim
{

namespace
{
// Reads errno when called, so it must come straight after the failing call; open() builds its
// message before close() can change errno.
QString SystemError(const char* what)
{
    return QStringLiteral("%1: %2").arg(QLatin1String(what),
                                        QString::fromLocal8Bit(std::strerror(errno)));
}

// Adds the given status flags to those already set, then marks the descriptor close-on-exec; false
// if any of the three fcntl calls fails.
bool SetFlags(int fd, int statusFlags)
{
    const int current = ::fcntl(fd, F_GETFL);
    if (current < 0 || ::fcntl(fd, F_SETFL, current | statusFlags) < 0)
        return false;
    return ::fcntl(fd, F_SETFD, FD_CLOEXEC) == 0;
}
} // namespace

bool PseudoTerminal::open(QString* error)
{
    // Releases any earlier pair first, so a second open() yields a new terminal and slave path.
    close();
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (master_ < 0) {
        *error = SystemError("posix_openpt");
        return false;
    }
    char name[128] = {};
    // The slave cannot be opened until grantpt and unlockpt succeed; ptsname_r fails if the path
    // does not fit the 128-byte buffer.
    if (::grantpt(master_) != 0 || ::unlockpt(master_) != 0 ||
        ::ptsname_r(master_, name, sizeof name) != 0) {
        *error = SystemError("preparing the pseudo-terminal");
        close();
        return false;
    }
    slavePath_ = QString::fromLocal8Bit(name);
    slave_ = ::open(name, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (slave_ < 0) {
        *error = SystemError("opening the slave side");
        close();
        return false;
    }
    termios settings{};
    if (::tcgetattr(slave_, &settings) != 0) {
        *error = SystemError("tcgetattr");
        close();
        return false;
    }
    // Raw bytes both ways: no echo, no line editing, no translation.
    ::cfmakeraw(&settings);
    ::cfsetispeed(&settings, B57600);
    ::cfsetospeed(&settings, B57600);
    settings.c_cflag |= CLOCAL | CREAD;
    // The master becomes non-blocking so that ReplyWriter's writes return EAGAIN on a full line
    // instead of stalling the event loop.
    if (::tcsetattr(slave_, TCSANOW, &settings) != 0 || !SetFlags(master_, O_NONBLOCK)) {
        *error = SystemError("setting up the line");
        close();
        return false;
    }
    return true;
}

void PseudoTerminal::close()
{
    if (master_ >= 0)
        ::close(master_);
    if (slave_ >= 0)
        ::close(slave_);
    // Resetting to -1 makes a second close() do nothing and isOpen() false.
    master_ = -1;
    slave_ = -1;
    slavePath_.clear();
}

bool SymlinkPlaceIsFree(const QString& linkPath, QString* error)
{
    struct stat existing {
    };
    // lstat does not follow links, so any symlink counts as free, even a dangling one; when lstat
    // fails, e.g. because nothing is there, the place is free as well.
    if (::lstat(QFile::encodeName(linkPath).constData(), &existing) == 0 &&
        !S_ISLNK(existing.st_mode)) {
        *error = QStringLiteral("%1 exists and is not a symlink").arg(linkPath);
        return false;
    }
    return true;
}

bool PointSymlink(const QString& linkPath, const QString& target, QString* error)
{
    if (!SymlinkPlaceIsFree(linkPath, error))
        return false;
    const QByteArray link = QFile::encodeName(linkPath);
    // For "/tmp/dsp" and process 4242 the temporary is "/tmp/dsp.bussim-4242"; a leftover of that
    // name is removed so symlink() does not fail on it.
    const QByteArray temporary = link + ".bussim-" + QByteArray::number(::getpid());
    ::unlink(temporary.constData());
    if (::symlink(QFile::encodeName(target).constData(), temporary.constData()) != 0) {
        *error = SystemError("creating the symlink");
        return false;
    }
    // rename() replaces an existing symlink in one step, so the path is never missing in between.
    if (::rename(temporary.constData(), link.constData()) != 0) {
        *error = SystemError("placing the symlink");
        ::unlink(temporary.constData());
        return false;
    }
    return true;
}

void RemoveSymlinkTo(const QString& linkPath, const QString& target)
{
    const QByteArray link = QFile::encodeName(linkPath);
    char pointsTo[4096] = {};
    // readlink does not terminate the text, so only length bytes are used; a missing path or one
    // that is not a symlink returns early and nothing is removed.
    const ssize_t length = ::readlink(link.constData(), pointsTo, sizeof pointsTo - 1);
    if (length < 0)
        return;
    if (QFile::decodeName(QByteArray(pointsTo, static_cast<qsizetype>(length))) == target)
        ::unlink(link.constData());
}

} // namespace sorvane::bussim
