/*
 * Lets a salon book an appointment for a client: name, optional WhatsApp number, services or one
 * pack, day, time and team member. open() fetches the packs and shows the dialog; picking a
 * category, service, pack, hour or minute changes a member and then calls refresh(), which redraws
 * the controls from that state. loadDay() brings in the appointments of the shown day, from which
 * the hours are marked free or not. submit() runs book() under the write guard and closes the
 * dialog once the booking is written. The loading and booking methods are coroutines, so the
 * dialog may be gone after a co_await, and a QPointer is tested before it is used again.
 */
#include "screens/appointments/new_appointment_dialog.h"

#include "platform/clock.h"
#include "platform/state/cells.h"
#include "platform/state/error_text.h"
#include "platform/ui/choice_chip.h"
#include "platform/ui/elided_label.h"
#include "platform/ui/plain_label.h"
#include "platform/ui/transient_message.h"
#include "providers/owner_providers.h"
#include "services/app_localizations.h"
#include "services/appointment_booking.h"
#include "services/free_hours.h"
#include "services/opening_hours.h"
#include "services/service_entry.h"
#include "theme/app_fonts.h"
#include "theme/app_theme.h"
#include "theme/material_icon.h"
#include "utils/currency_helper.h"
#include "widgets/date_picker_dialog.h"
#include "widgets/desktop_dialog.h"
#include "widgets/whatsapp_otp_dialog.h"
#include "widgets/write_guard.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QStandardItemModel>
#include <QTimeZone>
#include <QVBoxLayout>

namespace {

// Colours are 0xAARRGGBB. QColor::fromRgba() keeps the alpha byte, so the leading FF is needed:
// 0x001E293B would be fully transparent.
constexpr QRgb kText = 0xFF1E293B;
constexpr QRgb kGrey = 0xFF64748B;
constexpr QRgb kLightGrey = 0xFF94A3B8;
constexpr QRgb kOrange = 0xFFEA580C;
constexpr QRgb kBorder = 0xFFE2E8F0;
constexpr QRgb kWhatsappGreen = 0xFF25D366;
// Shown both as the field's placeholder and in the error message of book(), so it must itself pass
// the pattern tested there: a plus sign, then 12 digits starting with 2.
const QString kExampleNumber = QStringLiteral("+212612345678");
constexpr int kScheduleFieldHeight = 42;

// Feeds the locale of the date button. Without a loaded table it falls back to French, the
// language of the default texts given to translate().
QString languageCode()
{
    const auto table = AppLocalizations::current();
    return table ? table->languageCode() : QStringLiteral("fr");
}

// A heading for a group of controls. Unlike field() it belongs to no single control, so it sets no
// accessible name.
QLabel *caption(const QString &objectName, const QString &text, QWidget *parent)
{
    QLabel *label = ui::plainLabel(objectName, AppFonts::text(13, QFont::DemiBold), kText, parent);
    label->setText(text);
    return label;
}

// A labelled field: its caption over the control.
QWidget *field(const QString &label, QWidget *control, QWidget *parent)
{
    auto *box = new QWidget(parent);
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    QLabel *title = ui::plainLabel(QStringLiteral("fieldLabel"), AppFonts::text(12, QFont::Medium), kGrey, box);
    title->setText(label);
    column->addWidget(title);
    column->addWidget(control);
    control->setParent(box);
    // A name the control already carries wins; otherwise the visible label is what a screen reader
    // announces, as the label is not linked to the control in another way.
    if (control->accessibleName().isEmpty())
        control->setAccessibleName(label);
    return box;
}

// A selectable row of the service and pack lists.
class BookingTile : public QWidget
{
    Q_OBJECT
public:
    // The title doubles as the accessible name because the tile paints itself and has no text of
    // its own. Strong focus lets Tab reach it, which keyPressEvent() needs, and WA_Hover repaints
    // it when the pointer enters or leaves, which the tint in paintEvent() needs.
    BookingTile(const QString &objectName, const QString &title, const QString &line, QWidget *parent) : QWidget(parent)
    {
        setObjectName(objectName);
        setAccessibleName(title);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
        setAttribute(Qt::WA_Hover);
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(12, 8, 12, 8);
        row->setSpacing(10);
        m_leading = new QLabel(this);
        m_leading->setFixedSize(22, 22);
        m_leading->setAttribute(Qt::WA_TransparentForMouseEvents);
        row->addWidget(m_leading, 0, Qt::AlignVCenter);
        auto *texts = new QVBoxLayout;
        texts->setSpacing(2);
        m_title = ui::elidedLabel(QStringLiteral("tileTitle"), AppFonts::text(14, QFont::DemiBold), kText, this);
        m_title->setText(title);
        m_line = ui::elidedLabel(QStringLiteral("tileLine"), AppFonts::text(12), kGrey, this);
        m_line->setText(line);
        texts->addWidget(m_title);
        texts->addWidget(m_line);
        row->addLayout(texts, 1);
        m_trailing = new QLabel(this);
        m_trailing->setFixedSize(20, 20);
        row->addWidget(m_trailing, 0, Qt::AlignVCenter);
    }

    // Packs set this icon once and keep it; for services setChecked() replaces it with the check
    // box.
    void setLeadingIcon(const QString &icon, const QColor &color)
    {
        m_leading->setPixmap(MaterialIcon::pixmap(icon, color, 22));
    }

