#include "platform/ui/choice_chip.h"
#include "platform/ui/flow_layout.h"
#include "platform/ui/image_cache.h"
#include "platform/ui/network_image.h"
#include "platform/ui/retranslation.h"
#include "platform/ui/toggle_switch.h"
#include "platform/ui/transient_message.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QMainWindow>
#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

using ui::MessageKind;
using ui::showTransientMessage;
using ui::TransientMessage;

namespace {

QList<TransientMessage *> messagesIn(QWidget *window)
{
    return window->findChildren<TransientMessage *>(QStringLiteral("transientMessage"));
}

} // namespace

class KitTest : public QObject
{
    Q_OBJECT

private:
    QPointer<QMainWindow> m_window;

private Q_SLOTS:
    void init()
    {
        m_window = new QMainWindow;
        m_window->setCentralWidget(new QWidget);
        m_window->resize(900, 600);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window));
    }

    void cleanup()
    {
        delete m_window;
        QApplication::setLayoutDirection(Qt::LeftToRight);
    }

    void aNewMessageReplacesTheShownOneAndGoesAway()
    {
        QWidget *deep = new QLabel(m_window->centralWidget());
        showTransientMessage(deep, QStringLiteral("Erreur: réseau"), MessageKind::Error);
        TransientMessage *second =
            showTransientMessage(deep, QStringLiteral("Réglages enregistrés"), MessageKind::Success);
        QCOMPARE(messagesIn(m_window).size(), 1);
        QCOMPARE(second->text(), QStringLiteral("Réglages enregistrés"));
        QCOMPARE(second->kind(), MessageKind::Success);
        QVERIFY(second->isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(messagesIn(m_window).isEmpty(), 8000);
    }

    void theMessageSpansTheBottomOfTheWindow()
    {
        TransientMessage *message = showTransientMessage(m_window, QStringLiteral("Bonjour"));
        QWidget *area = m_window->centralWidget();
        QCOMPARE(message->parentWidget(), area);
        QCOMPARE(message->geometry().bottom(), area->rect().bottom());
        QCOMPARE(message->width(), area->width());
        m_window->resize(1000, 700);
        QTRY_COMPARE(message->geometry().bottom(), area->rect().bottom());
        QCOMPARE(message->width(), area->width());
    }

    void theMessageShowsPlainText()
    {
        TransientMessage *message =
            showTransientMessage(m_window, QStringLiteral("<b>Nom</b> & <i>x</i>"), MessageKind::Warning);
        auto *label = message->findChild<QLabel *>(QStringLiteral("transientMessageText"));
        QCOMPARE(label->textFormat(), Qt::PlainText);
        QCOMPARE(label->text(), QStringLiteral("<b>Nom</b> & <i>x</i>"));
    }

    void messageColoursByKind()
    {
        QCOMPARE(TransientMessage::backgroundColor(MessageKind::Success), QColor(0xFF558148));
        QVERIFY(TransientMessage::backgroundColor(MessageKind::Error).red() > 200);
        const QColor warning = TransientMessage::backgroundColor(MessageKind::Warning);
        QVERIFY(warning.hue() > 15 && warning.hue() < 45);
        QVERIFY(TransientMessage::backgroundColor(MessageKind::Plain).lightness() < 64);
    }

    void flowLayoutStartsRowsOnTheReadingSide_data()
    {
        QTest::addColumn<Qt::LayoutDirection>("direction");
        QTest::newRow("left to right") << Qt::LeftToRight;
        QTest::newRow("right to left") << Qt::RightToLeft;
    }
    void flowLayoutStartsRowsOnTheReadingSide()
    {
        QFETCH(Qt::LayoutDirection, direction);
        QWidget host(m_window->centralWidget());
        host.setLayoutDirection(direction);
        auto *flow = new ui::FlowLayout(&host, 8, 6);
        QList<ui::ChoiceChip *> chips;
        for (const char *text : {"Tous", "Coiffure", "Ongles", "Maquillage"}) {
            auto *chip = new ui::ChoiceChip(QString::fromUtf8(text));
            chip->setFixedSize(100, 32);
            flow->addWidget(chip);
            chips << chip;
        }
        host.setGeometry(0, 0, 330, flow->heightForWidth(330));
        host.show();
        flow->activate();
        // Three chips fit in 330 (3 × 100 + 2 × 8); the fourth wraps.
        QCOMPARE(flow->heightForWidth(330), 32 + 6 + 32);
        if (direction == Qt::LeftToRight) {
            QCOMPARE(chips[0]->geometry().left(), 0);
            QCOMPARE(chips[1]->geometry().left(), 108);
            QCOMPARE(chips[3]->geometry().left(), 0);
        } else {
            QCOMPARE(chips[0]->geometry().right(), 329);
            QCOMPARE(chips[1]->geometry().right(), 329 - 108);
            QCOMPARE(chips[3]->geometry().right(), 329);
        }
        QCOMPARE(chips[3]->geometry().top(), 38);
    }

    void applyLanguageReappliesTextsAndDirectionInPlace()
    {
        QWidget *page = m_window->centralWidget();
        auto *label = new QLabel(page);
        auto *chipsHost = new QWidget(page);
        chipsHost->setGeometry(0, 100, 400, 40);
        auto *flow = new ui::FlowLayout(chipsHost);
        auto *chip = new ui::ChoiceChip(QStringLiteral("Tous"));
        chip->setFixedSize(80, 32);
        flow->addWidget(chip);
        chipsHost->show();
        flow->activate();
        QCOMPARE(chip->geometry().left(), 0);

        QString language = QStringLiteral("fr");
        int applied = 0;
        ui::retranslateWith(label, [&] {
            ++applied;
            label->setText(language == QLatin1String("ar") ? QStringLiteral("الكل") : QStringLiteral("Tous"));
        });
        QCOMPARE(applied, 1);
        QCOMPARE(label->text(), QStringLiteral("Tous"));

        QPointer<QLabel> same(label);
        language = QStringLiteral("ar");
        ui::applyLanguage(qApp, ui::layoutDirectionForLanguage(language));
        QVERIFY(same);
        QCOMPARE(applied, 2);
        QCOMPARE(label->text(), QStringLiteral("الكل"));
        QCOMPARE(page->layoutDirection(), Qt::RightToLeft);
        QTRY_COMPARE(chip->geometry().right(), 399);

        language = QStringLiteral("fr");
        ui::applyLanguage(qApp, ui::layoutDirectionForLanguage(language));
        QCOMPARE(label->text(), QStringLiteral("Tous"));
        QTRY_COMPARE(chip->geometry().left(), 0);
    }

    void directionOfLanguages_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<Qt::LayoutDirection>("direction");
        QTest::newRow("fr") << QStringLiteral("fr") << Qt::LeftToRight;
        QTest::newRow("en") << QStringLiteral("en") << Qt::LeftToRight;
        QTest::newRow("es") << QStringLiteral("es") << Qt::LeftToRight;
        QTest::newRow("ar") << QStringLiteral("ar") << Qt::RightToLeft;
        QTest::newRow("ar_MA") << QStringLiteral("ar_MA") << Qt::RightToLeft;
    }
    void directionOfLanguages()
    {
        QFETCH(QString, code);
        QFETCH(Qt::LayoutDirection, direction);
        QCOMPARE(ui::layoutDirectionForLanguage(code), direction);
    }

    void imagesAreSharedThroughOneCache()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("photo.png"));
        QImage image(20, 20, QImage::Format_RGB32);
        image.fill(Qt::blue);
        QVERIFY(image.save(file));
        const QString address = QUrl::fromLocalFile(file).toString();

        ui::NetworkImage first(m_window->centralWidget());
        ui::NetworkImage second(m_window->centralWidget());
        first.setUrl(address);
        second.setUrl(address);
        QTRY_COMPARE(first.status(), ui::NetworkImage::Status::Loaded);
        QTRY_COMPARE(second.status(), ui::NetworkImage::Status::Loaded);

        // Gone from disk, still shown at once by a new widget.
        QVERIFY(QFile::remove(file));
        ui::NetworkImage third(m_window->centralWidget());
        third.setUrl(address);
        QCOMPARE(third.status(), ui::NetworkImage::Status::Loaded);
        ui::ImageCache::shared().clear();
    }

    void unloadableAddressesFailSilently_data()
    {
        QTest::addColumn<QString>("address");
        QTest::newRow("missing file") << QStringLiteral("file:///nonexistent/velora/photo.jpg");
        QTest::newRow("not an image") << QUrl::fromLocalFile(QStringLiteral(__FILE__)).toString();
        QTest::newRow("unsupported scheme") << QStringLiteral("ftp://example.invalid/a.png");
        QTest::newRow("unreachable host") << QStringLiteral("http://127.0.0.1:1/photo.jpg");
    }
    void unloadableAddressesFailSilently()
    {
        QFETCH(QString, address);
        ui::NetworkImage image(m_window->centralWidget());
        image.setFallbackColor(QColor(0xFF123456));
        image.resize(30, 30);
        image.setUrl(address);
        QTRY_COMPARE(image.status(), ui::NetworkImage::Status::Failed);
        QCOMPARE(image.grab().toImage().pixelColor(15, 15), QColor(0xFF123456));
    }

    void toggleSwitchTogglesByClickAndSpace()
    {
        ui::ToggleSwitch toggle(m_window->centralWidget());
        toggle.setAccessibleName(QStringLiteral("Fidélité"));
        toggle.show();
        QSignalSpy toggled(&toggle, &QAbstractButton::toggled);
        QTest::mouseClick(&toggle, Qt::LeftButton);
        QVERIFY(toggle.isChecked());
        toggle.setFocus();
        QTest::keyClick(&toggle, Qt::Key_Space);
        QVERIFY(!toggle.isChecked());
        QCOMPARE(toggled.size(), 2);
        QVERIFY(toggle.focusPolicy() & Qt::TabFocus);
    }

    void choiceChipIsCheckable()
    {
        ui::ChoiceChip chip(QStringLiteral("Coiffure"), m_window->centralWidget());
        chip.show();
        QTest::mouseClick(&chip, Qt::LeftButton);
        QVERIFY(chip.isChecked());
        // Toggling never changes its width, so rows of chips do not jump.
        const int width = chip.sizeHint().width();
        chip.setShowCheckmark(true);
        const int withTick = chip.sizeHint().width();
        chip.setChecked(false);
        QCOMPARE(chip.sizeHint().width(), withTick);
        QVERIFY(withTick > width);
    }

    void choiceChipMovesBetweenItsLooks()
    {
        ui::ChoiceChip chip(QStringLiteral("Ce mois"), m_window->centralWidget());
        const QColor white(Qt::white);
        const QColor checkedFill(0x33, 0x99, 0x33);
        chip.setColors({checkedFill, QColor(0xF3, 0xF8, 0xF1), Qt::black, 1}, {white, white, Qt::black, 1});
        chip.setTransitionDuration(180);
        chip.show();
        QCoreApplication::processEvents();
        // The pointer may rest over it from an earlier test: no hover shade.
        chip.setAttribute(Qt::WA_UnderMouse, false);
        const auto fillAtCentre = [&chip] { return chip.grab().toImage().pixelColor(chip.width() / 2, 2); };
        QCOMPARE(fillAtCentre(), white);
        chip.setChecked(true);
        // The look starts from where it was and reaches the checked one.
        QCOMPARE(fillAtCentre(), white);
        QTRY_COMPARE(fillAtCentre(), checkedFill);
        // Without a duration the look changes at once.
        chip.setTransitionDuration(0);
        chip.setChecked(false);
        QCOMPARE(fillAtCentre(), white);
    }
};

QTEST_MAIN(KitTest)
#include "kit_test.moc"
