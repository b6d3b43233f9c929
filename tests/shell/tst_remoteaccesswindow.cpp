// SPDX-License-Identifier: GPL-3.0-or-later
// Tools > Remote Access...: off until switched on; on, it shows where to
// open the remote, its QR code and access code; a new code, a port another
// program holds, starting with the program only when ticked, and its texts
// in Chinese.

#include "FakeMainWindowServices.h"
#include "remote/OscServer.h"
#include "shell/MainWindow.h"
#include "shell/QrCodeView.h"
#include "shell/RemoteAccessDialog.h"
#include "shell/RemoteService.h"
#include "widgets/SwitchButton.h"

#include <QCheckBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QUdpSocket>

using namespace sorvane;
using namespace sorvane::test;

namespace
{
// A port no one listens on just now.
int FreePort()
{
    // Listening on port 0 makes the system pick a free port. The port is released again when probe
    // is destroyed on return, and the function gives 0 if it could not listen.
    QTcpServer probe;
    if (!probe.listen(QHostAddress::Any, 0))
        return 0;
    return probe.serverPort();
}

// Each pointer stays null when the dialog has no child of that object name. offUntilSwitchedOn
// checks the pointers it needs before using them.
struct DialogParts {
    SwitchButton* onOff = nullptr;
    QLabel* problem = nullptr;
    QSpinBox* port = nullptr;
    QLabel* urls = nullptr;
    QrCodeView* qr = nullptr;
    QLabel* code = nullptr;
    QPushButton* newCode = nullptr;
    QCheckBox* startWithProgram = nullptr;
};

// findChild searches the dialog's children recursively by object name, so the widgets may sit
// inside nested layouts or containers.
DialogParts PartsOf(RemoteAccessDialog& dialog)
{
    DialogParts parts;
    parts.onOff = dialog.findChild<SwitchButton*>("RemoteSwitch");
    parts.problem = dialog.findChild<QLabel*>("RemoteProblem");
    parts.port = dialog.findChild<QSpinBox*>("ListenPort");
    parts.urls = dialog.findChild<QLabel*>("RemoteUrls");
    parts.qr = dialog.findChild<QrCodeView*>("RemoteQrCode");
    parts.code = dialog.findChild<QLabel*>("AccessCode");
    parts.newCode = dialog.findChild<QPushButton*>("NewCodeButton");
    parts.startWithProgram = dialog.findChild<QCheckBox*>("StartWithProgram");
    return parts;
}
} // namespace

class TestRemoteAccessWindow : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void offUntilSwitchedOn();
    void newCodeChangesTheCode();
    void portInUseIsToldAndTheSwitchGoesOff();
    void startsWithTheProgramOnlyWhenTicked_data();
    void startsWithTheProgramOnlyWhenTicked();
    void oscSwitchListensOnItsPort();
    void chineseTexts();

private:
    std::unique_ptr<MainWindow> makeWindow();
    // The dialog as Tools > Remote Access... opens it.
    RemoteAccessDialog& openDialog(MainWindow& main);

    // Replaced by init before each test and each data row. Windows made within one test share it,
    // which lets startsWithTheProgramOnlyWhenTicked restart from the same settings.
    std::unique_ptr<QTemporaryDir> dir_;
};

void TestRemoteAccessWindow::init()
{
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
}

void TestRemoteAccessWindow::cleanup()
{
    dir_.reset();
}

std::unique_ptr<MainWindow> TestRemoteAccessWindow::makeWindow()
{
    return std::make_unique<MainWindow>(FakeMainWindowServices(dir_->filePath("sorvane.ini")));
}

// Triggering the menu action is how the user opens the dialog, and the test relies on the dialog
// being shown by that. The window's own dialog is then returned, not a new one.
RemoteAccessDialog& TestRemoteAccessWindow::openDialog(MainWindow& main)
{
    main.findChild<QAction*>("RemoteAccess")->trigger();
    return main.remoteAccessDialog();
}

