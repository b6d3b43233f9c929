// Sorvane: configures and remote-controls line-array loudspeaker processors.

#include "link/QtSerialLine.h"
#include "shell/MainWindow.h"
#include "shell/Settings.h"
#include "widgets/ToolIcons.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Sorvane"));
    QApplication::setOrganizationName(QStringLiteral("HalvikAMP"));
    QApplication::setStyle(QStringLiteral("Fusion"));
    QApplication::setWindowIcon(sorvane::ToolIcon(sorvane::ToolIconKind::NewGroup));

    sorvane::MainWindowServices services;
    services.settings = sorvane::OpenSettings();
    services.lineFactory = [] { return std::make_unique<sorvane::QtSerialLine>(); };
    services.prompts = std::make_unique<sorvane::MessageBoxPrompts>();

    sorvane::MainWindow window(std::move(services));
    window.show();
    return QApplication::exec();
}
