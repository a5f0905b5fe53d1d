/*
 * Opens a QComboBox list under the application's theme and checks that its last entry is fully
 * visible, without scrolling, at the theme's row height and inside the screen. A stretch above or
 * below the field places it at either end of a window as large as the available screen. The theme
 * is applied once, before any row runs, since it decides the row heights being measured.
 */
#include "theme/app_theme.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

// The list of a drop-down under the application's theme, opened from a field near the top and
// near the bottom of a window that fills the screen.
class DropDownTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { AppTheme::apply(*qApp); }

    void listShowsItsLastEntryWhole_data()
    {
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<bool>("nearTheBottom");
        const QStringList period{"2 dernières semaines", "Ce mois", "3 derniers mois", "Toutes les commandes"};
        QTest::newRow("four entries") << period << false;
        QTest::newRow("two entries") << QStringList{"Employé", "Gérant"} << false;
        QTest::newRow("near the bottom") << period << true;
        QStringList many;
        for (int i = 0; i < 8; ++i)
            many.append(QStringLiteral("Catégorie %1").arg(i));
        // Nine entries stay below the ten that QComboBox shows by default, so even this list has
        // no reason to scroll.
        many.append(QStringLiteral("Autre"));
        QTest::newRow("nine entries") << many << false;
    }

    void listShowsItsLastEntryWhole()
    {
        QFETCH(QStringList, entries);
        QFETCH(bool, nearTheBottom);
        QWidget window;
        window.setGeometry(QGuiApplication::primaryScreen()->availableGeometry());
        auto *column = new QVBoxLayout(&window);
        if (nearTheBottom)
            column->addStretch(1);
        auto *field = new QComboBox(&window);
        field->addItems(entries);
        column->addWidget(field);
        if (!nearTheBottom)
            column->addStretch(1);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        field->showPopup();
        QAbstractItemView *list = field->view();
        QTRY_VERIFY(list->isVisible());
        // The list can count as visible before its final geometry is set; the short wait lets that
        // settle before it is measured.
        QTest::qWait(50);
        QCOMPARE(list->verticalScrollBar()->maximum(), 0);
        // With four entries this is row 3. The rectangle is in viewport coordinates, so it can be
        // compared with the viewport directly.
        const QRect last = list->visualRect(list->model()->index(int(entries.size()) - 1, 0));
        QVERIFY2(list->viewport()->rect().contains(last),
                 qPrintable(QStringLiteral("last entry at %1,%2 %3x%4 in %5 px")
                                .arg(last.x())
                                .arg(last.y())
                                .arg(last.width())
                                .arg(last.height())
                                .arg(list->viewport()->height())));
        // The entries have the theme's height, not the base style's cramped rows.
        QVERIFY(last.height() >= 32);
        // Moved to global coordinates, because a list can show the entry whole in its own viewport
        // and still run past the screen's edge, above all when it opens near the bottom.
        const QRect onScreen(list->viewport()->mapToGlobal(last.topLeft()), last.size());
        QVERIFY(list->screen()->geometry().contains(onScreen));
        field->hidePopup();
    }
};

QTEST_MAIN(DropDownTest)
#include "drop_down_test.moc"
