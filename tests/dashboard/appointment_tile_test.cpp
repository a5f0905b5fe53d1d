/*
 * Checks the appointment row at three levels: the strings AppointmentTile::textsOf derives from an
 * appointment, the rectangles partsOf gives those strings, and the pixels paint leaves in an
 * image. Wording and layout cases call the static methods directly, while phone and status cases
 * go through a TodayAppointmentsModel, whose roles feed the tile. The backend profiles are stored
 * once in initTestCase and shared by all tests. The current language table is process-wide: init
 * clears it before each test, and the French labels expected here rely on that default.
 */
#include "dashboard/dashboard_fixture.h"

#include "screens/dashboard/today_appointments_model.h"
#include "services/app_localizations.h"
#include "theme/app_fonts.h"
#include "theme/app_theme.h"
#include "widgets/appointment_tile.h"

#include <QApplication>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTest>
#include <QTimeZone>

namespace {

// Status, payment, phone and member are left unset, so a test adds just the field it is about. The
// id is fixed at "a1", which makes two results of this helper the same appointment to anything
// that goes by id.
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

// The phone is passed empty because the tests using this helper never look at the details line;
// phone cases use rowTexts instead.
AppointmentTile::Texts textsOf(const AppointmentModel &a, const QString &currency = QStringLiteral("MAD"))
{
    return AppointmentTile::textsOf(a, QString(), currency);
}

// The texts of the one row of a dashboard list showing `a`.
AppointmentTile::Texts rowTexts(const TodayAppointmentsModel &model)
{
    // The model must already show an appointment: an invalid index yields empty variants, and
    // these convert to default values without failing here.
    const QModelIndex row = model.index(0);
    return AppointmentTile::textsOf(row.data(AppointmentTile::AppointmentRole).value<AppointmentModel>(),
                                    row.data(AppointmentTile::PhoneRole).toString(),
                                    row.data(AppointmentTile::CurrencyRole).toString());
}

// A row of `width` painted by the tile, as a list view of `direction` paints it.
QImage painted(const TodayAppointmentsModel &model, int width, Qt::LayoutDirection direction = Qt::LeftToRight)
{
    AppointmentTile tile;
    QStyleOptionViewItem option;
    // The image takes its height from the tile's own size hint, so its rectangle equals the row's
    // and partsOf(texts, image.rect()) gives the boxes of the painted row.
    option.rect = QRect(0, 0, width, tile.sizeHint(option, QModelIndex()).height());
    option.direction = direction;
    QImage image(option.rect.size(), QImage::Format_ARGB32);
    // A new QImage holds uninitialised memory, and leftover bytes could be counted as coloured
    // pixels.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    tile.paint(&painter, option, model.index(0));
    return image;
}

// Counts the pixels whose red, green and blue differences from `color` add up to at most
// `tolerance`. Against (33, 150, 243), a pixel of (40, 140, 236) differs by 7 + 10 + 7 = 24 and
// counts; (40, 140, 235) differs by 25 and does not. Alpha is ignored, so an untouched transparent
// pixel reads as black. `area` must lie inside the image.
int pixelsNear(const QImage &image, QColor color, const QRect &area, int tolerance = 24)
{
    int count = 0;
    // QRect's bottom and right are the last row and column inside it, hence <=. An empty rectangle
    // ends before it starts and counts zero.
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor p = image.pixelColor(x, y);
            if (std::abs(p.red() - color.red()) + std::abs(p.green() - color.green())
                    + std::abs(p.blue() - color.blue())
                <= tolerance)
                ++count;
        }
    }
    return count;
}

// The width a text needs uncut. The layout tests compare it with a box: a narrower box means the
// text has to be shortened when drawn.
int advance(const QFont &font, const QString &text)
{
    return QFontMetrics(font).horizontalAdvance(text);
}

} // namespace