    // The two lists show their state differently. A service, where several may be ticked, swaps
    // its leading icon for a check box; a pack, where one is chosen at a time, keeps its leading
    // icon and gets a tick at the trailing edge. A tile must be called with the same asCheckBox
    // each time, since the other branch does not clear what this one drew.
    void setChecked(bool checked, bool asCheckBox)
    {
        m_checked = checked;
        const QColor primary = AppTheme::scheme().primary;
        if (asCheckBox) {
            setLeadingIcon(checked ? QStringLiteral("check_box") : QStringLiteral("check_box_outline_blank"),
                           checked ? primary : QColor::fromRgba(kGrey));
        } else {
            m_trailing->setPixmap(checked ? MaterialIcon::pixmap(QStringLiteral("check_circle"), primary, 20)
                                          : QPixmap());
        }
        // Exposes the state as a dynamic property, readable from outside the class without knowing
        // its type.
        setProperty("checked", checked);
        update();
    }
    bool isChecked() const { return m_checked; }

Q_SIGNALS:
    // Emitted for mouse and keyboard alike. A signal in a class declared in a .cpp file needs the
    // .moc include at the end of this file.
    void clicked();

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        // The half pixel inset puts the centre of a 1 pixel pen on pixel centres, so the border
        // stays sharp and is not cut at the widget's edge.
        shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
        const ColorScheme &s = AppTheme::scheme();
        painter.fillPath(shape, m_checked ? s.primaryContainer : QColor(Qt::white));
        // Black at alpha 8 of 255 laid over the base colour, so the hover tint works on checked
        // and unchecked tiles without a colour for each.
        if (underMouse())
            painter.fillPath(shape, QColor(0, 0, 0, 8));
        // The checked border takes precedence over the focus border, so a checked tile looks the
        // same with or without focus.
        painter.setPen(QPen(m_checked ? s.primary : (hasFocus() ? QColor::fromRgba(kGrey) : QColor::fromRgba(kBorder)),
                            m_checked ? 1.5 : 1));
        painter.drawPath(shape);
    }
    // QWidget ignores a press by default, which would pass it to the parent along with the release
    // that follows. Accepting it makes this tile the one that receives the release.
    void mousePressEvent(QMouseEvent *event) override { event->accept(); }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        // Counts as a click when the left button is released inside the tile, so dragging off it
        // before letting go cancels.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            Q_EMIT clicked();
    }
    void keyPressEvent(QKeyEvent *event) override
    {
        if (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
            Q_EMIT clicked();
            return;
        }
        // Other keys go to the base class, so that they can still reach the parent, for example
        // Escape.
        QWidget::keyPressEvent(event);
    }

private:
    QLabel *m_leading;
    QLabel *m_title;
    QLabel *m_line;
    // Stays empty on service tiles; its fixed size keeps the text width the same whether or not
    // the tick is shown.
    QLabel *m_trailing;
    bool m_checked = false;
};

// Empties a layout of the widgets placed directly in it. takeAt() hands over the item, which must
// be deleted here, and deleting the item does not delete its widget.
void clearLayout(QLayout *layout)
{
    while (QLayoutItem *item = layout->takeAt(0)) {
        // Deferred on purpose: a click on a service tile leads through toggleService() and
        // refresh() to this line while that tile is still emitting its signal. Deleting it at once
        // would destroy the sender in the middle of its own handler.
        if (QWidget *widget = item->widget())
            widget->deleteLater();
        delete item;
    }
}

// Pads to two digits in base 10: 5 gives "05", 10 stays "10".
QString twoDigits(int value)
{
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

} // namespace

// Keeps the salon's order and leaves out the entries that ServiceEntry marks as client only.
// open() uses an empty result as its reason not to show the dialog.
QList<cloud::ValueMap> NewAppointmentDialog::offeredServices(const SalonModel &salon)
{
    QList<cloud::ValueMap> offered;
    for (const cloud::ValueMap &entry : salon.services) {
        if (!ServiceEntry::isClientOnly(entry))
            offered.append(entry);
    }
    return offered;
}

void NewAppointmentDialog::open(QWidget *page, state::Container &container, DatabaseService database,
                                std::optional<SalonModel> salon, QList<TeamMemberModel> team)
{
    QList<TeamMemberModel> active;
    for (const TeamMemberModel &member : team) {
        if (member.isActive)
            active.append(member);
    }
    // A missing salon gives an empty list too, so one test below covers both cases, and the later
    // *salon is reached with a value present.
    const QList<cloud::ValueMap> offered = salon ? offeredServices(*salon) : QList<cloud::ValueMap>();
    if (offered.isEmpty()) {
        ui::showTransientMessage(page,
                                 translate("appointments_add_services_first",
                                           QStringLiteral("Ajoutez d'abord des services dans la section Salon.")),
                                 ui::MessageKind::Warning);
        return;
    }
    // The lambda captures nothing and takes its data as parameters: a coroutine copies those into
    // its frame, while captures would die with the temporary lambda at the first suspension. The
    // container is the exception, passed by reference, so it has to outlive the fetch.
    [](QPointer<QWidget> opener, state::Container &cells, DatabaseService db, SalonModel theSalon,
       QList<TeamMemberModel> members, QList<cloud::ValueMap> services) -> QCoro::Task<> {
        try {
            const QList<cloud::ValueMap> packs = co_await db.getServicePacks(theSalon.id);
            // The page may have been closed while the packs were loading; then there is nothing to
            // open the dialog over.
            if (!opener)
                co_return;
            auto *dialog = new NewAppointmentDialog(opener, cells, db, theSalon, members, services, packs);
            showDesktopDialog(opener, translate("appointments_new", QStringLiteral("Nouveau rendez-vous")), dialog);
        } catch (...) {
            // Nobody awaits this task, so a failure has to be shown here or it would go unnoticed.
            if (opener)
                WriteGuard::showFailure(opener, std::current_exception());
        }
    }(page, container, database, *salon, active, offered);
}

