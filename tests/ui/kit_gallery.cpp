// Renders each piece of the interface kit to PNG files, in French and in Arabic, for review.
#include "platform/ui/card.h"
#include "platform/ui/choice_chip.h"
#include "platform/ui/flow_layout.h"
#include "platform/ui/network_image.h"
#include "platform/ui/progress_ring.h"
#include "platform/ui/retranslation.h"
#include "platform/ui/toggle_switch.h"
#include "platform/ui/transient_message.h"
#include "theme/app_fonts.h"
#include "theme/app_theme.h"
#include "theme/material_icon.h"
#include "widgets/desktop_dialog.h"
#include "widgets/member_avatar.h"
#include "widgets/stat_card.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <QUrl>
#include <QVBoxLayout>

#include <cstdio>

namespace {

// One language's strings for the gallery. french() and arabic() fill it by position in a single
// braced list, so a field added or moved here must be added or moved at the same place in both.
// Since nearly all fields are plain strings, two swapped ones would still compile and simply show
// in the wrong spot.
struct Texts
{
    QString code;
    QString heading, revenue, clients, appointments, thisMonth;
    // Read by index: kitPage gives entries 0, 2, 4 and 7 special looks and takes 1 to 3 for the
    // combo box, so a list shorter than eight would lose the disabled chip. Entry 0 is the one for
    // everything, which the form and the dialog leave out.
    QStringList chips;
    QString notifications, loyalty, cardTitle, cardBody, save, cancel, more, name, category;
    QString dialogTitle, tallTitle, error, warning, success, plain;
    // kitPage reads entries 0 and 1 directly, so at least two names are needed.
    QStringList members;
};

// The first member has stray spaces and lower-case letters and the third is a null string, so the
// avatars are drawn for untidy and absent names as well as for ordinary ones.
Texts french()
{
    return {QStringLiteral("fr"),
            QStringLiteral("Tableau de bord"),
            QStringLiteral("Revenus du mois"),
            QStringLiteral("Clients"),
            QStringLiteral("Rendez-vous"),
            QStringLiteral("+12 % ce mois"),
            {QStringLiteral("Tous"), QStringLiteral("Coiffure"), QStringLiteral("Ongles"), QStringLiteral("Maquillage"),
             QStringLiteral("Soins du visage"), QStringLiteral("Épilation"), QStringLiteral("Massage"),
             QStringLiteral("Barbier")},
            QStringLiteral("Notifications"),
            QStringLiteral("Points de fidélité"),
            QStringLiteral("Carte"),
            QStringLiteral("Une carte blanche aux coins arrondis et à l'ombre douce."),
            QStringLiteral("Enregistrer"),
            QStringLiteral("Annuler"),
            QStringLiteral("Voir plus"),
            QStringLiteral("Nom du service"),
            QStringLiteral("Catégorie"),
            QStringLiteral("Nouvelle promotion"),
            QStringLiteral("Horaires d'ouverture"),
            QStringLiteral("Erreur: la connexion a échoué"),
            QStringLiteral("Ajoutez d'abord des services dans la section Salon."),
            QStringLiteral("Réglages enregistrés"),
            QStringLiteral("Le nom du pack est requis"),
            {QStringLiteral("  marie  claire dupont "), QStringLiteral("sofia"), QString(),
             QStringLiteral("Yasmine Benali")}};
}

// Same field order and list lengths as french(). The last member stays in Latin script, which puts
// a left-to-right name on the right-to-left page.
Texts arabic()
{
    return {QStringLiteral("ar"),
            QStringLiteral("لوحة التحكم"),
            QStringLiteral("إيرادات الشهر"),
            QStringLiteral("العملاء"),
            QStringLiteral("المواعيد"),
            QStringLiteral("+12 % هذا الشهر"),
            {QStringLiteral("الكل"), QStringLiteral("تصفيف الشعر"), QStringLiteral("الأظافر"),
             QStringLiteral("المكياج"), QStringLiteral("العناية بالوجه"), QStringLiteral("إزالة الشعر"),
             QStringLiteral("التدليك"), QStringLiteral("الحلاقة")},
            QStringLiteral("الإشعارات"),
            QStringLiteral("نقاط الولاء"),
            QStringLiteral("بطاقة"),
            QStringLiteral("بطاقة بيضاء بزوايا مستديرة وظل ناعم."),
            QStringLiteral("حفظ"),
            QStringLiteral("إلغاء"),
            QStringLiteral("عرض المزيد"),
            QStringLiteral("اسم الخدمة"),
            QStringLiteral("الفئة"),
            QStringLiteral("عرض ترويجي جديد"),
            QStringLiteral("ساعات العمل"),
            QStringLiteral("خطأ: فشل الاتصال"),
            QStringLiteral("أضف الخدمات أولاً في قسم الصالون."),
            QStringLiteral("تم حفظ الإعدادات"),
            QStringLiteral("اسم الباقة مطلوب"),
            {QStringLiteral("سارة أحمد"), QStringLiteral("ليلى"), QString(), QStringLiteral("Yasmine Benali")}};
}

// Keeps the event loop turning for at least the given time, so that painting, timers and image
// loading go on while main waits to take a picture. A plain sleep would hold all of them up. Zero
// or less returns without handling an event.
void pump(int milliseconds)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < milliseconds) {
        // The 20 ms limit brings a busy queue back to the clock regularly. With nothing pending
        // the call returns at once, so the loop polls until the time is up.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QCoreApplication::sendPostedEvents();
    }
}

