// SPDX-License-Identifier: GPL-3.0-or-later
#include "CtlSingle.h"

#include "CtlTransfer.h"
#include "Manifest.h"
#include "programs/ProgramTransfer.h"
#include "programs/SetupFiles.h"

namespace sorvane::ctl
{

// These keys are the ones PrintPlain reads for non-scan entries and --json prints as they are.
QJsonObject SlotObject(int id, int slot, const ProgramImage& image, const QString& file)
{
    return {{"device", id},
            {"slot", slot},
            {"name", ProgramName(image)},
            {"file", file},
            {"sha256", Sha256Hex(image)}};
}

// Each check that fails calls work.fail and returns with no report entry; an entry means the file
// was written and read back equal.
void RunRead(Work& work, int id, int slot, const QString& path)
{
    work.progress.setTotal(1);
    work.progress.begin(SlotText(id, slot));
    // Slot WorkingSettings is read without a header check; any other slot must answer and be in
    // use before the read starts.
    if (slot != WorkingSettings) {
        const auto header = QueryHeader(work.bus, id, slot);
        if (!header) {
            work.fail(SlotText(id, slot) + QStringLiteral(": no answer"));
            return;
        }
        if (!header->inUse) {
            work.fail(SlotText(id, slot) + QStringLiteral(": the slot is empty"));
            return;
        }
    }
    const auto image = ReadSlot(work.bus, id, slot);
    // A read cut short by a stop returns before the failure check, so it is not reported as an
    // incomplete read.
    if (work.stopping())
        return;
    if (!image) {
        work.fail(SlotText(id, slot) + QStringLiteral(": read incomplete"));
        return;
    }
    QString reason;
    if (!WriteSetupFile(path, *image, &reason)) {
        work.fail(QStringLiteral("%1: %2").arg(path, reason));
        return;
    }
    // Reading the file back and comparing the images shows that the file on disk holds exactly
    // what the device gave.
    const SetupFileRead back = ReadSetupFile(path);
    if (back.status != SetupFileRead::Status::Ok || back.image != *image) {
        work.fail(path + QStringLiteral(": the file does not read back as written"));
        return;
    }
    work.report.done.append(SlotObject(id, slot, *image, path));
    work.progress.finish(QStringLiteral("read into %1").arg(path));
}

void RunWrite(Work& work, int id, int slot, const QString& path, const std::optional<QString>& name)
{
    work.progress.setTotal(1);
    // The bar for this slot counts the write, its check read and the recall: 2 + 1 = 3 transfers.
    work.progress.begin(SlotText(id, slot), WriteAndCheckTransfers + 1); // and the recall
    const SetupFileRead file = ReadSetupFile(path);
    if (file.status != SetupFileRead::Status::Ok) {
        // A file of the wrong length gets a fixed message; any other bad status gives the reader's
        // own reason.
        const QString why = file.status == SetupFileRead::Status::WrongLength
                                ? QStringLiteral("not a 288-byte setup file")
                                : file.reason;
        work.fail(QStringLiteral("%1: %2").arg(path, why));
        return;
    }
    // A stop seen here ends the command before anything is sent to the device.
    if (work.stopping())
        return;
    // As File Down: the name given (or the file's own), padded, and in use.
    ProgramImage image = file.image;
    // The name given on the command line wins over the file's own; either is turned into the
    // padded name bytes.
    SetProgramName(image, ProgramNameBytes(name.value_or(ProgramName(file.image))));
    image[ImageLayout::InUse] = ProgramInUse;
    if (!WriteSlotVerified(work.bus, id, slot, image)) {
        work.fail(SlotText(id, slot) + QStringLiteral(": not written (no complete acknowledgement "
                                                      "or it reads back different)"));
        return;
    }
    PauseBeforeRecall(work.bus);
    // The recall counts only after the write is verified and the pause has passed; a failure here
    // means the slot holds the image but may not be loaded.
    if (!RecallChecked(work.bus, id, slot, image)) {
        work.fail(SlotText(id, slot) + QStringLiteral(": written, but the recall got no answer"));
        return;
    }
    // The entry describes the image as sent, with its new name and in-use byte, so its sha256 can
    // differ from a hash of the file.
    work.report.done.append(SlotObject(id, slot, image, path));
    work.progress.finish(QStringLiteral("written and recalled"));
}

} // namespace sorvane::ctl