// Members are expected to be filtered already, as open() does. The guard is created in the
// initialiser list because buildBody() registers the create button with it.
NewAppointmentDialog::NewAppointmentDialog(QWidget *page, state::Container &container, DatabaseService database,
                                           SalonModel salon, QList<TeamMemberModel> activeMembers,
                                           QList<cloud::ValueMap> offered, QList<cloud::ValueMap> packs,
                                           QWidget *parent)
    : QWidget(parent), m_page(page), m_container(container), m_database(std::move(database)), m_salon(std::move(salon)),
      m_members(std::move(activeMembers)), m_offered(std::move(offered)), m_packs(std::move(packs)),
      m_date(Clock::now().toLocalTime().date()), m_guard(new WriteGuard(this))
{
    setObjectName(QStringLiteral("newAppointmentDialog"));
    // Collects the distinct categories in the order they first appear. Services with no category,
    // or an empty one, add no chip and are reached through the first chip, which shows everything.
    for (const cloud::ValueMap &service : std::as_const(m_offered)) {
        const std::optional<QString> category = ServiceEntry::category(service);
        if (category && !category->isEmpty() && !m_categories.contains(*category))
            m_categories.append(*category);
    }
    // The order matters: refresh() touches widgets that buildBody() creates. The dialog is usable
    // before loadDay() answers; until then the hours are judged without that day's appointments,
    // and the answer triggers another refresh().
    buildBody();
    refresh();
    loadDay(m_date, false);
}

// Used for the prices on the tiles and in the summary; a salon with no currency set is shown in
// MAD.
QString NewAppointmentDialog::currency() const
{
    return m_salon.currency.isEmpty() ? QStringLiteral("MAD") : m_salon.currency;
}

