// Pictures of the salon profile page on the demo salon and of its two dialogs.
#include "screenshots/screenshot_session.h"
#include "shell/shell_fixture.h"

#include "platform/ui/file_picker.h"
#include "screens/salon/photo_tile.h"

#include <QAbstractButton>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>

class SalonScreenshots : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void page_data() { ScreenshotSession::addVariants(); }

    void page()
    {
        SCREENSHOT_SESSION(session);
        session.showPage(3);
        session.save(QStringLiteral("salon"));

        shownChild<QAbstractButton>(&session.window(), QStringLiteral("salonEditButton"))->click();
        QTRY_VERIFY(shownChild<QWidget>(&session.window(), QStringLiteral("salonInfoForm")));
        session.save(QStringLiteral("salon_info_dialog"));
        shownChild<QAbstractButton>(&session.window(), QStringLiteral("dialogCloseButton"))->click();
        // Both dialogs use the same name for their close button. The first has to be gone before
        // the second opens, or the next lookup could find the wrong button.
        QTRY_VERIFY(!shownChild<QWidget>(&session.window(), QStringLiteral("salonInfoForm")));

        shownChild<QAbstractButton>(&session.window(), QStringLiteral("salonEditHoursButton"))->click();
        QTRY_VERIFY(shownChild<QWidget>(&session.window(), QStringLiteral("openingHoursEditor")));
        session.save(QStringLiteral("salon_hours_dialog"));
        shownChild<QAbstractButton>(&session.window(), QStringLiteral("dialogCloseButton"))->click();
        QTRY_VERIFY(!shownChild<QWidget>(&session.window(), QStringLiteral("openingHoursEditor")));

        // Two photos added through the file picker.
        QTemporaryDir folder;
        // The pictures live in a temporary folder that is deleted when the test function ends, so
        // it has to stay in scope until both have been added.
        QStringList files;
        // Two base colours make the photos easy to tell apart. Each is painted as a gradient from
        // corner to corner, from a lighter to a darker shade, so that scaling or cropping can be
        // seen in the tile.
        for (const QColor &colour : {QColor(0x6A, 0x9B, 0x5C), QColor(0xC9, 0x8B, 0x6B)}) {
            QImage picture(660, 480, QImage::Format_RGB32);
            QPainter painter(&picture);
            QLinearGradient gradient(0, 0, 660, 480);
            gradient.setColorAt(0, colour.lighter(150));
            gradient.setColorAt(1, colour.darker(130));
            painter.fillRect(picture.rect(), gradient);
            // Painting has to be finished before the image is written to disk.
            painter.end();
            // The number is taken before the append, so the files are photo0.png and photo1.png.
            files.append(folder.filePath(QStringLiteral("photo%1.png").arg(files.size())));
            QVERIFY(picture.save(files.last(), "PNG"));
        }
        for (const QString &file : std::as_const(files)) {
            // Replaces the system's file dialog, which a test could not operate, with a function
            // that returns the path at once. The path is captured by value, so the function does
            // not depend on the loop variable.
            ui::setImageFilePicker([file] { return std::optional<QString>(file); });
            auto *add = shownChild<QAbstractButton>(&session.window(), QStringLiteral("salonAddImageButton"));
            // Counted before the click so that the wait works whatever number of photos the salon
            // already has: with three tiles it waits for the fourth.
            const int before = int(session.window().findChildren<PhotoTile *>().size());
            add->click();
            QTRY_COMPARE_WITH_TIMEOUT(int(session.window().findChildren<PhotoTile *>().size()), before + 1, 10000);
            // The button must be usable again before the next photo, or the next click would have
            // no effect.
            QTRY_VERIFY(add->isEnabled());
        }
        // Removes the function that still points at a file in the temporary folder.
        ui::setImageFilePicker({});
        session.save(QStringLiteral("salon_photos"));
    }
};

QTEST_MAIN(SalonScreenshots)
#include "salon_screenshots.moc"
