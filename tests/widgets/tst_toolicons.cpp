// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/ToolIcons.h"

#include <QApplication>
#include <QImage>
#include <QTest>

using namespace sorvane;

namespace
{
// Share of pixels that are not transparent.
double Coverage(const QImage& image)
{
    int painted = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            painted += qAlpha(image.pixel(x, y)) > 0 ? 1 : 0;
    return double(painted) / (image.width() * image.height());
}

QPalette WithText(const QColor& text, const QColor& base)
{
    QPalette palette;
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::Base, base);
    return palette;
}
} // namespace

class TestToolIcons : public QObject
{
    Q_OBJECT
private slots:
    void everyIconHasBothSizes();
    void picturesAreDrawnAndDistinct_data();
    void picturesAreDrawnAndDistinct();
    void outlinesFollowThePalette();
};

void TestToolIcons::everyIconHasBothSizes()
{
    for (const ToolIconKind kind : kAllToolIconKinds) {
        const QIcon icon = ToolIcon(kind);
        QVERIFY(!icon.isNull());
        const QList<QSize> sizes = icon.availableSizes();
        for (const int size : kToolIconSizes) {
            QVERIFY(sizes.contains(QSize(size, size)));
            QVERIFY(sizes.contains(QSize(2 * size, 2 * size))); // high density
        }
    }
}

void TestToolIcons::picturesAreDrawnAndDistinct_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<double>("ratio");
    QTest::newRow("menu") << 16 << 1.0;
    QTest::newRow("tool bar") << 24 << 1.0;
    QTest::newRow("tool bar, high density") << 24 << 2.0;
}

// Each picture covers a fair part of its square without filling it, and no
// two of them look the same.
void TestToolIcons::picturesAreDrawnAndDistinct()
{
    QFETCH(int, size);
    QFETCH(double, ratio);
    const QPalette palette = WithText(Qt::black, Qt::white);
    QList<QImage> images;
    for (const ToolIconKind kind : kAllToolIconKinds) {
        const QPixmap pixmap = ToolIconPixmap(kind, size, ratio, palette);
        QCOMPARE(pixmap.deviceIndependentSize(), QSizeF(size, size));
        QCOMPARE(pixmap.size(), QSize(size, size) * ratio);
        const QImage image = pixmap.toImage();
        const double coverage = Coverage(image);
        QVERIFY2(
            coverage > 0.15 && coverage < 0.95,
            qPrintable(
                QStringLiteral("icon %1 covers %2").arg(static_cast<int>(kind)).arg(coverage)));
        for (const QImage& earlier : images)
            QVERIFY(image != earlier);
        images.append(image);
    }
}

void TestToolIcons::outlinesFollowThePalette()
{
    // The same window picture with dark and with light outlines: the dark
    // palette's version must not be the light one's.
    const QImage onLight =
        ToolIconPixmap(ToolIconKind::TileVertical, 24, 1.0, WithText(Qt::black, Qt::white))
            .toImage();
    const QImage onDark =
        ToolIconPixmap(ToolIconKind::TileVertical, 24, 1.0, WithText(Qt::white, Qt::black))
            .toImage();
    QVERIFY(onLight != onDark);
    // The outline at the left edge of the left window, half way down.
    QVERIFY(qGray(onLight.pixel(2, 14)) < 100);
    QVERIFY(qGray(onDark.pixel(2, 14)) > 155);
}

QTEST_MAIN(TestToolIcons)
#include "tst_toolicons.moc"