// Creates the widgets once and wires their signals. Texts, ticks and visibility that depend on the
// selection are left to refresh(); the exceptions are the service tiles, which refreshServices()
// creates anew.
void NewAppointmentDialog::buildBody()
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);

    m_name = new QLineEdit;
    m_name->setObjectName(QStringLiteral("newClientName"));
    m_name->addAction(MaterialIcon::icon(QStringLiteral("person"), QColor::fromRgba(kGrey), 18),
                      QLineEdit::LeadingPosition);
    column->addWidget(field(translate("appointments_client_name", QStringLiteral("Nom du client")), m_name, this));

    m_whatsapp = new QLineEdit;
    m_whatsapp->setObjectName(QStringLiteral("newClientWhatsapp"));
    m_whatsapp->setPlaceholderText(kExampleNumber);
    m_whatsapp->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    m_whatsapp->addAction(MaterialIcon::whatsappIcon(QColor::fromRgba(kWhatsappGreen), 18), QLineEdit::LeadingPosition);
    // The number typed into the field reads left to right in every language.
    m_whatsapp->setLayoutDirection(Qt::LeftToRight);
    // A passed check belongs to one exact number, so editing the number drops it and book() asks
    // again. Comparing the trimmed text means that adding a space at the end does not cost the
    // client a second check.
    connect(m_whatsapp, &QLineEdit::textChanged, this, [this](const QString &text) {
        if (m_verified && text.trimmed() != *m_verified)
            m_verified.reset();
    });
    column->addWidget(field(translate("appointments_client_whatsapp", QStringLiteral("WhatsApp")), m_whatsapp, this));

    column->addWidget(caption(QStringLiteral("newServiceLabel"),
                              translate("appointments_service_label", QStringLiteral("Service *")), this));

    auto *categoryScroll = new QScrollArea(this);
    categoryScroll->setObjectName(QStringLiteral("newCategories"));
    categoryScroll->setFrameShape(QFrame::NoFrame);
    categoryScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    categoryScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    categoryScroll->setWidgetResizable(true);
    categoryScroll->setFixedHeight(32 + 14);
    m_categoryRow = new QWidget;
    auto *chips = new QHBoxLayout(m_categoryRow);
    chips->setContentsMargins(0, 0, 0, 0);
    chips->setSpacing(8);
    categoryScroll->setWidget(m_categoryRow);
    // With no categories the lone "all" chip would have nothing to filter, so the row is hidden.
    categoryScroll->setVisible(!m_categories.isEmpty());
    const ColorScheme &s = AppTheme::scheme();
    const ui::ChoiceChip::Colors on{s.primaryContainer, s.primary, s.onPrimaryContainer, 1};
    const ui::ChoiceChip::Colors off{Qt::white, s.outlineVariant, s.onSurface, 1};
    // Index 0 is the "all" chip, so category n of m_categories sits at index n + 1.
    // refreshCategories() relies on the same shift.
    QStringList chipCategories{QString()};
    chipCategories.append(m_categories);
    for (int i = 0; i < chipCategories.size(); ++i) {
        const QString category = chipCategories[i];
        auto *chip =
            new ui::ChoiceChip(i == 0 ? translate("booking_all", QStringLiteral("Tous")) : category, m_categoryRow);
        chip->setObjectName(QStringLiteral("newCategory_%1").arg(i));
        chip->setColors(on, off);
        chip->setFont(AppFonts::text(13));
        // The first chip clears the filter instead of storing its empty string, because
        // categoryServices() reads nullopt as no filter. The list is folded again, since "see all"
        // was asked for another category.
        connect(chip, &ui::ChoiceChip::clicked, this, [this, i, category] {
            m_category = i == 0 ? std::nullopt : std::optional<QString>(category);
            m_showAll = false;
            refresh();
        });
        chips->addWidget(chip);
    }
    chips->addStretch(1);
    column->addWidget(categoryScroll);

    m_packArea = new QWidget(this);
    m_packArea->setObjectName(QStringLiteral("newPacks"));
    m_packList = new QVBoxLayout(m_packArea);
    m_packList->setContentsMargins(0, 0, 0, 0);
    m_packList->setSpacing(8);
    for (int i = 0; i < m_packs.size(); ++i) {
        const cloud::ValueMap &pack = m_packs[i];
        const QStringList names = ServiceEntry::packServiceNames(pack);
        qint64 minutes = 0;
        // A pack lists its services by name only, so durations come from the offered services with
        // that key; a name no longer found counts as the default duration. The price below is the
        // pack's own, not a sum of its services.
        for (const QString &name : names) {
            const auto found = std::find_if(m_offered.cbegin(), m_offered.cend(),
                                            [&](const cloud::ValueMap &e) { return ServiceEntry::key(e) == name; });
            minutes += found != m_offered.cend() ? ServiceEntry::duration(*found) : ServiceEntry::kDefaultDuration;
        }
        const QString name = pack.value(QStringLiteral("name")).type() == cloud::Value::Type::String
            ? pack.value(QStringLiteral("name")).toString()
            : QStringLiteral("Pack");
        const QString line = QString::number(names.size()) + QStringLiteral(" services · ") + QString::number(minutes)
            + QStringLiteral("min · ") + CurrencyHelper::format(ServiceEntry::price(pack), currency());
        auto *tile = new BookingTile(QStringLiteral("newPack_%1").arg(i), name, line, m_packArea);
        tile->setLeadingIcon(QStringLiteral("inventory_2"), QColor::fromRgba(0xFFB45309));
        // The index is captured, not the pack, and book() later reads m_packs.at(m_pack). The
        // order of m_packs must therefore not change while the dialog lives.
        connect(tile, &BookingTile::clicked, this, [this, i] { choosePack(i); });
        m_packList->addWidget(tile);
    }
    column->addWidget(m_packArea);

    auto *services = new QWidget(this);
    services->setObjectName(QStringLiteral("newServices"));
    m_serviceList = new QVBoxLayout(services);
    m_serviceList->setContentsMargins(0, 0, 0, 0);
    m_serviceList->setSpacing(8);
    column->addWidget(services);
    m_noServices = ui::plainLabel(QStringLiteral("newNoServices"), AppFonts::text(12), kLightGrey, this);
    m_noServices->setText(translate("appointments_no_services", QStringLiteral("Aucun service dans cette catégorie")));
    column->addWidget(m_noServices);
    m_seeAll = new QPushButton(this);
    m_seeAll->setObjectName(QStringLiteral("newSeeAll"));
    m_seeAll->setProperty("variant", QStringLiteral("text"));
    connect(m_seeAll, &QPushButton::clicked, this, [this] {
        m_showAll = !m_showAll;
        refresh();
    });
    column->addWidget(m_seeAll, 0, Qt::AlignLeading);

    m_summary = ui::plainLabel(QStringLiteral("newSummary"), AppFonts::text(13, QFont::DemiBold), kText, this);
    column->addWidget(m_summary);
    m_autoAssign = ui::plainLabel(QStringLiteral("newAutoAssign"), AppFonts::text(12), kGrey, this);
    m_autoAssign->setWordWrap(true);
    m_autoAssign->setText(
        translate("appointments_auto_assign",
                  QStringLiteral("Attribution automatique par priorité pour chaque service du pack")));
    column->addWidget(m_autoAssign);

    auto *schedule = new QHBoxLayout;
    schedule->setSpacing(10);
    m_dateButton = new QPushButton;
    m_dateButton->setObjectName(QStringLiteral("newDate"));
    m_dateButton->setProperty("variant", QStringLiteral("outlined"));
    m_dateButton->setIcon(MaterialIcon::icon(QStringLiteral("calendar_today"), s.primary, 18));
    m_dateButton->setCursor(Qt::PointingHandCursor);
    connect(m_dateButton, &QPushButton::clicked, this, [this] { pickDate(); });
    schedule->addWidget(field(translate("common_date", QStringLiteral("Date")), m_dateButton, this), 3, Qt::AlignTop);
    m_hour = new QComboBox;
    m_hour->setObjectName(QStringLiteral("newHour"));
    // refreshSchedule() casts this model back to QStandardItemModel without a check, so it has to
    // stay that type. The items are needed to grey out single hours.
    m_hour->setModel(new QStandardItemModel(m_hour));
    // activated fires for the user's choices and not for setCurrentIndex(), so refresh() can set
    // the index without calling itself again. The hour is read first because refresh() clears the
    // model.
    connect(m_hour, &QComboBox::activated, this, [this](int index) {
        const int hour = m_hour->itemData(index).toInt();
        m_time = QTime(hour, m_time.minute());
        refresh();
    });
    schedule->addWidget(field(translate("common_time", QStringLiteral("Heure")), m_hour, this), 2, Qt::AlignTop);
    m_minute = new QComboBox;
    m_minute->setObjectName(QStringLiteral("newMinute"));
    // Twelve steps, 0 to 55, in order: refreshSchedule() finds the row as minute / 5, so 35 is row
    // 7. A different step must be changed there too.
    for (int minute = 0; minute < 60; minute += 5)
        m_minute->addItem(twoDigits(minute), minute);
    connect(m_minute, &QComboBox::activated, this, [this](int index) {
        m_time = QTime(m_time.hour(), m_minute->itemData(index).toInt());
        refresh();
    });
    schedule->addWidget(field(translate("appointments_minutes", QStringLiteral("Minutes")), m_minute, this), 2,
                        Qt::AlignTop);
    // One height for the three, whatever the script of the date.
    for (QWidget *control :
         {static_cast<QWidget *>(m_dateButton), static_cast<QWidget *>(m_hour), static_cast<QWidget *>(m_minute)})
        control->setFixedHeight(kScheduleFieldHeight);
    column->addLayout(schedule);

    m_employee = new QComboBox;
    m_employee->setObjectName(QStringLiteral("newEmployee"));
    // A long member name is cut in the field, not allowed to widen the dialog.
    m_employee->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_employee->setMinimumContentsLength(12);
    connect(m_employee, &QComboBox::activated, this, [this](int index) {
        // The "unassigned" row carries an empty id, which becomes nullopt here. Nothing else on
        // screen depends on the member, so no refresh() is needed.
        const QString id = m_employee->itemData(index).toString();
        m_member = id.isEmpty() ? std::nullopt : std::optional<QString>(id);
    });
    m_employeeBox = new QWidget(this);
    auto *employeeColumn = new QVBoxLayout(m_employeeBox);
    employeeColumn->setContentsMargins(0, 0, 0, 0);
    employeeColumn->setSpacing(6);
    employeeColumn->addWidget(field(translate("appointments_employee", QStringLiteral("Employé")), m_employee, this));
    m_noQualified = ui::plainLabel(QStringLiteral("newNoQualified"), AppFonts::text(12, QFont::Medium), kOrange, this);
    m_noQualified->setText(
        translate("appointments_no_qualified", QStringLiteral("Aucun employé qualifié pour ce service.")));
    employeeColumn->addWidget(m_noQualified);
    column->addWidget(m_employeeBox);

    m_create = new QPushButton(translate("appointments_create", QStringLiteral("Créer le rendez-vous")), this);
    m_create->setObjectName(QStringLiteral("newCreate"));
    m_create->setMinimumHeight(46);
    m_create->setCursor(Qt::PointingHandCursor);
    connect(m_create, &QPushButton::clicked, this, [this] { submit(); });
    m_guard->addControl(m_create);
    column->addSpacing(4);
    column->addWidget(m_create);
}

