/*
 * Checks that an icon prepared on a worker thread equals, pixel for pixel, the one drawn directly
 * by the test's own thread. Each row draws the icon on the spot, empties the shared pixmap cache,
 * prepares the same icon on a second thread and asks for it again. Fonts are registered once at
 * the start, and the cache is emptied before each row.
 */
#include "theme/app_fonts.h"
#include "theme/material_icon.h"

#include <QApplication>
#include <QPixmapCache>
#include <QTest>
#include <QThread>

#include <memory>

class MaterialIconTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { AppFonts::registerAll(); }
    void init() { QPixmapCache::clear(); }

    void preparedOnAnotherThread_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("size");
        QTest::addColumn<qreal>("ratio");
        QTest::newRow("at ratio 1") << QStringLiteral("mail") << 20 << 1.0;
        QTest::newRow("at ratio 2") << QStringLiteral("visibility_off") << 20 << 2.0;
        QTest::newRow("another size") << QStringLiteral("calendar_today") << 22 << 1.0;
    }

    // An icon drawn ahead on another thread comes out as the one drawn on the spot, at its ratio.
    void preparedOnAnotherThread()
    {
        QFETCH(QString, name);
        QFETCH(int, size);
        QFETCH(qreal, ratio);
        const QColor color = QColor::fromRgb(0xFF2E7D32);
        const QImage drawnHere = MaterialIcon::pixmap(name, color, size, ratio).toImage();
        // Drops what the first drawing may have left behind, so that the last pixmap() call can't
        // be answered from it.
        QPixmapCache::clear();

        std::unique_ptr<QThread> thread(
            QThread::create([name, color, size, ratio] { MaterialIcon::prepare(name, color, size, ratio); }));
        thread->start();
        QVERIFY(thread->wait(10000));
        const QPixmap prepared = MaterialIcon::pixmap(name, color, size, ratio);

        QCOMPARE(prepared.devicePixelRatio(), ratio);
        // The size is in device pixels: 20 at ratio 2 gives 40 by 40.
        QCOMPARE(prepared.size(), QSize(size, size) * ratio);
        QCOMPARE(prepared.toImage(), drawnHere);
        // Something was drawn: the glyph is not a blank square.
        QVERIFY(drawnHere != QImage(drawnHere.size(), drawnHere.format()));
    }
};

QTEST_MAIN(MaterialIconTest)
#include "material_icon_test.moc"