void TestRemoteAccessWindow::offUntilSwitchedOn()
{
    auto main = makeWindow();
    QVERIFY(!main->remote().running());
    RemoteAccessDialog& dialog = openDialog(*main);
    QVERIFY(dialog.isVisible());
    const DialogParts parts = PartsOf(dialog);
    QVERIFY(parts.onOff && parts.urls && parts.qr && parts.code && parts.port);
    QVERIFY(!parts.onOff->isChecked());
    // Before anything is changed, the web port shows 8080.
    QCOMPARE(parts.port->value(), 8080);
    QVERIFY(parts.code->text().isEmpty());
    QVERIFY(parts.qr->matrix().isEmpty());
    QVERIFY(!parts.newCode->isEnabled());

    const int port = FreePort();
    QVERIFY(port > 0);
    // The port is set before switching on, because while the server runs the port box is disabled.
    parts.port->setValue(port);
    parts.onOff->click();
    QVERIFY(main->remote().running());
    QVERIFY(parts.onOff->isChecked());
    QVERIFY(!parts.port->isEnabled());
    const QStringList urls = main->remote().urls();
    QVERIFY(!urls.isEmpty());
    // The first URL must end in the chosen port followed by '/'.
    QVERIFY(urls.first().endsWith(QStringLiteral(":%1/").arg(port)));
    QVERIFY(parts.urls->text().contains(urls.first()));
    const QString code = main->remote().code();
    QVERIFY(!code.isEmpty());
    QCOMPARE(parts.code->text(), code);
    QVERIFY(parts.qr->isVisibleTo(&dialog));
    QVERIFY(!parts.qr->matrix().isEmpty());
    // The QR code carries the first URL, then "#code=", then the access code with its hyphens
    // removed. For example, a code of 12-34 gives the first URL followed by "#code=1234".
    QCOMPARE(parts.qr->text(), urls.first() + "#code=" + QString(code).remove(u'-'));

    // Off again: the server stops and nothing to join by is shown.
    parts.onOff->click();
    QVERIFY(!main->remote().running());
    QVERIFY(!parts.onOff->isChecked());
    QVERIFY(parts.code->text().isEmpty());
    QVERIFY(parts.qr->matrix().isEmpty());
}

void TestRemoteAccessWindow::newCodeChangesTheCode()
{
    auto main = makeWindow();
    RemoteAccessDialog& dialog = openDialog(*main);
    const DialogParts parts = PartsOf(dialog);
    parts.port->setValue(FreePort());
    parts.onOff->click();
    QVERIFY(main->remote().running());
    const QString before = parts.code->text();
    const QString qrBefore = parts.qr->text();
    parts.newCode->click();
    QVERIFY(main->remote().running());
    QVERIFY(parts.code->text() != before);
    QCOMPARE(parts.code->text(), main->remote().code());
    QVERIFY(parts.qr->text() != qrBefore);
    // The QR text follows the new code, again without hyphens.
    QVERIFY(parts.qr->text().endsWith(QString(main->remote().code()).remove(u'-')));
}

void TestRemoteAccessWindow::portInUseIsToldAndTheSwitchGoesOff()
{
    // holder takes a free port and keeps it for the whole test, so the window's server cannot bind
    // there.
    QTcpServer holder;
    QVERIFY(holder.listen(QHostAddress::Any, 0));
    auto main = makeWindow();
    RemoteAccessDialog& dialog = openDialog(*main);
    const DialogParts parts = PartsOf(dialog);
    parts.port->setValue(holder.serverPort());
    parts.onOff->click();
    // A failed start leaves the server stopped and the switch off, shows a message in the problem
    // label and gives no code.
    QVERIFY(!main->remote().running());
    QVERIFY(!parts.onOff->isChecked());
    QVERIFY(parts.problem->isVisibleTo(&dialog));
    QVERIFY(!parts.problem->text().isEmpty());
    QVERIFY(parts.code->text().isEmpty());

    // Another port: it starts and the message goes.
    parts.port->setValue(FreePort());
    // Switching on again with a free port must succeed, and success hides the earlier message.
    parts.onOff->click();
    QVERIFY(main->remote().running());
    QVERIFY(!parts.problem->isVisibleTo(&dialog));
}