// Services are compared by key, not by their whole content, so two entries with one key are ticked
// together.
bool NewAppointmentDialog::isSelected(const QString &key) const
{
    return std::any_of(m_selected.cbegin(), m_selected.cend(),
                       [&](const cloud::ValueMap &s) { return ServiceEntry::key(s) == key; });
}

bool NewAppointmentDialog::isSingleService() const
{
    return m_selected.size() == 1 && !m_packMode;
}

// Services without a category appear only when no filter is set, as an empty optional never equals
// a chosen category.
QList<cloud::ValueMap> NewAppointmentDialog::categoryServices() const
{
    if (!m_category)
        return m_offered;
    QList<cloud::ValueMap> services;
    for (const cloud::ValueMap &service : m_offered) {
        if (ServiceEntry::category(service) == m_category)
            services.append(service);
    }
    return services;
}

// Adds or removes one service. Together with choosePack() it keeps the rule that a pack and single
// services are never chosen at the same time: adding a service drops the pack, and choosing a pack
// clears the services.
void NewAppointmentDialog::toggleService(const cloud::ValueMap &service)
{
    const QString key = ServiceEntry::key(service);
    const bool selected = isSelected(key);
    // The limit blocks additions only; a ticked service can still be removed when the list is
    // full.
    if (!selected && m_selected.size() >= kMaxServices) {
        ui::showTransientMessage(
            this,
            translate(
                "booking_max_services",
                QStringLiteral("Maximum 5 prestations par réservation. Créez une seconde réservation pour plus.")),
            ui::MessageKind::Error);
        return;
    }
    if (selected) {
        m_selected.removeIf([&](const cloud::ValueMap &s) { return ServiceEntry::key(s) == key; });
    } else {
        m_selected.append(service);
        m_pack = -1;
        m_packMode = false;
    }
    // The chosen member may not be qualified for the new selection, so the choice starts over.
    m_member.reset();
    refresh();
}

