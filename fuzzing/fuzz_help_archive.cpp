// SPDX-License-Identifier: GPL-3.0-or-later
// Any bytes as a compiled help file: opened through the program's reader from
// a file, as the help window opens one, then looked up the way it looks up
// pages and keywords. A damaged file may fail to open; it must not crash,
// hang or read out of bounds.

#include "HelpLookups.h"

#include <QString>
#include <cstdio>
#include <sys/mman.h>
#include <unistd.h>

using namespace sorvane;

namespace
{
// One in-memory file for the whole run, rewritten for each input.
int HelpFile()
{
    static const int fd = memfd_create("fuzz-help.chm", 0);
    FUZZ_CHECK(fd >= 0);
    return fd;
}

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
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const int fd = HelpFile();
    FUZZ_CHECK(Rewrite(fd, data, size));
    ChmArchive archive;
    if (!archive.open(QStringLiteral("/proc/self/fd/%1").arg(fd)))
        return 0;
    fuzz::LookUpLikeTheViewer(archive);
    return 0;
}