QString writePhoto(const QString &folder)
{
    QImage photo(160, 160, QImage::Format_RGB32);
    QPainter painter(&photo);
    QLinearGradient gradient(0, 0, 160, 160);
    gradient.setColorAt(0, QColor(0xFFE8B4A0));
    gradient.setColorAt(1, QColor(0xFF8C5A46));
    painter.fillRect(photo.rect(), gradient);
    painter.setBrush(QColor(0xFFF5D6C6));
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QPoint(80, 64), 32, 36);
    // Centred at 170 with a half-height of 50, this ellipse spans 120 to 220. The image ends at
    // 159, so just its top shows, as shoulders cut off by the lower edge.
    painter.drawEllipse(QPoint(80, 170), 60, 50);
    // Painting is ended before the image is saved, so the file gets the finished drawing.
    painter.end();
    const QString file = folder + QStringLiteral("/photo.png");
    photo.save(file);
    return QUrl::fromLocalFile(file).toString();
}

// The label has no parent yet; the layout it is added to hands it to the widget that layout
// belongs to.
QLabel *heading(const QString &text)
{
    auto *label = new QLabel(text);
    label->setFont(AppFonts::text(15, QFont::DemiBold));
    return label;
}

// Builds the whole page from top to bottom and returns it without a parent, so the caller must
// take it over. The inner rows are filled before they are attached: their widgets become children
// of the page when addLayout joins the row to the column.
QWidget *kitPage(const Texts &t, const QString &photo)
{
    const ColorScheme &s = AppTheme::scheme();
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("page"));
    page->setAutoFillBackground(true);
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(24, 20, 24, 20);
    column->setSpacing(10);

    auto *title = new QLabel(t.heading);
    title->setFont(AppFonts::display(28));
    column->addWidget(title);

    auto *cards = new QHBoxLayout;
    cards->setSpacing(8);
    // The three cards differ in their last argument: a text here, nothing passed for the clients,
    // and a null string for the appointments.
    cards->addWidget(new StatCard(t.revenue, QStringLiteral("12 450 MAD"), QStringLiteral("payments"),
                                  QColor(0xFF558148), t.thisMonth));
    cards->addWidget(new StatCard(t.clients, QStringLiteral("248"), QStringLiteral("people"), QColor(0xFF3B82F6)));
    cards->addWidget(
        new StatCard(t.appointments, QStringLiteral("36"), QStringLiteral("event"), QColor(0xFFF59E0B), QString()));
    column->addLayout(cards);

    column->addWidget(heading(QStringLiteral("MemberAvatar")));
    auto *avatars = new QHBoxLayout;
    avatars->setSpacing(12);
    for (const QString &name : t.members)
        avatars->addWidget(new MemberAvatar(name, std::nullopt, 20));
    // The same name is drawn with a picture that loads, then with an address that cannot load, so
    // both can be compared with the plain avatar of that name at the start of the row.
    avatars->addWidget(new MemberAvatar(t.members[0], photo, 20));
    avatars->addWidget(new MemberAvatar(t.members[0], QStringLiteral("file:///nonexistent/x.jpg"), 20));
    avatars->addWidget(new MemberAvatar(t.members[1], std::nullopt, 18, QColor(0xFFFDE68A)));
    // The square photo is put straight into a wide 72 by 40 box, which shows how the image widget
    // fits a picture of other proportions.
    auto *rect = new ui::NetworkImage;
    rect->setFixedSize(72, 40);
    rect->setCornerRadius(8);
    rect->setUrl(photo);
    avatars->addWidget(rect);
    avatars->addStretch();
    column->addLayout(avatars);

    column->addWidget(heading(QStringLiteral("ChoiceChip / FlowLayout")));
    auto *chipsHost = new QWidget;
    auto *flow = new ui::FlowLayout(chipsHost);
    for (int i = 0; i < t.chips.size(); ++i) {
        auto *chip = new ui::ChoiceChip(t.chips[i]);
        // Together with the conditions below this gives a spread of states: 0 is checked without a
        // tick, 4 is checked with one, 5 and 6 may show a tick but are unchecked, 2 has an icon
        // and 7 is disabled.
        chip->setChecked(i == 0 || i == 4);
        if (i >= 4)
            chip->setShowCheckmark(true);
        if (i == 2)
            chip->setIcon(MaterialIcon::icon(QStringLiteral("spa"), s.primary, 18));
        if (i == 7)
            chip->setEnabled(false);
        flow->addWidget(chip);
    }
    // The page is 1100 wide less two margins of 24, so 1052 is available. Holding the chips to 560
    // makes the flow layout break its rows much sooner.
    chipsHost->setMaximumWidth(560);
    column->addWidget(chipsHost);

    column->addWidget(heading(QStringLiteral("ToggleSwitch / ProgressRing / icons")));
    auto *row = new QHBoxLayout;
    row->setSpacing(12);
    // The row shows a switch that is on, one that is off, and one that is on but disabled.
    auto *on = new ui::ToggleSwitch;
    on->setChecked(true);
    row->addWidget(on);
    row->addWidget(new QLabel(t.notifications));
    row->addWidget(new ui::ToggleSwitch);
    row->addWidget(new QLabel(t.loyalty));
    auto *disabled = new ui::ToggleSwitch;
    disabled->setChecked(true);
    disabled->setEnabled(false);
    row->addWidget(disabled);
    row->addSpacing(16);
    row->addWidget(new ui::ProgressRing);
    auto *small = new ui::ProgressRing;
    small->setDiameter(18);
    small->setStrokeWidth(2);
    row->addWidget(small);
    row->addSpacing(16);
    for (const char *name : {"close", "event", "people", "content_cut", "storefront", "search", "chevron_right"}) {
        auto *icon = new QLabel;
        icon->setPixmap(MaterialIcon::pixmap(QString::fromLatin1(name), s.onSurfaceVariant, 24));
        row->addWidget(icon);
    }
    auto *whatsapp = new QLabel;
    whatsapp->setPixmap(MaterialIcon::whatsappPixmap(QColor(0xFF25D366), 24));
    row->addWidget(whatsapp);
    row->addStretch();
    column->addLayout(row);

    auto *lower = new QHBoxLayout;
    auto *card = new ui::Card;
    auto *cardLayout = new QVBoxLayout(card);
    cardLayout->setContentsMargins(16, 16, 16, 16);
    cardLayout->addWidget(heading(t.cardTitle));
    auto *body = new QLabel(t.cardBody);
    body->setWordWrap(true);
    cardLayout->addWidget(body);
    card->setFixedWidth(300);
    lower->addWidget(card);

    auto *form = new QVBoxLayout;
    auto *edit = new QLineEdit;
    edit->setPlaceholderText(t.name);
    form->addWidget(edit);
    auto *combo = new QComboBox;
    // Entries 1, 2 and 3, which skips the choice for everything: in French, Coiffure, Ongles and
    // Maquillage.
    combo->addItems(t.chips.mid(1, 3));
    form->addWidget(combo);
    auto *inputs = new QHBoxLayout;
    auto *spin = new QSpinBox;
    // A spin box accepts 0 to 99 unless told otherwise, so 30 is kept as given.
    spin->setValue(30);
    inputs->addWidget(spin);
    // A fixed day rather than today keeps the pictures the same from one run to the next.
    auto *date = new QDateEdit(QDate(2025, 3, 14));
    date->setCalendarPopup(true);
    inputs->addWidget(date);
    auto *tick = new QCheckBox(t.notifications);
    tick->setChecked(true);
    inputs->addWidget(tick);
    inputs->addWidget(new QCheckBox(t.loyalty));
    auto *radio = new QRadioButton(t.category);
    radio->setChecked(true);
    inputs->addWidget(radio);
    form->addLayout(inputs);
    auto *buttons = new QHBoxLayout;
    auto *save = new QPushButton(t.save);
    buttons->addWidget(save);
    auto *cancel = new QPushButton(t.cancel);
    // Set before the window is shown, because Qt does not restyle a widget by itself when a
    // dynamic property changes later. The save button sets no variant and so shows the default
    // look.
    cancel->setProperty("variant", QStringLiteral("outlined"));
    buttons->addWidget(cancel);
    auto *more = new QPushButton(t.more);
    more->setProperty("variant", QStringLiteral("text"));
    buttons->addWidget(more);
    auto *off = new QPushButton(t.save);
    off->setEnabled(false);
    buttons->addWidget(off);
    form->addLayout(buttons);
    // The card has a fixed width of 300, and the stretch gives the form what is left of the row.
    lower->addLayout(form, 1);
    column->addLayout(lower);
    column->addStretch();
    return page;
}