// A second click on the chosen pack releases it. m_pack and m_packMode change together: -1 with
// false, an index with true.
void NewAppointmentDialog::choosePack(int index)
{
    if (index == m_pack) {
        m_pack = -1;
        m_packMode = false;
    } else {
        m_pack = index;
        m_packMode = true;
        m_selected.clear();
    }
    m_member.reset();
    refresh();
}

// Redraws everything from the members, so a handler has only to change its member and call this.
// It may also correct the time, through refreshSchedule().
void NewAppointmentDialog::refresh()
{
    refreshCategories();
    refreshPacks();
    refreshServices();
    refreshSchedule();
    refreshEmployee();
    // Something must be chosen before the button works. book() depends on this: its last branch
    // takes m_selected.first(), which needs a non-empty list.
    m_create->setEnabled(!m_guard->isBusy() && (!m_selected.isEmpty() || m_pack >= 0));
}

void NewAppointmentDialog::refreshCategories()
{
    for (int i = 0; i <= m_categories.size(); ++i) {
        if (auto *chip = m_categoryRow->findChild<ui::ChoiceChip *>(QStringLiteral("newCategory_%1").arg(i)))
            chip->setChecked(i == 0 ? !m_category : m_category == m_categories[i - 1]);
    }
}

void NewAppointmentDialog::refreshPacks()
{
    // Hidden by a ticked service, the packs keep their room: the service under the pointer stays
    // there for the next click. A category shows other tiles anyway.
    QSizePolicy policy = m_packArea->sizePolicy();
    policy.setRetainSizeWhenHidden(!m_category);
    m_packArea->setSizePolicy(policy);
    // Packs show only with no category filter and no ticked service. Hiding them does not release
    // a chosen pack, so it is still booked while a category is being viewed.
    m_packArea->setVisible(!m_packs.isEmpty() && !m_category && m_selected.isEmpty());
    for (int i = 0; i < m_packs.size(); ++i) {
        if (auto *tile = m_packArea->findChild<BookingTile *>(QStringLiteral("newPack_%1").arg(i)))
            tile->setChecked(i == m_pack, false);
    }
}

// Rebuilds the tiles of the current category, folded to the first kFoldedServices unless m_showAll
// is set, then updates the summary of the whole selection.
void NewAppointmentDialog::refreshServices()
{
    const QList<cloud::ValueMap> inCategory = categoryServices();
    const QList<cloud::ValueMap> shown = m_showAll ? inCategory : inCategory.mid(0, kFoldedServices);
    clearLayout(m_serviceList);
    for (int i = 0; i < shown.size(); ++i) {
        // Copied because the click handler captures it and outlives the local list.
        const cloud::ValueMap service = shown[i];
        const QString line = QString::number(ServiceEntry::duration(service)) + QStringLiteral("min · ")
            + CurrencyHelper::format(ServiceEntry::price(service), currency());
        auto *tile = new BookingTile(QStringLiteral("newService_%1").arg(i), ServiceEntry::key(service), line,
                                     m_serviceList->parentWidget());
        tile->setChecked(isSelected(ServiceEntry::key(service)), true);
        connect(tile, &BookingTile::clicked, this, [this, service] { toggleService(service); });
        m_serviceList->addWidget(tile);
    }
    m_noServices->setVisible(inCategory.isEmpty());
    // The count is that of the whole category, not of the shown tiles, so the button stays
    // available for folding the list again.
    m_seeAll->setVisible(inCategory.size() > kFoldedServices);
    m_seeAll->setText(m_showAll ? translate("booking_see_less", QStringLiteral("Voir moins"))
                                : fillPlaceholders(translate("booking_see_all_services",
                                                             QStringLiteral("Voir tous les services ({count})")),
                                                   {{QStringLiteral("count"), QString::number(inCategory.size())}}));

    qint64 minutes = 0;
    double price = 0;
    // Sums the ticked services whatever their category, including those not on screen. Two
    // services of 30 and 45 minutes at 100 and 150 give 2 services, 75min and a price of 250. With
    // a single service the tile already says as much, so the line is hidden.
    for (const cloud::ValueMap &service : std::as_const(m_selected)) {
        minutes += ServiceEntry::duration(service);
        price += ServiceEntry::price(service);
    }
    m_summary->setVisible(m_selected.size() >= 2);
    m_summary->setText(QStringLiteral("✓ ") + QString::number(m_selected.size()) + QStringLiteral(" services · ")
                       + QString::number(minutes) + QStringLiteral("min · ")
                       + CurrencyHelper::format(price, currency()));
    m_autoAssign->setVisible(m_packMode || isSeveralServices());
}

// Pairs each hour the salon offers that day with whether it is free. A chosen pack leaves
// m_selected empty, so m_packMode has to be passed along.
QList<std::pair<int, bool>> NewAppointmentDialog::offeredHours() const
{
    const FreeHours::Booking booking{m_date, m_selected, m_packMode, m_members, m_dayAppointments};
    QList<std::pair<int, bool>> hours;
    for (const int hour : OpeningHours::offeredHours(m_salon, m_date))
        hours.append({hour, FreeHours::isHourAvailable(m_salon, booking, hour)});
    return hours;
}

