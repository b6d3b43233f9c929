// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/Startup.h"

#include "link/PortLine.h"
#include "shell/Settings.h"

#include <QApplication>
#include <QIcon>
#include <QPixmap>

namespace sorvane
{

MainWindowServices RealServices()
{
    MainWindowServices services;
    services.settings = OpenSettings();
    services.lineFactory = [] { return std::make_unique<PortLine>(); };
    services.prompts = std::make_unique<MessageBoxPrompts>();
    return services;
}

std::unique_ptr<MainWindow> StartProgram(MainWindowServices services)
{
    QApplication::setStyle(QStringLiteral("Fusion"));
    // Named as PNG, so that no image-format plugin is loaded to tell.
    QIcon icon;
    for (int size : {16, 32, 48, 64, 128})
        icon.addPixmap(QPixmap(QStringLiteral(":/icons/sorvane-%1.png").arg(size), "PNG"));
    QApplication::setWindowIcon(icon);

    auto window = std::make_unique<MainWindow>(std::move(services));
    // Windows of their own (help, bus monitor) would otherwise keep the
    // event loop, and with it the process, running.
    QObject::connect(window.get(), &MainWindow::closed, qApp, &QCoreApplication::quit,
                     Qt::QueuedConnection);
    window->show();
    return window;
}

} // namespace sorvane
