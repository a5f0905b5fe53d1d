// Pictures of the services and packs page with its dialogs, and of the promotions page with its
// dialogs, on the demo salon, in French and in Arabic at both window sizes.
#include "screenshots/screenshot_session.h"
#include "shell/shell_fixture.h"

#include "models/salon_model.h"
#include "platform/cloud/database.h"
#include "platform/state/cells.h"
#include "providers/owner_providers.h"
#include "screens/services_packs/entry_card.h"
#include "support/await_task.h"
#include "widgets/desktop_dialog.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QScrollBar>
#include <QTabBar>
#include <QTest>

#include <algorithm>

namespace {

// These are the page numbers handed to showPage(), which must change together with the numbering
// it uses.
constexpr int kServicesPage = 4;
constexpr int kPromotionsPage = 9;

// The demo salon with what the demo lacks for the pictures: a gallery and a custom choice in a
// service's steps, a client-only service, and card payments enabled.
void prepareSalon(ScreenshotSession &session)
{
    // The salon may arrive late, so this waits up to 15 seconds for both layers: the provider must
    // have a value, and the optional inside it must be filled. The double dereference below relies
    // on both.
    QTRY_VERIFY_WITH_TIMEOUT(session.container().read(ownerSalonProvider).hasValue()
                                 && session.container().read(ownerSalonProvider).value()->has_value(),
                             15000);
    const SalonModel salon = **session.container().read(ownerSalonProvider).value();
    // The edits go into a copy of the list, which is written back as a whole at the end; until
    // then the stored salon is unchanged.
    QList<cloud::ValueMap> services = salon.services;
    for (cloud::ValueMap &entry : services) {
        if (entry.value(QStringLiteral("name")).toString() != QLatin1String("Manucure semi-permanent"))
            continue;
        cloud::ValueList steps = entry.value(QStringLiteral("options")).toList();
        // More than one step means the service already has its extra step. The return leaves the
        // whole function, not just the loop, so neither the step nor the client-only service is
        // added a second time and nothing is written. With zero or one step the preparation goes
        // on.
        if (steps.size() > 1)
            return;
        steps.append(cloud::ValueMap{
            {QStringLiteral("id"), QStringLiteral("step2")},
            {QStringLiteral("label"), QStringLiteral("Décor")},
            {QStringLiteral("choices"),
             cloud::ValueList{
                 cloud::ValueMap{
                     {QStringLiteral("isGallery"), true},
                     {QStringLiteral("label"), QString()},
                     {QStringLiteral("galleryItems"),
                      cloud::ValueList{
                          cloud::ValueMap{{QStringLiteral("url"), QStringLiteral("file:///a.jpg")},
                                          {QStringLiteral("thumbnailUrl"), QStringLiteral("file:///a_t.jpg")}},
                          cloud::ValueMap{{QStringLiteral("url"), QStringLiteral("file:///b.jpg")},
                                          {QStringLiteral("thumbnailUrl"), QStringLiteral("file:///b_t.jpg")}}}}},
                 cloud::ValueMap{{QStringLiteral("isCustom"), true},
                                 {QStringLiteral("label"), QStringLiteral("Votre idée")}}}}});
        // toList() returned a copy, so the longer list has to be put back. The entry is a
        // reference, which makes this change reach the services list.
        entry.insert(QStringLiteral("options"), steps);
    }
    // Added at the end, so the services before it keep their indexes in the list.
    services.append(cloud::ValueMap{{QStringLiteral("name"), QStringLiteral("Chignon de mariage sur mesure")},
                                    {QStringLiteral("category"), QStringLiteral("Personnalisé")},
                                    {QStringLiteral("price"), 450.0},
                                    {QStringLiteral("duration"), 90},
                                    {QStringLiteral("description"), QString()},
                                    {QStringLiteral("visibleTo"), cloud::ValueList{QStringLiteral("client-1")}}});
    // The maps are repacked one by one into a generic value list, the form in which the field is
    // written in the update below.
    cloud::ValueList list;
    for (const cloud::ValueMap &entry : services)
        list.append(entry);
    test::await(
        cloud::Database::instance()
            .doc(QStringLiteral("salons/") + salon.id)
            .update({{QStringLiteral("services"), list},
                     {QStringLiteral("stripeConnect"), cloud::ValueMap{{QStringLiteral("chargesEnabled"), true}}}}));
    // A fixed pause with the event loop running, as no condition is checked here to tell that the
    // change has reached the window.
    QTest::qWait(300);
}

QWidget *shown(ScreenshotSession &session, const QString &name)
{
    return shownChild<QWidget>(&session.window(), name);
}

// Waits for the widget to be shown, then clicks its centre. The Qt Test checks return from the
// function on failure without a value, which is why the helpers that use them return void.
void click(ScreenshotSession &session, const QString &name)
{
    QWidget *target = nullptr;
    QTRY_VERIFY((target = shown(session, name)));
    QTest::mouseClick(target, Qt::LeftButton);
}

// The nth shown widget of that name, from the top of the window.
QWidget *nth(ScreenshotSession &session, const QString &name, int n)
{
    QList<QWidget *> shownWidgets;
    for (QWidget *widget : session.window().findChildren<QWidget *>(name)) {
        if (widget->isVisible())
            shownWidgets.append(widget);
    }
    // Positions are mapped to the window because y() alone is relative to each widget's own
    // parent, and the widgets may have different parents. Widgets at the same height keep the
    // order of findChildren(). With tops at 300, 120 and 210, n = 0 picks the one at 120.
    const auto top = [&session](QWidget *widget) { return widget->mapTo(&session.window(), QPoint(0, 0)).y(); };
    std::stable_sort(shownWidgets.begin(), shownWidgets.end(),
                     [&top](QWidget *a, QWidget *b) { return top(a) < top(b); });
    // value() gives null when n is out of range, which lets clickNth() try again until enough
    // widgets are shown.
    return shownWidgets.value(n);
}

void clickNth(ScreenshotSession &session, const QString &name, int n)
{
    QWidget *target = nullptr;
    QTRY_VERIFY((target = nth(session, name, n)));
    QTest::mouseClick(target, Qt::LeftButton);
}

// Scrolls the services list until the card of the entry at `position` is in view, and opens its
// editor: the list makes cards only for the rows in view.
void editService(ScreenshotSession &session, qsizetype position)
{
    auto *list = qobject_cast<QAbstractScrollArea *>(shown(session, QStringLiteral("servicesScroll")));
    QVERIFY(list);
    QScrollBar *bar = list->verticalScrollBar();
    bar->setValue(0);
    // Each round lets the list lay out its cards for 50 ms, looks for the position, then scrolls
    // 100 further. The bar clamps to its maximum: with a maximum of 250 the rounds look at 0, 100,
    // 200 and 250, and the check fails only after that last look.
    for (;;) {
        QTest::qWait(50);
        for (EntryCard *card : list->findChildren<EntryCard *>()) {
            // A card can exist and still be scrolled out of sight; an empty visible region rules
            // it out, since the click needs the card on screen.
            if (card->position() == position && !card->visibleRegion().isEmpty()) {
                QTest::mouseClick(card->findChild<QWidget *>(QStringLiteral("serviceEditButton")), Qt::LeftButton);
                return;
            }
        }
        QVERIFY2(bar->value() < bar->maximum(), "no card at that position");
        bar->setValue(bar->value() + 100);
    }
}

// Scrolls the open dialog so that its widget `name` stands at the top.
void scrollDialogTo(ScreenshotSession &session, const QString &name)
{
    auto *area = qobject_cast<QAbstractScrollArea *>(shown(session, QStringLiteral("dialogScroll")));
    QWidget *target = shown(session, name);
    QVERIFY(area && target);
    const QPoint top = target->mapTo(area->viewport(), QPoint(0, 0));
    // The target's offset is measured from the viewport, so it is added to the current scroll
    // value, less 8 pixels of margin. With the bar at 100 and the target at 308, the new value is
    // 400 and the target stands 8 pixels below the top. Near the end of the content the bar stops
    // at its maximum and the target stays lower.
    area->verticalScrollBar()->setValue(area->verticalScrollBar()->value() + top.y() - 8);
}

// Takes the object name of the dialog's content, which must be shown when this is called, and
// returns only after it has gone, so the next step starts without it.
void closeDialog(ScreenshotSession &session, const QString &content)
{
    QWidget *widget = shown(session, content);
    QVERIFY2(widget, qPrintable(content));
    DesktopDialog::close(widget);
    QTRY_VERIFY(!shown(session, content));
}

} // namespace