// Builds a form for a dialog, with one field or, when tall, fourteen, to show how the dialog copes
// with long content. The caller keeps the returned pointer, since the dialog is later closed
// through its content.
QWidget *dialogContent(const Texts &t, bool tall)
{
    auto *content = new QWidget;
    auto *layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    const int rows = tall ? 14 : 1;
    for (int i = 0; i < rows; ++i) {
        layout->addWidget(new QLabel(t.name));
        auto *edit = new QLineEdit;
        edit->setText(i == 0 ? t.chips[1] : QString());
        layout->addWidget(edit);
    }
    layout->addWidget(new QLabel(t.category));
    auto *chipsHost = new QWidget;
    auto *flow = new ui::FlowLayout(chipsHost);
    // Starts at 1 to leave out the choice for everything, so the checked chip is the second one
    // shown.
    for (int i = 1; i < t.chips.size(); ++i) {
        auto *chip = new ui::ChoiceChip(t.chips[i]);
        chip->setShowCheckmark(true);
        chip->setChecked(i == 2);
        flow->addWidget(chip);
    }
    layout->addWidget(chipsHost);
    auto *save = new QPushButton(t.save);
    save->setMinimumHeight(44);
    layout->addWidget(save);
    return content;
}

// The window owns the page once it is the central widget, so deleting the window frees both. Its
// size also sets the size of the pictures.
QMainWindow *windowWithPage(const Texts &t, const QString &photo)
{
    auto *window = new QMainWindow;
    window->setCentralWidget(kitPage(t, photo));
    window->resize(1100, 760);
    window->show();
    return window;
}

