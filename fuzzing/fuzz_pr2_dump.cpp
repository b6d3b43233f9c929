// SPDX-License-Identifier: GPL-3.0-or-later
// `sorvane-pr2 dump` and `dump --json` on a file holding any bytes. A file of
// another size than a setup gets the one-line error and status 2; a setup
// dumps one field per line whatever its name holds, and as JSON that parses.

#include "FuzzCheck.h"
#include "SetupFileCommands.h"
#include "SetupFileReport.h"
#include "model/ProgramImage.h"

#include <QJsonDocument>
#include <QStringList>
#include <sys/mman.h>
#include <unistd.h>

using namespace sorvane;

namespace
{
// One in-memory file for the whole run; the static local creates it on the first input only.
int SetupFile()
{
    static const int fd = memfd_create("fuzz.Pr2", 0);
    FUZZ_CHECK(fd >= 0);
    return fd;
}

// Empties the file, then writes the whole input; pwrite may write less than asked, so the loop
// carries on from where it stopped, and a zero or negative result fails the rewrite.
bool Rewrite(int fd, const std::uint8_t* data, std::size_t size)
{
    if (ftruncate(fd, 0) != 0)
        return false;
    std::size_t done = 0;
    while (done < size) {
        const ssize_t written = pwrite(fd, data + done, size - done, static_cast<off_t>(done));
        if (written <= 0)
            return false;
        done += static_cast<std::size_t>(written);
    }
    return true;
}

struct Dumped {
    int status;
    QString out;
    QString err;
};

// Flushing both streams before returning moves their buffered text into result.out and result.err.
Dumped Dump(const QString& path, bool json)
{
    Dumped result;
    QTextStream out(&result.out);
    QTextStream err(&result.err);
    result.status = DumpSetupFile(path, json, out, err);
    out.flush();
    err.flush();
    return result;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const int fd = SetupFile();
    FUZZ_CHECK(Rewrite(fd, data, size));
    // The memfd has no name on disk, so the command opens it through the process's own descriptor
    // link.
    const QString path = QStringLiteral("/proc/self/fd/%1").arg(fd);

    const Dumped text = Dump(path, false);
    const Dumped json = Dump(path, true);
    // A file of any other size must be refused alike in both modes: error status, nothing on the
    // output, exactly one newline-ended line of error.
    if (size != ProgramImageSize) {
        for (const Dumped& refused : {text, json}) {
            FUZZ_CHECK(refused.status == Pr2ExitError);
            FUZZ_CHECK(refused.out.isEmpty());
            FUZZ_CHECK(refused.err.count(u'\n') == 1 && refused.err.endsWith(u'\n'));
        }
        return 0;
    }

    // The same bytes are read as an image here, so its field list and name can be set against what
    // the command printed.
    const ProgramImage image = ProgramImageFromBytes(
        QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
    FUZZ_CHECK(text.status == 0 && json.status == 0);
    FUZZ_CHECK(text.err.isEmpty() && json.err.isEmpty());
    const qsizetype fieldCount = DescribeSetup(image).size();
    const QStringList lines = text.out.split(u'\n');
    // One line per field plus the empty piece after the last newline: three fields split into four
    // pieces.
    FUZZ_CHECK(lines.size() == fieldCount + 1 && lines.last().isEmpty());
    for (qsizetype i = 0; i < fieldCount; ++i) {
        // No field line may hold a control character, whatever bytes the name holds.
        for (const QChar c : lines[i])
            FUZZ_CHECK(c.unicode() >= 0x20);
    }
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(json.out.toUtf8(), &error);
    // The JSON dump must parse as an object whose name matches ProgramName of the same image.
    FUZZ_CHECK(error.error == QJsonParseError::NoError && document.isObject());
    const QString name = document.object().value(QLatin1String("name")).toString();
    FUZZ_CHECK(name == ProgramName(image));
    return 0;
}
