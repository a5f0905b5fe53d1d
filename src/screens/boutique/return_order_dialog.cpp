/*
 * Asks which products of a delivered order came back and records the return. m_returnedIds is the
 * single source for the ticks, the summary and the ids sent: a click changes it through toggle(),
 * and refresh() then redraws the rows and the count from it. confirm() locks the buttons, writes
 * in a coroutine, then closes the dialog or unlocks it with a message. The coroutine can outlive
 * the dialog, so it holds a guarded pointer and copies of its data.
 */
#include "screens/boutique/return_order_dialog.h"

#include "platform/cloud/cloud_error.h"
#include "platform/ui/plain_label.h"
#include "platform/ui/progress_ring.h"
#include "platform/ui/rounded_fill.h"
#include "platform/ui/transient_message.h"
#include "services/app_localizations.h"
#include "services/database_service.h"
#include "theme/app_fonts.h"
#include "theme/material_icon.h"
#include "utils/failure_message.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr QRgb kText = 0xFF1E293B;
constexpr QRgb kGrey = 0xFF64748B;
constexpr QRgb kAmber = 0xFFF59E0B;
constexpr QRgb kPaleAmber = 0xFFFEF3C7;
constexpr QRgb kGreen = 0xFF4CAF50;

} // namespace

// A row that wraps a long product name instead of cutting it.
class ReturnLine : public QPushButton
{
public:
    // The text sits in a child label because a push button does not wrap its own. The button's
    // text stays empty, so the accessible name has to be set by hand.
    ReturnLine(const QString &text, QWidget *parent)
        : QPushButton(parent), m_box(new QLabel(this)),
          m_text(ui::plainLabel(QStringLiteral("returnLineText"), AppFonts::text(14, QFont::Medium), kText, this))
    {
        setCheckable(true);
        setAccessibleName(text);
        m_text->setText(text);
        m_text->setWordWrap(true);
        // Lets clicks on the icon or the text go through to the button beneath, which would
        // otherwise miss them.
        for (QLabel *label : {m_box, m_text})
            label->setAttribute(Qt::WA_TransparentForMouseEvents);
        auto *line = new QHBoxLayout(this);
        line->setContentsMargins(10, 8, 10, 8);
        line->setSpacing(8);
        line->addWidget(m_box, 0, Qt::AlignTop);
        line->addWidget(m_text, 1);
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    }

    // Sets the checked state, icon and colours together. The button has already flipped its own
    // checked state when a click arrives, and this call brings it in line with the dialog's list.
    // setChecked() does not emit clicked(), so there is no loop back into toggle().
    void setTicked(bool ticked)
    {
        setChecked(ticked);
        m_box->setPixmap(
            MaterialIcon::pixmap(ticked ? QStringLiteral("check_box") : QStringLiteral("check_box_outline_blank"),
                                 ticked ? QColor::fromRgba(kGreen) : QColor::fromRgba(kGrey), 20));
        setStyleSheet(QStringLiteral("QPushButton { background: %1; border: 1px solid %2; border-radius: 8px; }")
                          .arg(ticked ? QStringLiteral("#E8F5E9") : QStringLiteral("#F8FAFC"),
                               ticked ? QStringLiteral("#4CAF50") : QStringLiteral("#E2E8F0")));
    }

    // Both hints come from the layout, as a push button works out its own from its text and icon,
    // and here it has neither. Without them the row would not make room for its labels.
    QSize sizeHint() const override { return layout()->totalSizeHint(); }
    QSize minimumSizeHint() const override { return layout()->totalMinimumSize(); }

private:
    QLabel *m_box;
    QLabel *m_text;
};

