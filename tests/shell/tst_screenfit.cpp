// SPDX-License-Identifier: GPL-3.0-or-later
// Windows on a small screen at scale factor 2: the offscreen screen of
// 800x600 pixels holds 400x300 of the program's own, far less than the main
// window, its editors and group 10's window were laid out for.

#include "FakeMainWindowServices.h"
#include "editors/EditorWindow.h"
#include "groups/GroupWindow.h"
#include "shell/MainWindow.h"
#include "widgets/ScreenFit.h"

#include <QApplication>
#include <QMdiArea>
#include <QMenuBar>
#include <QScreen>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace sorvane;
using namespace sorvane::test;

namespace
{
QRect Available(const QWidget& window)
{
    return window.screen()->availableGeometry();
}

// On the screen: the whole frame, or when the window cannot be made small
// enough, its top-left corner with the title bar and at its least size.
QString OffScreen(const QWidget& window)
{
    const QRect frame = window.frameGeometry();
    const QRect available = Available(window);
    if (available.contains(frame))
        return {};
    if (available.contains(frame.topLeft()) && window.size() == window.minimumSize())
        return {};
    return QStringLiteral("%1 at %2,%3 %4x%5 on a screen of %6x%7")
        .arg(window.objectName())
        .arg(frame.x())
        .arg(frame.y())
        .arg(frame.width())
        .arg(frame.height())
        .arg(available.width())
        .arg(available.height());
}
} // namespace

class TestScreenFit : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void fitFrame_data();
    void fitFrame();
    void mainWindowShowsItsMenuBar();
    void everyEditorOpensOnTheScreen();
    void groupWindowsCanBeScrolledTo();

private:
    std::unique_ptr<QTemporaryDir> dir_;
    std::unique_ptr<MainWindow> window_;
};

void TestScreenFit::init()
{
    dir_ = std::make_unique<QTemporaryDir>();
    window_ = std::make_unique<MainWindow>(FakeMainWindowServices(dir_->filePath("s.ini")));
    window_->show();
    QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
}

void TestScreenFit::cleanup()
{
    window_.reset();
    dir_.reset();
}

void TestScreenFit::fitFrame_data()
{
    QTest::addColumn<QRect>("frame");
    QTest::addColumn<QRect>("expected");
    const QRect screen(0, 20, 400, 280);
    QTest::newRow("inside stays") << QRect(10, 30, 100, 100) << QRect(10, 30, 100, 100);
    QTest::newRow("above the top") << QRect(10, -42, 100, 100) << QRect(10, 20, 100, 100);
    QTest::newRow("off the right") << QRect(350, 30, 100, 100) << QRect(300, 30, 100, 100);
    QTest::newRow("too large") << QRect(-5, -42, 790, 545) << screen;
    QTest::newRow("too tall only") << QRect(50, 100, 100, 900) << QRect(50, 20, 100, 280);
}

void TestScreenFit::fitFrame()
{
    QFETCH(QRect, frame);
    QFETCH(QRect, expected);
    QCOMPARE(FitFrame(frame, QRect(0, 20, 400, 280)), expected);
}

void TestScreenFit::mainWindowShowsItsMenuBar()
{
    const QString off = OffScreen(*window_);
    QVERIFY2(off.isEmpty(), qPrintable(off));
    const QPoint menus = window_->menuBar()->mapToGlobal(QPoint(0, 0));
    QVERIFY(Available(*window_).contains(menus));
}

void TestScreenFit::everyEditorOpensOnTheScreen()
{
    for (EditorKind kind : {EditorKind::Gain, EditorKind::Crossover, EditorKind::Peq,
                            EditorKind::Delay, EditorKind::Limiter, EditorKind::Phase}) {
        EditorWindow* editor = window_->editorWindow(kind);
        QString off = QStringLiteral("not shown");
        QTimer::singleShot(0, this, [&] {
            off = OffScreen(*editor);
            editor->accept();
        });
        editor->openFor(1, 2, "High Gain");
        QVERIFY2(off.isEmpty(), qPrintable(off));
    }
}

void TestScreenFit::groupWindowsCanBeScrolledTo()
{
    window_->createGroupWindow(10, QStringLiteral("Single"));
    auto* area = window_->findChild<QMdiArea*>();
    QApplication::processEvents();
    // Larger than the area it sits in: the area scrolls to what it hides.
    QTRY_VERIFY(area->horizontalScrollBar()->maximum() > 0 ||
                area->verticalScrollBar()->maximum() > 0);
}

int main(int argc, char** argv)
{
    qputenv("QT_SCALE_FACTOR", "2");
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    TestScreenFit test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_screenfit.moc"