// Rebuilds the hour list for m_date and brings the hour and minute boxes in line with m_time.
void NewAppointmentDialog::refreshSchedule()
{
    const QLocale locale(languageCode());
    m_dateButton->setText(locale.toString(m_date, QStringLiteral("ddd d MMM yyyy")));

    const QList<std::pair<int, bool>> hours = offeredHours();
    auto *model = static_cast<QStandardItemModel *>(m_hour->model());
    model->clear();
    int current = -1;
    for (const auto &[hour, free] : hours) {
        QString text = twoDigits(hour) + QStringLiteral("h");
        auto *item = new QStandardItem;
        // Qt::UserRole is the role itemData() reads by default, so the handler in buildBody() gets
        // the plain number rather than the label.
        item->setData(hour, Qt::UserRole);
        if (!free) {
            text += QStringLiteral(" — ") + translate("appointments_unavailable", QStringLiteral("indisponible"));
            QFont italic = m_hour->font();
            italic.setItalic(true);
            item->setFont(italic);
            item->setForeground(QColor::fromRgba(kLightGrey));
            // Without these two flags the row stays readable but cannot be picked by mouse or
            // keyboard.
            item->setFlags(item->flags() & ~(Qt::ItemIsEnabled | Qt::ItemIsSelectable));
        }
        item->setText(text);
        model->appendRow(item);
        if (hour == m_time.hour())
            current = model->rowCount() - 1;
    }
    // No hours offered: index -1 makes the box show its placeholder, and m_time keeps its value.
    if (hours.isEmpty()) {
        m_hour->setPlaceholderText(QStringLiteral("09h"));
        m_hour->setCurrentIndex(-1);
    } else if (current >= 0) {
        m_hour->setCurrentIndex(current);
    } else {
        // The time's hour is not offered that day: take the first one, minutes kept.
        m_hour->setCurrentIndex(0);
        // For example, 08:35 on a day whose first hour is 10 becomes 10:35, and the minute box
        // stays on row 7.
        m_time = QTime(hours.first().first, m_time.minute());
    }
    m_minute->setCurrentIndex(m_time.minute() / 5);
}

// The member can be picked for a single service only; with a pack or several services the box is
// hidden and its list left as it was.
void NewAppointmentDialog::refreshEmployee()
{
    m_employeeBox->setVisible(isSingleService());
    if (!isSingleService())
        return;
    const std::optional<QString> serviceName = ServiceEntry::name(m_selected.first());
    m_employee->clear();
    // The first row becomes current on an empty box, so "unassigned" stays selected unless
    // m_member matches a row below.
    m_employee->addItem(translate("appointments_unassigned", QStringLiteral("Non assigné")), QString());
    for (const TeamMemberModel &member : std::as_const(m_members)) {
        // An empty list of assigned services means the member does them all. If the service has no
        // name, only such members remain.
        const bool qualified = member.assignedServiceNames.isEmpty()
            || (serviceName && member.assignedServiceNames.contains(*serviceName));
        if (qualified) {
            m_employee->addItem(member.name, member.id);
            if (m_member == member.id)
                m_employee->setCurrentIndex(m_employee->count() - 1);
        }
    }
    // One row means the list holds just "unassigned".
    m_noQualified->setVisible(m_employee->count() == 1);
}

// Sets the date and its appointments in one step, so that the hours are never computed for one day
// against the appointments of another.
void NewAppointmentDialog::showDay(const QDate &date, const QList<AppointmentModel> &dayAppointments)
{
    m_date = date;
    m_dayAppointments = dayAppointments;
    refresh();
}

// Loads the appointments of a day. With waitForIt the dialog keeps its old date until the answer
// is there, so a failed load leaves it as it was; without it, the date is already shown and the
// answer only fills in the free hours.
QCoro::Task<> NewAppointmentDialog::loadDay(QDate date, bool waitForIt)
{
    const QPointer<NewAppointmentDialog> self(this);
    // Each call takes the next number. If load 1 answers after load 2 has started, 1 no longer
    // equals m_dayLoads and its result is dropped.
    const int load = ++m_dayLoads;
    // Copies held in the coroutine's frame stay valid even if the dialog is destroyed during the
    // request.
    const DatabaseService database = m_database;
    const QString salonId = m_salon.id;
    try {
        const QList<AppointmentModel> day = co_await database.getSalonAppointmentsForDate(salonId, date);
        // Only the latest load counts: an earlier answer arriving late is for another day.
        if (!self || load != m_dayLoads)
            co_return;
        if (waitForIt) {
            showDay(date, day);
        } else if (date == m_date) {
            m_dayAppointments = day;
            refresh();
        }
        Q_EMIT dayLoaded();
    } catch (...) {
        if (self && load == m_dayLoads)
            WriteGuard::showFailure(this, std::current_exception());
    }
}

