#include "shell/ComSetup.h"

namespace sorvane
{

ComSetup::ComSetup(int& portNumber, PortCatalog& catalog, QSettings& settings,
                   std::function<void(int)> apply)
    : portNumber_(portNumber), catalog_(catalog), settings_(settings), apply_(std::move(apply))
{
}

QList<ComSetup::Entry> ComSetup::refresh()
{
    if (portNumber_ == 0)
        portNumber_ = 1;
    entries_.clear();
    for (int number : catalog_.availablePorts()) {
        QString text = PortName(number);
#ifndef Q_OS_WIN
        text += QStringLiteral("   ") + catalog_.devicePath(number);
#endif
        entries_.append({number, text});
    }
    return entries_;
}

void ComSetup::choose(int number)
{
    portNumber_ = catalog_.isAvailable(number) ? number : 1;
    apply_(portNumber_);
}

void ComSetup::save()
{
    SavePortNumber(settings_, portNumber_);
}

} // namespace sorvane