// Grabbing renders the widget with its child widgets but not separate top-level windows, so what
// is to appear in the picture must lie inside the widget. A failed write is printed and returned,
// and the caller goes on.
bool save(QWidget *widget, const QString &path)
{
    const bool ok = widget->grab().save(path);
    std::printf("%s %s\n", ok ? "wrote" : "FAILED", qPrintable(path));
    return ok;
}

} // namespace

// Goes through the same scenes for both languages and returns 1 if a picture could not be saved.
// Results are gathered with &=, so one failure does not stop the remaining pictures.
int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    AppTheme::apply(application);
    // QStringLiteral needs a literal, so the build has to define this macro as a quoted string.
    const QString folder = QStringLiteral(VELORA_GALLERY_DIR);
    QDir().mkpath(folder);
    const QString photo = writePhoto(folder);
    bool ok = true;

    for (const Texts &t : {french(), arabic()}) {
        // The direction is set before the window is built, so its widgets start out in the right
        // one.
        ui::applyLanguage(&application, ui::layoutDirectionForLanguage(t.code));

        QMainWindow *window = windowWithPage(t, photo);
        // Leaves time for the first layout and for the photo and the unloadable address to be
        // dealt with.
        pump(400);
        ok &= save(window, folder + QStringLiteral("/kit_%1.png").arg(t.code));

        QWidget *shortContent = dialogContent(t, false);
        auto shortDialog = showDesktopDialog(window, t.dialogTitle, shortContent, 550);
        pump(200);
        ok &= save(window, folder + QStringLiteral("/dialog_%1.png").arg(t.code));
        DesktopDialog::close(shortContent);
        pump(100);

        QWidget *tallContent = dialogContent(t, true);
        auto tallDialog = showDesktopDialog(window, t.tallTitle, tallContent);
        pump(200);
        // Shown while the tall dialog is still open, so the picture has the dialog and the message
        // together.
        ui::showTransientMessage(window, t.success, ui::MessageKind::Success);
        pump(100);
        ok &= save(window, folder + QStringLiteral("/dialog_tall_%1.png").arg(t.code));
        DesktopDialog::close(tallContent);
        pump(100);

        const QList<std::pair<ui::MessageKind, QString>> messages{{ui::MessageKind::Error, t.error},
                                                                  {ui::MessageKind::Warning, t.warning},
                                                                  {ui::MessageKind::Success, t.success},
                                                                  {ui::MessageKind::Plain, t.plain}};
        // One band of 90 pixels for each of the four messages, starting at 0, 90, 180 and 270. A
        // message added to the list needs a larger factor here.
        QImage strip(window->width(), 4 * 90, QImage::Format_ARGB32);
        strip.fill(Qt::white);
        QPainter painter(&strip);
        int y = 0;
        for (const auto &[kind, text] : messages) {
            // Each strip shows its own message at once, not after the one before has had its time.
            qDeleteAll(window->findChildren<ui::TransientMessage *>());
            ui::showTransientMessage(window, text, kind);
            pump(60);
            const QImage shot = window->grab().toImage();
            // Copies the lowest 90 rows of the window, where the message lies: of a shot 760 high,
            // rows 670 to 759.
            painter.drawImage(QPoint(0, y), shot, QRect(0, shot.height() - 90, shot.width(), 90));
            y += 90;
        }
        painter.end();
        const QString stripPath = folder + QStringLiteral("/messages_%1.png").arg(t.code);
        ok &= strip.save(stripPath);
        std::printf("wrote %s\n", qPrintable(stripPath));
        // Takes the page and the last message with it, so nothing of this language is left when
        // the next one is applied.
        delete window;
        pump(50);
    }
    return ok ? 0 : 1;
}