QCoro::Task<> NewAppointmentDialog::pickDate()
{
    const QPointer<NewAppointmentDialog> self(this);
    try {
        const QDateTime now = Clock::now().toLocalTime();
        // The range runs from 24 hours ago to 365 days ahead, so yesterday can still be chosen: at
        // 15:00 on 10 March the first day is 9 March.
        const QDate first = now.addSecs(-24 * 3600).date();
        const QDate last = now.addDays(365).date();
        const SalonModel salon = m_salon;
        // Looks for an open day to start the picker on, since closed days are refused by the
        // filter below. No open day in the range means there is nothing to pick, so the picker is
        // not opened.
        const std::optional<QDate> initial = OpeningHours::firstOpenDay(salon, m_date, first, last);
        if (!initial) {
            ui::showTransientMessage(this,
                                     translate("appointments_no_open_day",
                                               QStringLiteral("Aucun jour d'ouverture dans les dates proposées : "
                                                              "vérifiez les horaires du salon.")),
                                     ui::MessageKind::Warning);
            co_return;
        }
        DatePickerRequest request{*initial, first, last, QLocale(QLocale::French, QLocale::France),
                                  [salon](const QDate &day) { return OpeningHours::isDayOpen(salon, day); }};
        const std::optional<QDate> picked = co_await showDatePicker(this, request);
        if (!self || !picked)
            co_return;
        // The new date is set only once its appointments have arrived. loadDay() shows its own
        // failures and does not throw them on to here.
        co_await loadDay(*picked, true);
    } catch (...) {
        if (self)
            WriteGuard::showFailure(this, std::current_exception());
    }
}

QCoro::Task<> NewAppointmentDialog::submit()
{
    const QPointer<NewAppointmentDialog> self(this);
    bool booked = false;
    try {
        // The guarded task returns nothing, so whether book() really wrote comes out through
        // booked. Capturing it by reference works because this frame waits for the task to end.
        QCoro::Task<bool> write = m_guard->run([self, &booked]() -> QCoro::Task<void> {
            if (!self)
                co_return;
            const bool done = co_await self->book();
            booked = done;
        });
        const bool written = co_await std::move(write);
        // Stopping early, as with a bad number or a cancelled check, leaves the dialog open with
        // its fields intact for another try.
        if (!self || !written || !booked)
            co_return;
        // Marks the owner's appointments as out of date so that the new one shows up; it runs
        // before closing, while the dialog's members are still there.
        m_container.invalidate(ownerAppointmentsRangeProvider);
        if (m_page)
            DesktopDialog::close(this);
    } catch (...) {
        // The guard has shown the failure.
    }
}

// One submission: the number checked, then the appointments written. False when it stopped
// before writing (its message shown).
QCoro::Task<bool> NewAppointmentDialog::book()
{
    const QPointer<NewAppointmentDialog> self(this);
    const QPointer<QWidget> page = m_page;
    // The chosen clock time is stored unchanged as UTC, with no shift from the local zone: 14:30
    // in the dialog becomes 14:30 UTC.
    const cloud::Timestamp start =
        cloud::Timestamp::fromDateTime(QDateTime(m_date, QTime(m_time.hour(), m_time.minute()), QTimeZone::utc()));
    const QString typedName = m_name->text().trimmed();
    BookingClient client{typedName.isEmpty() ? translate("common_client", QStringLiteral("Client")) : typedName,
                         std::nullopt};
    const QString phone = m_whatsapp->text().trimmed();

    // The number is optional, and one already confirmed is not checked again, so a retry after a
    // failed write goes straight to booking.
    if (!phone.isEmpty() && phone != m_verified) {
        // A plus sign, a first digit from 1 to 9, then 6 to 14 more: 7 to 15 digits in all.
        // "0612345678" fails for lack of the plus, and spaces inside the number fail too. Static,
        // so the pattern is compiled once.
        static const QRegularExpression international(QStringLiteral("^\\+[1-9]\\d{6,14}$"));
        if (!international.match(phone).hasMatch()) {
            ui::showTransientMessage(
                this,
                translate("appointments_whatsapp_invalid",
                          QStringLiteral("Format WhatsApp invalide (ex. ") + kExampleNumber + QStringLiteral(").")),
                ui::MessageKind::Error);
            co_return false;
        }
        const std::optional<WhatsappOtpResult> checked =
            co_await WhatsappOtpDialog::showForWalkIn(page, phone, m_salon.id);
        // The code check can stay open for long; both the dialog and the page beneath it must
        // still be there to go on.
        if (!self || !page)
            co_return false;
        if (!checked) {
            ui::showTransientMessage(this,
                                     translate("appointments_walkin_otp_required",
                                               QStringLiteral("Vérification WhatsApp annulée. Réessayez ou "
                                                              "laissez le champ vide.")),
                                     ui::MessageKind::Error);
            co_return false;
        }
        // Remembered before writing, so that it survives a write that fails.
        m_verified = phone;
    }
    // With an empty field the phone stays nullopt and the client is booked by name alone.
    if (!phone.isEmpty())
        client.phone = phone;

    const AppointmentBooking booking(m_database);
    const SalonModel salon = m_salon;
    const QList<TeamMemberModel> members = m_members;
    // A pack goes first, then several services, each with the whole team passed for assignment.
    // What remains is one service with the member picked in the dialog.
    if (m_packMode && m_pack >= 0) {
        co_await booking.createPack(salon, m_packs.at(m_pack), m_offered, members, start, client);
    } else if (isSeveralServices()) {
        co_await booking.createMulti(salon, m_selected, members, start, client);
    } else {
        // Stays empty when "unassigned" is selected, since an empty m_member matches no id.
        std::optional<TeamMemberModel> member;
        for (const TeamMemberModel &candidate : members) {
            if (m_member == candidate.id)
                member = candidate;
        }
        co_await booking.createSingle(salon, m_selected.first(), member, start, client);
    }
    co_return true;
}

#include "new_appointment_dialog.moc"
