// SPDX-License-Identifier: GPL-3.0-or-later
#include "CtlBackup.h"

#include "CtlBus.h"
#include "CtlScan.h"
#include "CtlSingle.h"
#include "CtlTransfer.h"
#include "Manifest.h"
#include "programs/ProgramTransfer.h"
#include "programs/SetupFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QSet>
#include <filesystem>
#include <system_error>

namespace sorvane::ctl
{

namespace
{

// Creates the folder and those above it; the reason when that fails.
bool MakeFolder(const QString& folder, QString* reason)
{
    std::error_code error;
    // A folder that already exists is not an error; the name goes through QFile::encodeName to
    // reach the file system in the local encoding.
    std::filesystem::create_directories(QFile::encodeName(folder).toStdString(), error);
    if (error) {
        *reason = QString::fromStdString(error.message());
        return false;
    }
    return true;
}

// The slots of one device worth saving: the working settings, then every
// slot whose header says it is in use.
QList<int> SlotsInUse(Work& work, int id)
{
    // The working settings are always saved, whatever the headers say.
    QList<int> used{WorkingSettings};
    work.progress.begin(QStringLiteral("device %1 headers").arg(id));
    // A stop request ends the loop early, leaving only the slots checked so far; a slot whose
    // header gets no answer is reported and left out.
    for (int slot = 1; slot <= ProgramSlotCount && !work.stopping(); ++slot) {
        // Were there 12 slots, slot 3 would show 25 percent.
        work.progress.setPercent(slot * 100 / ProgramSlotCount);
        const auto header = QueryHeader(work.bus, id, slot);
        if (!header)
            work.fail(SlotText(id, slot) + QStringLiteral(": no answer to the header query"));
        else if (header->inUse)
            used.append(slot);
    }
    return used;
}

void BackUpSlot(Work& work, int id, int slot, const QString& folder, Manifest& manifest)
{
    work.progress.begin(SlotText(id, slot));
    const auto image = ReadSlot(work.bus, id, slot);
    // Checked before the image, so a read cut short by a stop request is not reported as a
    // failure.
    if (work.stopping())
        return;
    if (!image) {
        work.fail(SlotText(id, slot) + QStringLiteral(": read incomplete"));
        return;
    }
    const QString relative = SlotFilePath(id, slot, ProgramName(*image));
    const QString path = QDir(folder).filePath(relative);
    QString reason;
    if (!MakeFolder(QFileInfo(path).path(), &reason) || !WriteSetupFile(path, *image, &reason)) {
        work.fail(QStringLiteral("%1: cannot be written: %2").arg(path, reason));
        return;
    }
    // Reading the file back and comparing catches a file that saves but does not decode to the
    // same bytes.
    const SetupFileRead back = ReadSetupFile(path);
    if (back.status != SetupFileRead::Status::Ok || back.image != *image) {
        work.fail(path + QStringLiteral(": does not read back as written"));
        return;
    }
    manifest.entries.append({id, slot, ProgramName(*image), relative, Sha256Hex(*image),
                             QDateTime::currentDateTimeUtc()});
    // Saved after every file, so a run that stops midway still leaves a manifest listing each file
    // saved so far; on failure the entry is taken back and the slot is not counted as done.
    if (!manifest.save(folder, &reason)) {
        manifest.entries.removeLast();
        work.fail(QStringLiteral("%1: the manifest cannot be written: %2").arg(folder, reason));
        return;
    }
    work.report.done.append(SlotObject(id, slot, *image, relative));
    work.progress.finish(relative);
}

// A slot the backup can put back afterwards: the current program when its
// content is known, else one that was empty, else the first one known.
int CarrierSlot(std::optional<int> current, const QMap<int, ProgramImage>& slotImages,
                const QSet<int>& listed)
{
    // A known current slot gets its file written back afterwards, and an unlisted one was empty at
    // backup time and gets deleted; a listed slot whose file failed its check fits neither.
    if (current && *current >= 1 && *current <= ProgramSlotCount &&
        (slotImages.contains(*current) || !listed.contains(*current)))
        return *current;
    for (int slot = 1; slot <= ProgramSlotCount; ++slot) {
        if (!listed.contains(slot))
            return slot;
    }
    // QMap keeps keys sorted, so this is the lowest stored slot; 0 means no carrier. With current
    // 3 unusable, every slot listed and files for 2 and 5, the result is 2.
    return slotImages.isEmpty() ? 0 : slotImages.firstKey();
}

void RestoreWorkingSettings(Work& work, int id, const ProgramImage& working, const QString& file,
                            std::optional<int> current, const QMap<int, ProgramImage>& slotImages,
                            const QSet<int>& listed)
{
    const int carrier = CarrierSlot(current, slotImages, listed);
    // Store and check, recall, put the carrier back and check, read back.
    constexpr int Transfers = 6;
    work.progress.begin(SlotText(id, WorkingSettings), Transfers);
    if (carrier == 0) {
        work.fail(SlotText(id, WorkingSettings) +
                  QStringLiteral(": no slot whose content the backup can put back"));
        return;
    }
    // The working settings reach the device by storing them into the carrier slot and recalling
    // it.
    const bool stored = WriteSlotVerified(work.bus, id, carrier, working);
    bool recalled = false;
    if (stored) {
        PauseBeforeRecall(work.bus);
        recalled = RecallChecked(work.bus, id, carrier, working);
    }
    // The carrier slot gets back what the backup says it held.
    const bool carrierBack = slotImages.contains(carrier)
                                 ? WriteSlotVerified(work.bus, id, carrier, slotImages[carrier])
                                 : DeleteSlot(work.bus, id, carrier);
    // The carrier is put back even when the store failed, since a store that did not verify may
    // still have changed it.
    if (!carrierBack)
        work.fail(SlotText(id, carrier) + QStringLiteral(": not put back after carrying the "
                                                         "working settings"));
    if (!stored || !recalled) {
        work.fail(
            SlotText(id, WorkingSettings) +
            QStringLiteral(": not restored (store into or recall of slot %1 failed)").arg(carrier));
        return;
    }
    const auto back = ReadSlot(work.bus, id, WorkingSettings, Stoppable::No);
    if (!back || *back != working) {
        work.fail(SlotText(id, WorkingSettings) + QStringLiteral(": reads back different"));
        return;
    }
    work.report.done.append(SlotObject(id, WorkingSettings, working, file));
    work.progress.finish(QStringLiteral("restored through slot %1").arg(carrier));
}

void RestoreDevice(Work& work, int id, const Manifest& manifest, const QString& folder)
{
    QMap<int, ProgramImage> images; // slot -> intact file content
    QSet<int> listed;
    QMap<int, QString> files;
    for (const auto& entry : manifest.entries) {
        if (entry.device != id)
            continue;
        // Slots whose file is missing or changed stay in listed but not in images, so CarrierSlot
        // never treats them as empty; with two entries for one slot the later one wins.
        listed.insert(entry.slot);
        files.insert(entry.slot, entry.file);
        const SetupFileRead file = ReadSetupFile(QDir(folder).filePath(entry.file));
        // An unreadable file and a hash that differs from the manifest both count as changed; that
        // slot is skipped and the rest go on.
        if (file.status != SetupFileRead::Status::Ok || Sha256Hex(file.image) != entry.sha256) {
            work.fail(
                SlotText(id, entry.slot) +
                QStringLiteral(": %1 is missing or changed since the backup").arg(entry.file));
            continue;
        }
        images.insert(entry.slot, file.image);
    }
    // QMap iterates in slot order, so slots are written lowest first, and the working settings are
    // left for last.
    for (auto it = images.cbegin(); it != images.cend(); ++it) {
        if (it.key() == WorkingSettings)
            continue;
        if (work.stopping())
            return;
        work.progress.begin(SlotText(id, it.key()), WriteAndCheckTransfers);
        if (!WriteSlotVerified(work.bus, id, it.key(), it.value())) {
            work.fail(SlotText(id, it.key()) + QStringLiteral(": not written (no complete "
                                                              "acknowledgement or it reads back "
                                                              "different)"));
            continue;
        }
        work.report.done.append(SlotObject(id, it.key(), it.value(), files[it.key()]));
        work.progress.finish(QStringLiteral("written and verified"));
    }
    if (images.contains(WorkingSettings) && !work.stopping()) {
        // The carrier choice works on program slots only, so the working settings are taken out of
        // both sets.
        QMap<int, ProgramImage> stored = images;
        stored.remove(WorkingSettings);
        listed.remove(WorkingSettings);
        const auto current = manifest.currentPrograms.contains(id)
                                 ? std::optional<int>(manifest.currentPrograms[id])
                                 : std::nullopt;
        RestoreWorkingSettings(work, id, images[WorkingSettings], files[WorkingSettings], current,
                               stored, listed);
    }
}
} // namespace

bool IsFreshFolder(const QString& folder)
{
    const QDir dir(folder);
    // Hidden and system entries count too, so a folder holding only dotfiles is not fresh.
    return !dir.exists() ||
           dir.isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
}

void RunBackup(Work& work, const QList<int>& ids, IdRange range, const QString& folder)
{
    // Made before the scan, so a folder that cannot be is told at once. The
    // manifest comes with the first file: a run that saves nothing leaves the
    // folder empty, for the next run to use.
    QString reason;
    if (!MakeFolder(folder, &reason)) {
        work.fail(QStringLiteral("%1: cannot be written: %2").arg(folder, reason));
        return;
    }
    if (!QFileInfo(folder).isWritable()) {
        work.fail(QStringLiteral("%1: cannot be written: no permission to write there").arg(folder));
        return;
    }
    QList<int> devices = ids;
    // Without IDs the devices come from scanning range; a stop during the scan is not reported as
    // nothing found.
    if (devices.isEmpty()) {
        for (const auto& found : ScanDevices(work, range, ScanDetail::IdsOnly))
            devices.append(found.id);
        if (devices.isEmpty() && !work.stopping()) {
            work.fail(QStringLiteral("no device answered in %1-%2").arg(range.low).arg(range.high));
            return;
        }
    }
    // The total starts at 0 and grows as each device's slots are counted, so it is complete only
    // after the last device.
    work.progress.restart(0);
    Manifest manifest;
    int total = 0;
    for (const int id : devices) {
        if (work.stopping())
            break;
        const auto current = work.bus.currentProgram(id);
        // Neither its status nor a header: one line for the device, not one per slot.
        if (!current && !work.stopping() && !QueryHeader(work.bus, id, 1)) {
            work.fail(QStringLiteral("device %1: did not answer").arg(id));
            continue;
        }
        // Without it the slots are still saved; a restore then carries the
        // working settings through a slot the backup shows empty.
        if (current)
            manifest.currentPrograms.insert(id, *current);
        else
            work.fail(QStringLiteral("device %1: no status reply").arg(id));
        const QList<int> used = SlotsInUse(work, id);
        // A device with the working settings and slots 1 and 4 in use adds 3.
        total += static_cast<int>(used.size());
        work.progress.setTotal(total);
        for (const int slot : used) {
            if (work.stopping())
                break;
            BackUpSlot(work, id, slot, folder, manifest);
        }
    }
    // With nothing saved the folder keeps no manifest, so IsFreshFolder still sees it as fresh.
    if (!manifest.entries.isEmpty() && !manifest.save(folder, &reason))
        work.fail(QStringLiteral("%1: the manifest cannot be written: %2").arg(folder, reason));
}

void RunRestore(Work& work, const QList<int>& ids, const QString& folder)
{
    QString reason;
    const auto manifest = Manifest::load(folder, &reason);
    if (!manifest) {
        work.fail(QStringLiteral("%1: no readable backup manifest: %2").arg(folder, reason));
        return;
    }
    QList<int> devices;
    for (const auto& entry : manifest->entries) {
        // Devices keep the order of their first entry in the manifest, each once; with no IDs
        // given, every device in it is restored.
        if (!devices.contains(entry.device) && (ids.isEmpty() || ids.contains(entry.device)))
            devices.append(entry.device);
    }
    // Asked for 2 and 5 from a backup of devices 1 and 2, device 2 is restored and device 5 is
    // reported.
    for (const int id : ids) {
        if (!devices.contains(id))
            work.fail(QStringLiteral("device %1: not in this backup").arg(id));
    }
    int total = 0;
    // Counts every manifest entry of the chosen devices, including entries whose file later fails
    // its check.
    for (const auto& entry : manifest->entries)
        total += devices.contains(entry.device) ? 1 : 0;
    work.progress.restart(total);
    for (const int id : devices) {
        if (work.stopping())
            break;
        RestoreDevice(work, id, *manifest, folder);
    }
}

} // namespace sorvane::ctl
