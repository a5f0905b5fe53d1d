#include "dashboard/dashboard_fixture.h"

#include "platform/ui/elided_label.h"
#include "services/app_localizations.h"
#include "theme/app_theme.h"
#include "widgets/appointment_tile.h"

#include <QApplication>
#include <QLabel>
#include <QLayout>
#include <QTest>
#include <QTimeZone>

namespace {

AppointmentModel appointment(const QString &clientId = QStringLiteral("walk-in"))
{
    AppointmentModel a;
    a.id = QStringLiteral("a1");
    a.clientId = clientId;
    a.serviceName = QStringLiteral("Brushing");
    a.price = 150;
    a.dateTime = cloud::Timestamp::fromDateTime(QDateTime(QDate(2025, 6, 11), QTime(9, 5), QTimeZone::utc()));
    a.clientName = QStringLiteral("Meryem Chraibi");
    return a;
}

QString text(const AppointmentTile &tile, const char *name)
{
    auto *label = tile.findChild<QLabel *>(QLatin1String(name));
    return label ? label->text() : QStringLiteral("<missing %1>").arg(QLatin1String(name));
}

bool shown(const AppointmentTile &tile, const char *name)
{
    auto *label = tile.findChild<QLabel *>(QLatin1String(name));
    return label && label->isVisibleTo(&tile);
}

int pixelsNear(const QImage &image, QColor color, int tolerance = 24)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor p = image.pixelColor(x, y);
            if (std::abs(p.red() - color.red()) + std::abs(p.green() - color.green())
                    + std::abs(p.blue() - color.blue())
                <= tolerance)
                ++count;
        }
    }
    return count;
}

} // namespace

class AppointmentTileTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        AppTheme::apply(*qApp);
        m_fixture = std::make_unique<DashboardFixture>();
        // A profile under the walk-in identifier: a tile that looked it up would show its number.
        m_fixture->backend().put(QStringLiteral("users/walk-in"),
                                 {{QStringLiteral("whatsapp"), QStringLiteral("+212600000000")},
                                  {QStringLiteral("userType"), QStringLiteral("client")},
                                  {QStringLiteral("createdAt"), cloud::Timestamp{1700000000, 0}}});
        m_fixture->backend().put(QStringLiteral("users/client-with-phone"),
                                 {{QStringLiteral("phone"), QStringLiteral("+212670112233")},
                                  {QStringLiteral("userType"), QStringLiteral("client")},
                                  {QStringLiteral("createdAt"), cloud::Timestamp{1700000000, 0}}});
        m_fixture->backend().put(QStringLiteral("users/client-without-phone"),
                                 {{QStringLiteral("fullName"), QStringLiteral("Houda")},
                                  {QStringLiteral("userType"), QStringLiteral("client")},
                                  {QStringLiteral("createdAt"), cloud::Timestamp{1700000000, 0}}});
    }

    void init() { AppLocalizations::setCurrent(nullptr); }

    void timeIsTheStoredWallClock()
    {
        // The computer is in New York: local time would read 05:05.
        AppointmentTile tile(appointment(), QStringLiteral("MAD"));
        QCOMPARE(text(tile, "tileTime"), QStringLiteral("09:05"));
    }

    void clientNameOrFallback_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<bool>("hasName");
        QTest::addColumn<QString>("expected");
        QTest::newRow("named") << QString() << true << QStringLiteral("Meryem Chraibi");
        QTest::newRow("unnamed, French") << QString() << false << QStringLiteral("Client");
        QTest::newRow("unnamed, Spanish") << QStringLiteral("es") << false << QStringLiteral("Cliente");
    }

    void clientNameOrFallback()
    {
        QFETCH(QString, language);
        QFETCH(bool, hasName);
        QFETCH(QString, expected);
        if (!language.isEmpty()) {
            auto table = std::make_shared<AppLocalizations>(language);
            table->load();
            AppLocalizations::setCurrent(table);
        }
        AppointmentModel a = appointment();
        if (!hasName)
            a.clientName.reset();
        AppointmentTile tile(a, QStringLiteral("MAD"));
        QCOMPARE(text(tile, "tileClient"), expected);
    }

    void phone_data()
    {
        QTest::addColumn<QString>("clientId");
        QTest::addColumn<QString>("contactPhone");
        QTest::addColumn<QString>("expected");
        QTest::newRow("walk-in with a contact phone") << "walk-in"
                                                      << "+212661998877"
                                                      << "Brushing  •  +212661998877";
        QTest::newRow("walk-in without phone: no lookup") << "walk-in"
                                                          << ""
                                                          << "Brushing";
        QTest::newRow("no client id, no phone") << ""
                                                << ""
                                                << "Brushing";
        QTest::newRow("registered, phone from profile") << "client-with-phone"
                                                        << ""
                                                        << "Brushing  •  +212670112233";
        QTest::newRow("registered, contact phone wins") << "client-with-phone"
                                                        << "+212699999999"
                                                        << "Brushing  •  +212699999999";
        QTest::newRow("registered, profile without numbers") << "client-without-phone"
                                                             << ""
                                                             << "Brushing";
        QTest::newRow("registered, no profile") << "nobody"
                                                << ""
                                                << "Brushing";
    }

    void phone()
    {
        QFETCH(QString, clientId);
        QFETCH(QString, contactPhone);
        QFETCH(QString, expected);
        AppointmentModel a = appointment(clientId);
        if (!contactPhone.isEmpty())
            a.clientPhone = contactPhone;
        AppointmentTile tile(a, QStringLiteral("MAD"));
        // Give a lookup every chance to answer before reading the line.
        QTest::qWait(50);
        QTRY_COMPARE(text(tile, "tileDetails"), expected);
    }

    void laterAppointmentKeepsThePhoneFound()
    {
        AppointmentTile tile(appointment(QStringLiteral("client-with-phone")), QStringLiteral("MAD"));
        QTRY_COMPARE(tile.phone(), QStringLiteral("+212670112233"));
        AppointmentModel changed = appointment(QStringLiteral("client-without-phone"));
        changed.serviceName = QStringLiteral("Coupe");
        tile.setAppointment(changed, QStringLiteral("MAD"));
        QCOMPARE(text(tile, "tileDetails"), QStringLiteral("Coupe  •  +212670112233"));
    }

    void memberChip_data()
    {
        QTest::addColumn<std::optional<QString>>("member");
        QTest::addColumn<bool>("visible");
        QTest::newRow("named") << std::optional<QString>(QStringLiteral("Nadia")) << true;
        QTest::newRow("empty name still shown") << std::optional<QString>(QString()) << true;
        QTest::newRow("absent") << std::optional<QString>() << false;
    }

    void memberChip()
    {
        QFETCH(std::optional<QString>, member);
        QFETCH(bool, visible);
        AppointmentModel a = appointment();
        a.assignedMemberName = member;
        AppointmentTile tile(a, QStringLiteral("MAD"));
        QCOMPARE(shown(tile, "tileMember"), visible);
        if (visible)
            QCOMPARE(text(tile, "tileMember"), *member);
    }

    void priceAndBadge_data()
    {
        QTest::addColumn<QString>("currency");
        QTest::addColumn<QString>("paymentStatus");
        QTest::addColumn<std::optional<double>>("amount");
        QTest::addColumn<QString>("price");
        QTest::addColumn<QString>("badge"); // empty: none shown
        QTest::newRow("paid") << "MAD"
                              << "paid" << std::optional<double>(150) << "150 MAD"
                              << "Payé";
        QTest::newRow("deposit") << "MAD"
                                 << "deposit_paid" << std::optional<double>(45) << "150 MAD"
                                 << "Acompte 45 MAD";
        QTest::newRow("deposit without amount") << "MAD"
                                                << "deposit_paid" << std::optional<double>() << "150 MAD"
                                                << "Acompte 0 MAD";
        QTest::newRow("other payment status") << "MAD"
                                              << "pending" << std::optional<double>(45) << "150 MAD"
                                              << "";
        QTest::newRow("no payment") << "MAD"
                                    << "" << std::optional<double>() << "150 MAD"
                                    << "";
        // The salon's currency, not MAD, whatever the salon.
        QTest::newRow("euro salon, deposit") << "EUR"
                                             << "deposit_paid" << std::optional<double>(45) << "150.00 €"
                                             << "Acompte 45.00 €";
        QTest::newRow("dollar salon") << "USD"
                                      << "" << std::optional<double>() << "$150.00"
                                      << "";
    }

    void priceAndBadge()
    {
        QFETCH(QString, currency);
        QFETCH(QString, paymentStatus);
        QFETCH(std::optional<double>, amount);
        QFETCH(QString, price);
        QFETCH(QString, badge);
        AppointmentModel a = appointment();
        if (!paymentStatus.isEmpty())
            a.paymentStatus = paymentStatus;
        a.paymentAmount = amount;
        a.paymentCurrency = QStringLiteral("MAD");
        AppointmentTile tile(a, currency);
        QCOMPARE(text(tile, "tilePrice"), price);
        QCOMPARE(shown(tile, "tileBadge"), !badge.isEmpty());
        if (!badge.isEmpty())
            QCOMPARE(text(tile, "tileBadge"), badge);
    }

    void status_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QColor>("color");
        QTest::newRow("upcoming") << "upcoming"
                                  << "À venir" << QColor(0x21, 0x96, 0xF3);
        QTest::newRow("completed") << "completed"
                                   << "Terminé" << QColor(0x4C, 0xAF, 0x50);
        QTest::newRow("cancelled") << "cancelled"
                                   << "Annulé" << QColor(0xF4, 0x43, 0x36);
        QTest::newRow("unknown code, untranslated, grey") << "no_show"
                                                          << "no_show" << QColor(0x94, 0xA3, 0xB8);
    }

    void status()
    {
        QFETCH(QString, status);
        QFETCH(QString, label);
        QFETCH(QColor, color);
        AppointmentModel a = appointment();
        a.status = status;
        AppointmentTile tile(a, QStringLiteral("MAD"));
        tile.resize(700, 64);
        QCOMPARE(text(tile, "tileStatus"), label);
        auto *chip = tile.findChild<QLabel *>(QStringLiteral("tileStatus"));
        const QImage image = chip->grab().toImage();
        QVERIFY2(pixelsNear(image, color) > 10, "the label is drawn in the status colour");
    }

    // A narrow row cuts client, service and member with "…" (the whole text on hover) and keeps
    // time, price, deposit badge and status whole, side by side without overlap.
    void aNarrowRowCutsItsTextsAndNothingOverlaps_data()
    {
        QTest::addColumn<Qt::LayoutDirection>("direction");
        QTest::addColumn<int>("width");
        QTest::newRow("ltr, 420") << Qt::LeftToRight << 420;
        QTest::newRow("rtl, 420") << Qt::RightToLeft << 420;
        QTest::newRow("ltr, 480") << Qt::LeftToRight << 480;
        QTest::newRow("rtl, 480") << Qt::RightToLeft << 480;
    }
    void aNarrowRowCutsItsTextsAndNothingOverlaps()
    {
        QFETCH(Qt::LayoutDirection, direction);
        QFETCH(int, width);
        AppointmentModel a = appointment();
        a.clientName = QStringLiteral("Fatima Zahra Idrissi El Alaoui");
        a.clientPhone = QStringLiteral("+212 672 33 44 55");
        a.serviceName = QStringLiteral("Coupe, brushing et soin kératine");
        a.assignedMemberName = QStringLiteral("Khadija Alaoui Benjelloun");
        a.paymentStatus = QStringLiteral("deposit_paid");
        a.paymentAmount = 150;
        a.price = 10290;
        AppointmentTile tile(a, QStringLiteral("MAD"));
        tile.setLayoutDirection(direction);
        tile.resize(width, 64);
        tile.show();
        QTRY_VERIFY(text(tile, "tileDetails").contains(QStringLiteral("+212")));
        tile.layout()->activate();

        QList<QWidget *> parts;
        for (const char *name : {"tileTime", "tileClient", "tileMember", "tilePriceColumn", "tileStatus"})
            parts << tile.findChild<QWidget *>(QLatin1String(name));
        for (int i = 0; i < parts.size(); ++i) {
            QVERIFY2(tile.rect().contains(parts[i]->geometry()), qPrintable(parts[i]->objectName()));
            for (int j = i + 1; j < parts.size(); ++j)
                QVERIFY2(!parts[i]->geometry().intersects(parts[j]->geometry()),
                         qPrintable(parts[i]->objectName() + QStringLiteral(" / ") + parts[j]->objectName()));
        }
        for (const char *name : {"tileTime", "tilePrice", "tileBadge", "tileStatus"}) {
            auto *label = tile.findChild<QLabel *>(QLatin1String(name));
            QVERIFY2(label->width() >= label->sizeHint().width(), name);
        }
        for (const char *name : {"tileClient", "tileDetails"}) {
            auto *label = tile.findChild<ui::ElidedLabel *>(QLatin1String(name));
            QVERIFY2(label && label->isElided(), name);
            QVERIFY(label->shownText().contains(QStringLiteral("…")));
        }
        QCOMPARE(text(tile, "tileClient"), QStringLiteral("Fatima Zahra Idrissi El Alaoui"));
    }

    // A row as wide as today's list at 1280 x 800 shares its free width between the texts and
    // the member's chip: the member's name shows whole, the texts give up the rest.
    void aRowWithRoomShowsTheMembersNameWhole_data()
    {
        QTest::addColumn<Qt::LayoutDirection>("direction");
        QTest::addColumn<QString>("member");
        QTest::newRow("ltr") << Qt::LeftToRight << QStringLiteral("Imane Tazi");
        QTest::newRow("rtl") << Qt::RightToLeft << QStringLiteral("Imane Tazi");
        QTest::newRow("ltr, a longer name") << Qt::LeftToRight << QStringLiteral("Khadija Alaoui");
    }
    void aRowWithRoomShowsTheMembersNameWhole()
    {
        QFETCH(Qt::LayoutDirection, direction);
        QFETCH(QString, member);
        AppointmentModel a = appointment();
        a.clientName = QStringLiteral("Leila Benkira");
        a.clientPhone = QStringLiteral("+212 661 23 45 01");
        a.serviceName = QStringLiteral("Coupe & brushing");
        a.assignedMemberName = member;
        a.paymentStatus = QStringLiteral("paid");
        a.price = 250;
        AppointmentTile tile(a, QStringLiteral("MAD"));
        tile.setLayoutDirection(direction);
        tile.resize(520, 64);
        tile.show();
        QTRY_VERIFY(text(tile, "tileDetails").contains(QStringLiteral("+212")));
        tile.layout()->activate();

        auto *chip = tile.findChild<ui::ElidedLabel *>(QStringLiteral("tileMember"));
        QVERIFY2(!chip->isElided(), qPrintable(chip->shownText()));
        QCOMPARE(chip->width(), chip->sizeHint().width());
        QVERIFY(!tile.findChild<ui::ElidedLabel *>(QStringLiteral("tileClient"))->isElided());
        const QRect texts = tile.findChild<QWidget *>(QStringLiteral("tileDetails"))->geometry();
        QVERIFY(!texts.intersects(chip->geometry()));
        QVERIFY(texts.width() >= chip->width());
    }

    void tapCallsTheCallback()
    {
        int taps = 0;
        AppointmentTile tile(appointment(), QStringLiteral("MAD"), [&taps] { ++taps; });
        tile.resize(700, 64);
        tile.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tile));
        QTest::mouseClick(&tile, Qt::LeftButton, {}, QPoint(20, 20));
        QCOMPARE(taps, 1);
        // A click on a label inside the row counts too.
        QTest::mouseClick(tile.findChild<QLabel *>(QStringLiteral("tileClient")), Qt::LeftButton);
        QCOMPARE(taps, 2);
    }

    void retranslatesInPlace()
    {
        AppointmentModel a = appointment();
        a.status = QStringLiteral("completed");
        a.paymentStatus = QStringLiteral("paid");
        AppointmentTile tile(a, QStringLiteral("MAD"));
        DashboardFixture::useLanguage(QStringLiteral("en"));
        const QString english = text(tile, "tileStatus");
        DashboardFixture::useLanguage(QStringLiteral("fr"));
        QCOMPARE(text(tile, "tileStatus"), QStringLiteral("Terminé"));
        QVERIFY(english != QStringLiteral("Terminé"));
        QApplication::setLayoutDirection(Qt::LeftToRight);
    }

private:
    std::unique_ptr<DashboardFixture> m_fixture;
};

QTEST_MAIN(AppointmentTileTest)
#include "appointment_tile_test.moc"