ReturnOrderDialog::ReturnOrderDialog(OrderModel order, QWidget *parent)
    : DesktopDialog(translate("boutique_return_dialog_title", QStringLiteral("Retour de livraison")), new QWidget,
                    kWidth, parent),
      m_order(std::move(order))
{
    setObjectName(QStringLiteral("returnOrderDialog"));
    auto *disc = new QLabel(this);
    disc->setFixedSize(36, 36);
    disc->setAlignment(Qt::AlignCenter);
    ui::showRoundedFill(disc, QColor::fromRgba(kPaleAmber), 18);
    disc->setPixmap(MaterialIcon::pixmap(QStringLiteral("assignment_return"), QColor::fromRgba(kAmber), 20));
    addTitleLeading(disc);
    titleLabel()->setObjectName(QStringLiteral("returnDialogTitle"));

    QWidget *body = content();
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    QLabel *text = ui::plainLabel(QStringLiteral("returnDialogBody"), AppFonts::text(13), kGrey, body);
    text->setWordWrap(true);
    text->setText(translate("boutique_return_dialog_body",
                            QStringLiteral("Cochez les produits revenus en bon état — leur stock sera restauré.")));
    column->addWidget(text);

    // Every line shows, however many and however long their names: the dialog's body scrolls
    // when they pass its room, so no line hides behind a scroll bar of its own.
    auto *rows = new QVBoxLayout;
    rows->setSpacing(6);
    for (int i = 0; i < m_order.items.size(); ++i) {
        // A line without a product id gets no row and can't be part of the return, which is
        // recorded by id.
        const OrderItem &item = m_order.items[i];
        if (item.productId.isEmpty())
            continue;
        // Every product shown starts ticked, and its id is listed once even if several lines carry
        // it. Lines A, A and B give three rows but two ids; a click on one A row changes both, and
        // the summary counts 2.
        if (!m_returnedIds.contains(item.productId))
            m_returnedIds.append(item.productId);
        auto *row = new ReturnLine(QString::number(item.quantity) + QStringLiteral(" × ") + item.name, body);
        // The number is the line's place in the order, so skipped lines leave gaps in the names.
        row->setObjectName(QStringLiteral("returnLine_%1").arg(i));
        row->setProperty("productId", item.productId);
        connect(row, &QPushButton::clicked, this, [this, row] { toggle(row->property("productId").toString()); });
        rows->addWidget(row);
        m_rows.append(row);
    }
    column->addLayout(rows);

    m_summary = ui::plainLabel(QStringLiteral("returnSummary"), AppFonts::text(13, QFont::DemiBold), kText, body);
    m_summary->setWordWrap(true);
    column->addWidget(m_summary);

    m_cancel = new QPushButton(translate("common_cancel", QStringLiteral("Annuler")), this);
    m_cancel->setObjectName(QStringLiteral("returnCancel"));
    m_cancel->setProperty("variant", QStringLiteral("text"));
    m_confirm = new QPushButton(this);
    m_confirm->setObjectName(QStringLiteral("returnConfirm"));
    m_confirm->setMinimumWidth(170);
    m_confirm->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; }"
                                            "QPushButton:disabled { background: #FCD34D; }")
                                 .arg(QColor::fromRgba(kAmber).name()));
    // Being a child of the button, the ring is drawn over it and positioned in its coordinates.
    m_ring = new ui::ProgressRing(m_confirm);
    m_ring->setColor(Qt::white);
    m_ring->setDiameter(18);
    m_ring->setStrokeWidth(2);
    m_ring->hide();
    addAction(m_cancel);
    addAction(m_confirm);
    connect(m_cancel, &QPushButton::clicked, this, [this] { DesktopDialog::close(this); });
    connect(m_confirm, &QPushButton::clicked, this, &ReturnOrderDialog::confirm);
    // These two calls fill in what was left blank above: the confirm button's text, the ticks and
    // the summary. They use the buttons, the ring and the rows, so they must stay at the end.
    setBusy(false);
    refresh();
}

// removeOne() reports whether the id was there; if it was not, the click was a tick and the id is
// added.
void ReturnOrderDialog::toggle(const QString &productId)
{
    if (!m_returnedIds.removeOne(productId))
        m_returnedIds.append(productId);
    refresh();
}

void ReturnOrderDialog::refresh()
{
    for (ReturnLine *row : std::as_const(m_rows))
        row->setTicked(m_returnedIds.contains(row->property("productId").toString()));
    // Counts distinct products and not units: a single line of 3 pieces shows as 1.
    m_summary->setText(
        m_returnedIds.isEmpty()
            ? translate("boutique_return_dialog_none", QStringLiteral("Aucun produit ne sera ré-attribué au stock."))
            : fillPlaceholders(translate("boutique_return_dialog_some",
                                         QStringLiteral("{count} produit(s) seront ré-attribué(s) au stock.")),
                               {{QStringLiteral("count"), QString::number(m_returnedIds.size())}}));
}

// Switches the dialog between waiting for input and writing. The flag also makes confirm() return
// early, and the empty text leaves the button's face to the ring.
void ReturnOrderDialog::setBusy(bool busy)
{
    m_busy = busy;
    m_cancel->setEnabled(!busy);
    m_confirm->setEnabled(!busy);
    m_confirm->setText(busy ? QString()
                            : translate("boutique_return_dialog_confirm", QStringLiteral("Confirmer le retour")));
    m_ring->setVisible(busy);
    // Centred anew on each call, since the button has no final size yet when the constructor makes
    // the first one. In a button 170 wide, a ring 18 wide starts at 76.
    m_ring->move((m_confirm->width() - m_ring->sizeHint().width()) / 2,
                 (m_confirm->height() - m_ring->sizeHint().height()) / 2);
}

void ReturnOrderDialog::confirm()
{
    if (m_busy)
        return;
    setBusy(true);
    // The order id and the ticked ids are copied into the coroutine, so the write doesn't depend
    // on the dialog staying open. The list may be empty: the return is then recorded with no
    // product going back to stock.
    [](QPointer<ReturnOrderDialog> self, QString orderId, QStringList ids) -> QCoro::Task<void> {
        // Carries an error out of the try block, so that success and failure both pass the one
        // check below that the dialog still exists.
        std::exception_ptr failure;
        try {
            const DatabaseService database;
            co_await database.markOrderReturned(orderId, ids);
        } catch (const cloud::CloudError &error) {
            // The order is gone or no longer delivered: nothing to record, as after a success.
            if (error.code() != cloud::ErrorCode::FailedPrecondition)
                failure = std::current_exception();
        } catch (...) {
            failure = std::current_exception();
        }
        // The dialog went away during the write; the outcome has nowhere to be shown and is
        // dropped.
        if (!self)
            co_return;
        if (!failure) {
            DesktopDialog::close(self);
            co_return;
        }
        // The ticks are untouched by a failure, so after unlocking the owner can confirm again
        // with the same choice.
        ui::showTransientMessage(self, errorLine(failure));
        self->setBusy(false);
    }(this, m_order.id, m_returnedIds);
}