// The steps within a slot build on each other: filters, scroll positions and open dialogs carry
// over from one picture to the next, so moving a step can change the pictures after it.
class CatalogueScreenshots : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void servicesPage_data() { ScreenshotSession::addVariants(); }

    void servicesPage()
    {
        SCREENSHOT_SESSION(session);
        // Comes before the page is opened, so that the list is first pictured with the added
        // service and steps.
        prepareSalon(session);
        session.showPage(kServicesPage);
        session.save(QStringLiteral("services_list"));

        click(session, QStringLiteral("servicesFilter_custom"));
        session.save(QStringLiteral("services_custom_filter"));
        // Puts the full list back, because the positions looked up below count on entries that the
        // custom filter may leave out.
        click(session, QStringLiteral("servicesFilter_all"));

        editService(session, 2);
        QTRY_VERIFY(shown(session, QStringLiteral("serviceEditor")));
        session.save(QStringLiteral("service_editor_options"));
        scrollDialogTo(session, QStringLiteral("serviceOptionsBox"));
        session.save(QStringLiteral("service_editor_options_steps"));
        closeDialog(session, QStringLiteral("serviceEditor"));

        editService(session, 4);
        QTRY_VERIFY(shown(session, QStringLiteral("serviceEditor")));
        // The demo has no gallery of its own, so this picture depends on the step added by
        // prepareSalon().
        scrollDialogTo(session, QStringLiteral("optionStep_2"));
        session.save(QStringLiteral("service_editor_gallery"));
        closeDialog(session, QStringLiteral("serviceEditor"));

        click(session, QStringLiteral("servicesAddButton"));
        QTRY_VERIFY(shown(session, QStringLiteral("serviceEditor")));
        session.save(QStringLiteral("service_editor_new"));
        click(session, QStringLiteral("serviceOptionsSwitch"));
        scrollDialogTo(session, QStringLiteral("serviceOptionsBox"));
        session.save(QStringLiteral("service_editor_new_options"));
        closeDialog(session, QStringLiteral("serviceEditor"));

        // editService() leaves the list scrolled and only rows near the view have cards, so the
        // list returns to the top to make buttons 0 and 1 those of the first cards.
        qobject_cast<QAbstractScrollArea *>(shown(session, QStringLiteral("servicesScroll")))
            ->verticalScrollBar()
            ->setValue(0);
        clickNth(session, QStringLiteral("serviceDeleteButton"), 0);
        QTRY_VERIFY(shown(session, QStringLiteral("messageDialog")) || shown(session, QStringLiteral("confirmDialog")));
        session.save(QStringLiteral("service_delete_pack_alert"));
        closeDialog(session, QStringLiteral("messageDialog"));
        clickNth(session, QStringLiteral("serviceDeleteButton"), 1);
        QTRY_VERIFY(shown(session, QStringLiteral("confirmDialog")));
        session.save(QStringLiteral("service_delete_confirm"));
        closeDialog(session, QStringLiteral("confirmDialog"));

        auto *tabs = qobject_cast<QTabBar *>(shown(session, QStringLiteral("servicesTabs")));
        QVERIFY(tabs);
        tabs->setCurrentIndex(1);
        session.save(QStringLiteral("packs_list"));
        clickNth(session, QStringLiteral("packEditButton"), 0);
        QTRY_VERIFY(shown(session, QStringLiteral("packEditor")));
        session.save(QStringLiteral("pack_editor"));
        closeDialog(session, QStringLiteral("packEditor"));

        tabs->setCurrentIndex(2);
        session.save(QStringLiteral("priority_list"));
    }

    void promotionsPage_data() { ScreenshotSession::addVariants(); }

    void promotionsPage()
    {
        SCREENSHOT_SESSION(session);
        session.showPage(kPromotionsPage);
        session.save(QStringLiteral("promotions_page"));
        click(session, QStringLiteral("promotionsInactiveLink"));
        session.save(QStringLiteral("promotions_all"));
        if (auto *scroll = shown(session, QStringLiteral("promotionsScroll")))
            QTest::keyClick(scroll, Qt::Key_End);
        auto *area = qobject_cast<QAbstractScrollArea *>(shown(session, QStringLiteral("promotionsScroll")));
        QVERIFY(area);
        area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());
        session.save(QStringLiteral("promotions_settings"));
        area->verticalScrollBar()->setValue(0);

        click(session, QStringLiteral("promotionsCreateButton"));
        QTRY_VERIFY(shown(session, QStringLiteral("promotionDialog")));
        session.save(QStringLiteral("promotion_dialog_percent"));
        click(session, QStringLiteral("promoType_conditional"));
        click(session, QStringLiteral("promoSpecificServices"));
        session.save(QStringLiteral("promotion_dialog_conditional"));
        // Published with no field typed in, for the picture of the error. The dialog has to stay
        // open, since the expiry row is clicked next and the dialog is closed by name further
        // down.
        click(session, QStringLiteral("promoPublishButton"));
        session.save(QStringLiteral("promotion_dialog_error"));
        click(session, QStringLiteral("promoExpiryRow"));
        QTRY_VERIFY(shown(session, QStringLiteral("promoExpiryPicker")));
        session.save(QStringLiteral("promotion_dialog_picker"));
        // The picker is closed before the dialog it was opened from.
        closeDialog(session, QStringLiteral("promoExpiryPicker"));
        closeDialog(session, QStringLiteral("promotionDialog"));

        // Each pair holds a card's object name and that of its dialog, which also names the
        // picture. std::pair deduces plain character pointers from the literals, so pairs with
        // texts of different lengths share one type and fit in one list.
        for (const auto &[card, dialog] :
             {std::pair{"loyaltyCard", "loyaltyDialog"}, std::pair{"aiPromoCard", "aiPromoDialog"},
              std::pair{"googleReviewCard", "googleReviewDialog"}}) {
            QWidget *cardWidget = shown(session, QLatin1String(card));
            QVERIFY(cardWidget);
            // The button is searched for inside its card because the three cards use the same
            // button name.
            auto *button = cardWidget->findChild<QAbstractButton *>(QStringLiteral("settingConfigureButton"));
            QVERIFY(button && button->isVisible());
            QTest::mouseClick(button, Qt::LeftButton);
            QTRY_VERIFY(shown(session, QLatin1String(dialog)));
            session.save(QLatin1String(dialog));
            closeDialog(session, QLatin1String(dialog));
        }
    }
};

// Supplies main(). The .moc file is included after it because the Q_OBJECT class is declared in a
// source file and not in a header.
QTEST_MAIN(CatalogueScreenshots)
#include "catalogue_screenshots.moc"