// Qt Test runs each slot ending in _data first, then its namesake once for every row it added.
// initTestCase runs once before them all, and init before every single row.
class AppointmentTileTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // The theme comes first so that everything measured or painted later uses the same
        // application-wide look.
        AppTheme::apply(*qApp);
        m_fixture = std::make_unique<DashboardFixture>();
        // A profile under the walk-in identifier: a tile that looked it up would show its number.
        m_fixture->backend().put(QStringLiteral("users/walk-in"),
                                 {{QStringLiteral("whatsapp"), QStringLiteral("+212600000000")},
                                  {QStringLiteral("userType"), QStringLiteral("client")},
                                  {QStringLiteral("createdAt"), cloud::Timestamp{1700000000, 0}}});
        // This number sits under "phone", unlike the "whatsapp" number above, and is the one the
        // registered-client rows expect to see.
        m_fixture->backend().put(QStringLiteral("users/client-with-phone"),
                                 {{QStringLiteral("phone"), QStringLiteral("+212670112233")},
                                  {QStringLiteral("userType"), QStringLiteral("client")},
                                  {QStringLiteral("createdAt"), cloud::Timestamp{1700000000, 0}}});
        // The profile exists but holds no number, a different case from the id "nobody", for which
        // no document is stored at all.
        m_fixture->backend().put(QStringLiteral("users/client-without-phone"),
                                 {{QStringLiteral("fullName"), QStringLiteral("Houda")},
                                  {QStringLiteral("userType"), QStringLiteral("client")},
                                  {QStringLiteral("createdAt"), cloud::Timestamp{1700000000, 0}}});
    }

    // Undoes a language set by an earlier row. Without it the Spanish table from
    // clientNameOrFallback would still be current in later tests, and "Terminé" or "Payé" would no
    // longer match.
    void init() { AppLocalizations::setCurrent(nullptr); }

    // Appointment times are wall-clock digits stored as if they were UTC, so the tile has to
    // format them in UTC too. New York is four hours behind in June, which turns 09:05 into 05:05.
    void timeIsTheStoredWallClock()
    {
        // The computer is in New York: local time would read 05:05.
        QCOMPARE(textsOf(appointment()).time, QStringLiteral("09:05"));
    }

    void clientNameOrFallback_data()
    {
        // An empty language means that no table is installed, and the French fallback is expected
        // then.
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
        // The table is loaded before it becomes current, so the texts are read from a filled
        // table.
        if (!language.isEmpty()) {
            auto table = std::make_shared<AppLocalizations>(language);
            table->load();
            AppLocalizations::setCurrent(table);
        }
        AppointmentModel a = appointment();
        // The name is optional: reset makes it absent rather than empty, and the fallback word is
        // expected for an absent name.
        if (!hasName)
            a.clientName.reset();
        QCOMPARE(textsOf(a).client, expected);
    }

    // The expected text is the whole details line: the service, then a bullet with two spaces on
    // each side and the number. With no number the bullet goes too. The appointment's own phone
    // ranks above the profile's, and a walk-in never takes a number from a profile.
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
        // A lookup that finds no document must leave the line as it is with no number.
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
        // An empty column leaves the optional phone unset, which is the state that lets a
        // registered client's profile be consulted.
        if (!contactPhone.isEmpty())
            a.clientPhone = contactPhone;
        // The number is resolved by the model and read back through PhoneRole, so calling textsOf
        // alone would not exercise the lookup.
        TodayAppointmentsModel model;
        model.show({a}, QStringLiteral("MAD"));
        // Give a lookup every chance to answer before reading the line.
        QTest::qWait(50);
        // QTRY_COMPARE polls until the values match or time runs out, as the profile's number
        // arrives asynchronously. Rows expecting no number match at the first read, so only the
        // wait above gives an unwanted number time to appear.
        QTRY_COMPARE(rowTexts(model).details, expected);
    }

    // Both appointments have the id "a1", so the second show updates the same row. Its client has
    // a profile without numbers and it carries no phone itself, so the number seen at the end can
    // only be the one found earlier.
    void laterAppointmentKeepsThePhoneFound()
    {
        TodayAppointmentsModel model;
        model.show({appointment(QStringLiteral("client-with-phone"))}, QStringLiteral("MAD"));
        // The first lookup must have finished before the row is replaced, or there would be no
        // number to keep.
        QTRY_COMPARE(model.index(0).data(AppointmentTile::PhoneRole).toString(), QStringLiteral("+212670112233"));
        AppointmentModel changed = appointment(QStringLiteral("client-without-phone"));
        changed.serviceName = QStringLiteral("Coupe");
        model.show({changed}, QStringLiteral("MAD"));
        // A plain QCOMPARE, without polling: the new service and the kept number must both be
        // there as soon as show returns.
        QCOMPARE(rowTexts(model).details, QStringLiteral("Coupe  •  +212670112233"));
    }

    // Visibility depends on whether the optional holds a value, not on its text: an empty name
    // still gets a chip, an absent one does not.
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
        const AppointmentTile::Texts texts = textsOf(a);
        QCOMPARE(texts.member.has_value(), visible);
        // The layout must agree with the texts: a missing member gets an empty rectangle. At 700
        // wide the chip is not lost for lack of room.
        QCOMPARE(!AppointmentTile::partsOf(texts, QRect(0, 0, 700, AppointmentTile::kHeight)).member.isEmpty(),
                 visible);
        // A failed QCOMPARE above leaves the test, so texts.member is known to hold a value when
        // it is dereferenced here.
        if (visible)
            QCOMPARE(*texts.member, *member);
    }

    // The price comes from the appointment's fixed 150, while `amount` shows up only in the
    // deposit badge. MAD amounts have no decimals here; euro and dollar amounts have two, with the
    // symbol after or before the number.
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
        // A deposit whose amount is absent still gets its badge, with the amount taken as 0.
        QTest::newRow("deposit without amount") << "MAD"
                                                << "deposit_paid" << std::optional<double>() << "150 MAD"
                                                << "Acompte 0 MAD";
        // The amount alone does not bring up a badge: the status has to be "paid" or
        // "deposit_paid".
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
        // Stays MAD in every row, so "Acompte 45.00 €" shows that the badge is formatted with the
        // currency given to textsOf and not with the one stored with the payment.
        a.paymentCurrency = QStringLiteral("MAD");
        const AppointmentTile::Texts texts = textsOf(a, currency);
        QCOMPARE(texts.price, price);
        QCOMPARE(texts.badge, badge);
        QCOMPARE(!AppointmentTile::partsOf(texts, QRect(0, 0, 700, AppointmentTile::kHeight)).badge.isEmpty(),
                 !badge.isEmpty());
    }

    // The colour is that of the label's own pixels. A code the tile does not know is shown as it
    // stands, in grey, instead of being dropped.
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
        TodayAppointmentsModel model;
        model.show({a}, QStringLiteral("MAD"));
        const AppointmentTile::Texts texts = rowTexts(model);
        QCOMPARE(texts.status, label);
        // Painted left to right, so the rectangle from partsOf can be used without mirroring.
        const QImage image = painted(model, 700);
        const QRect chip = AppointmentTile::partsOf(texts, image.rect()).status;
        // Antialiased glyph edges blend with what lies behind them and may miss the tolerance, so
        // a few pixels of full colour are enough.
        QVERIFY2(pixelsNear(image, color, chip) > 10, "the label is drawn in the status colour");
    }

    // A narrow row cuts client, service and member with "…" and keeps
    // time, price, deposit badge and status whole, side by side without overlap.
    void aNarrowRowCutsItsTextsAndNothingOverlaps_data()
    {
        // partsOf takes no direction. The right-to-left rows mirror its boxes with
        // QStyle::visualRect: in a row 420 wide, a box at x = 10 and 50 wide moves to x = 360.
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
        // The phone is handed over directly, so this layout test needs neither a model nor a
        // lookup.
        const AppointmentTile::Texts texts = AppointmentTile::textsOf(a, a.clientPhone.value(), QStringLiteral("MAD"));
        const QRect row(0, 0, width, AppointmentTile::kHeight);
        const AppointmentTile::Parts parts = AppointmentTile::partsOf(texts, row);
        const auto shown = [&](const QRect &box) { return QStyle::visualRect(direction, row, box); };

        const QList<std::pair<const char *, QRect>> boxes{
            {"time", parts.time},   {"client", parts.client}, {"details", parts.details}, {"member", parts.member},
            {"price", parts.price}, {"badge", parts.badge},   {"status", parts.status}};
        // Takes each pair once: 7 boxes make 21 pairs, less the two stacked ones. A null rectangle
        // is not contained in the row, so a part that was left out altogether fails as well.
        for (int i = 0; i < boxes.size(); ++i) {
            QVERIFY2(row.contains(shown(boxes[i].second)), boxes[i].first);
            for (int j = i + 1; j < boxes.size(); ++j) {
                // The client's line lies over the service's, and the price over its badge.
                const QString pair = QLatin1String(boxes[i].first) + QLatin1Char('/') + QLatin1String(boxes[j].first);
                // The names are compared in list order, so client must stay before details and
                // price before badge in `boxes`; otherwise these pairs would not be recognised and
                // skipped.
                if (pair == QLatin1String("client/details") || pair == QLatin1String("price/badge"))
                    continue;
                QVERIFY2(!shown(boxes[i].second).intersects(shown(boxes[j].second)), qPrintable(pair));
            }
        }
        // The fonts named in these checks must be those the tile draws with, or the widths
        // compared say nothing about what is cut.
        QVERIFY(parts.time.width() >= advance(AppFonts::text(14, QFont::DemiBold), texts.time));
        QVERIFY(parts.price.width() >= advance(AppFonts::text(14, QFont::DemiBold), texts.price));
        QVERIFY(parts.badge.width() >= advance(AppFonts::text(10, QFont::Bold), texts.badge));
        QVERIFY(parts.status.width() >= advance(AppFonts::text(12, QFont::DemiBold), texts.status));
        // Client and service are cut with "…", the chip not below its first letters.
        QVERIFY(parts.client.width() < advance(AppFonts::text(14, QFont::DemiBold), texts.client));
        QVERIFY(parts.details.width() < advance(AppFonts::text(12), texts.details));
        // The member's chip may shrink, but 64 pixels is its lower limit at both widths tested.
        QVERIFY(parts.member.width() >= 64);
        // textsOf keeps the full name; shortening belongs to the drawing, so the strings do not
        // depend on the row's width.
        QCOMPARE(texts.client, QStringLiteral("Fatima Zahra Idrissi El Alaoui"));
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
        const AppointmentTile::Texts texts = AppointmentTile::textsOf(a, a.clientPhone.value(), QStringLiteral("MAD"));
        const QRect row(0, 0, 520, AppointmentTile::kHeight);
        const AppointmentTile::Parts parts = AppointmentTile::partsOf(texts, row);
        const auto shown = [&](const QRect &box) { return QStyle::visualRect(direction, row, box); };

        // 22 / 2 + 5 is 16 on each side, so the chip has to be at least 32 pixels wider than the
        // name itself.
        const QFont memberFont = AppFonts::text(11, QFont::Medium);
        // The whole name, with the pill's room on either side.
        QVERIFY2(parts.member.width() >= advance(memberFont, member) + 2 * (22 / 2 + 5), qPrintable(member));
        QVERIFY(parts.client.width() >= advance(AppFonts::text(14, QFont::DemiBold), texts.client));
        // The details line may be cut here, but it must not run under the chip nor end up narrower
        // than it, so a longer member name cannot squeeze the service out.
        QVERIFY(!shown(parts.details).intersects(shown(parts.member)));
        QVERIFY(parts.details.width() >= parts.member.width());
    }

    // The same appointment gives its label in whichever language is current, since textsOf looks
    // the label up on each call and nothing translated is kept in the model.
    void retranslatesInPlace()
    {
        AppointmentModel a = appointment();
        a.status = QStringLiteral("completed");
        a.paymentStatus = QStringLiteral("paid");
        DashboardFixture::useLanguage(QStringLiteral("en"));
        const QString english = textsOf(a).status;
        DashboardFixture::useLanguage(QStringLiteral("fr"));
        QCOMPARE(textsOf(a).status, QStringLiteral("Terminé"));
        // Shows that the switch had an effect: if both languages gave "Terminé", the comparison
        // above would prove nothing.
        QVERIFY(english != QStringLiteral("Terminé"));
        // useLanguage also applies a layout direction to the application, which init does not
        // reset, so it is put back for whatever runs next.
        QApplication::setLayoutDirection(Qt::LeftToRight);
    }

private:
    // Lives from initTestCase to the end of the run. Nothing resets its data between tests, so a
    // test that changes a stored profile changes it for the later ones.
    std::unique_ptr<DashboardFixture> m_fixture;
};

// Creates the QApplication that qApp, the fonts and the painting need. The .moc include is
// required because a Q_OBJECT class is defined in this source file.
QTEST_MAIN(AppointmentTileTest)
#include "appointment_tile_test.moc"