void TestRemoteAccessWindow::oscSwitchListensOnItsPort()
{
    // OSC uses UDP, so the port is taken with a UDP socket rather than a TCP server.
    QUdpSocket holder;
    QVERIFY(holder.bind(QHostAddress::Any, 0));
    auto main = makeWindow();
    RemoteAccessDialog& dialog = openDialog(*main);
    auto* osc = dialog.findChild<QAbstractButton*>("OscSwitch");
    auto* port = dialog.findChild<QSpinBox*>("OscPort");
    auto* problem = dialog.findChild<QLabel*>("RemoteProblem");
    QVERIFY(osc && port && problem);
    QVERIFY(!osc->isChecked());
    // Before anything is changed, the OSC port shows 9000.
    QCOMPARE(port->value(), 9000);

    // A port in use is told and the switch stays off.
    port->setValue(holder.localPort());
    osc->click();
    QVERIFY(!main->remote().oscRunning());
    QVERIFY(!osc->isChecked());
    QVERIFY(problem->isVisibleTo(&dialog));

    // Alone, without the web remote: on the port chosen, which is then settled.
    holder.close();
    // Binding to port 0 again makes the system pick a new free UDP port. The socket is then
    // closed, so the port is free when the switch is clicked.
    QVERIFY(holder.bind(QHostAddress::Any, 0));
    const quint16 free = holder.localPort();
    holder.close();
    port->setValue(free);
    osc->click();
    QVERIFY(main->remote().oscRunning());
    // OSC runs on its own; switching it on does not start the web server.
    QVERIFY(!main->remote().running());
    QVERIFY(osc->isChecked());
    // While OSC runs its port box is disabled, and it is enabled again once OSC is switched off.
    QVERIFY(!port->isEnabled());
    QCOMPARE(main->remote().osc().port(), free);
    QVERIFY(!problem->isVisibleTo(&dialog));

    osc->click();
    QVERIFY(!main->remote().oscRunning());
    QVERIFY(port->isEnabled());
}

void TestRemoteAccessWindow::startsWithTheProgramOnlyWhenTicked_data()
{
    QTest::addColumn<bool>("ticked");
    QTest::newRow("ticked") << true;
    QTest::newRow("not ticked") << false;
}

void TestRemoteAccessWindow::startsWithTheProgramOnlyWhenTicked()
{
    QFETCH(bool, ticked);
    const int port = FreePort();
    {
        // The first window lives only inside this block. It is destroyed at the block's end,
        // before the second window reads the same ini file in dir_.
        auto main = makeWindow();
        RemoteAccessDialog& dialog = openDialog(*main);
        const DialogParts parts = PartsOf(dialog);
        parts.port->setValue(port);
        parts.onOff->click();
        QVERIFY(main->remote().running());
        // The box is ticked after the server has started, so the running state alone does not
        // decide what happens on restart.
        parts.startWithProgram->setChecked(ticked);
        dialog.findChild<SwitchButton*>("AllowChangesSwitch")->click();
        QVERIFY(main->remote().allowChanges());
    }
    // The program starts again from the same settings.
    auto main = makeWindow();
    // After a restart, the server, the start-with-program flag and allow-changes are each expected
    // to be on only when the box was ticked. The port is expected to come back in either case.
    QCOMPARE(main->remote().running(), ticked);
    QCOMPARE(main->remote().startWithProgram(), ticked);
    QCOMPARE(main->remote().allowChanges(), ticked);
    QCOMPARE(main->remote().port(), port);
    if (ticked)
        QVERIFY(main->remote().urls().first().endsWith(QStringLiteral(":%1/").arg(port)));
    const DialogParts parts = PartsOf(openDialog(*main));
    QCOMPARE(parts.onOff->isChecked(), ticked);
    QCOMPARE(parts.startWithProgram->isChecked(), ticked);
}

void TestRemoteAccessWindow::chineseTexts()
{
    auto main = makeWindow();
    main->show();
    main->findChild<QAction*>("Chinese")->trigger();
    // A second pass delivers any LanguageChange event that was posted while the first one was
    // being handled.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
    QCOMPARE(main->findChild<QAction*>("RemoteAccess")->text(), QStringLiteral("远程访问(&R)..."));
    RemoteAccessDialog& dialog = openDialog(*main);
    // The dialog is reached after the switch to Chinese, so its own posted LanguageChange events
    // are delivered before its texts are read.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
    QCOMPARE(dialog.windowTitle(), QStringLiteral("远程访问"));
    const DialogParts parts = PartsOf(dialog);
    QCOMPARE(parts.newCode->text(), QStringLiteral("新访问码"));
    QCOMPARE(parts.startWithProgram->text(), QStringLiteral("随程序启动"));
    QCOMPARE(parts.onOff->accessibleName(), QStringLiteral("远程访问开关"));
}

QTEST_MAIN(TestRemoteAccessWindow)
#include "tst_remoteaccesswindow.moc"
