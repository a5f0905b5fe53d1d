/*
 * Assembles the clients table: a bordered card with a painted header over a list view, whose rows
 * come from ClientTableModel and are drawn by ClientRowDelegate. The header and the delegate both
 * take their columns from clientColumns, so titles and cells line up without a real table view.
 * Clicks travel from the delegate as row numbers, and the table looks up the summary, then either
 * emits detailRequested or opens the chat.
 */
#include "screens/clients/client_table.h"

#include "platform/ui/divider.h"
#include "platform/ui/retranslation.h"
#include "screens/clients/client_columns.h"
#include "screens/clients/client_row_delegate.h"
#include "screens/clients/client_table_model.h"
#include "screens/clients/whatsapp_chat.h"
#include "services/app_localizations.h"
#include "theme/app_fonts.h"
#include "theme/page_colors.h"

#include <QFrame>
#include <QListView>
#include <QPainter>
#include <QVBoxLayout>

namespace {

// The column titles, placed by the same columns as the rows.
class ClientTableHeader : public QWidget
{
public:
    explicit ClientTableHeader(QWidget *parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("clientsTableHeader"));
        setFixedHeight(44);
        // The titles are translated while painting, so a repaint is all a change of language
        // needs.
        ui::retranslateWith(this, [this] { update(); });
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        const QList<QRect> columns = clientColumns(rect(), layoutDirection());
        // Rank and Whatsapp get no title; the pairs name their column, so their order here does
        // not matter.
        const std::array<std::pair<ClientColumn, QString>, 6> titles{{
            {ClientColumn::Client, translate("common_client", QStringLiteral("Client"))},
            {ClientColumn::Phone, translate("common_phone", QStringLiteral("Téléphone"))},
            {ClientColumn::Visits, translate("clients_visits", QStringLiteral("Visites"))},
            {ClientColumn::Favourite, translate("clients_fav_service", QStringLiteral("Service préféré"))},
            {ClientColumn::LastVisit, translate("clients_last_visit", QStringLiteral("Dernière visite"))},
            {ClientColumn::Total, translate("clients_total", QStringLiteral("Total"))},
        }};
        const QFont font = AppFonts::text(12, QFont::DemiBold);
        painter.setFont(font);
        painter.setPen(QColor::fromRgba(PageColors::kGrey));
        for (const auto &[column, title] : titles) {
            // The inset of 6 and the alignments chosen below match those of the delegate's cells:
            // Visits centred, Total at the end, the others at the start. Change them in both
            // places.
            const QRect box = columns.at(int(column)).adjusted(6, 0, -6, 0);
            Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
            if (column == ClientColumn::Visits)
                alignment = Qt::AlignCenter;
            else if (column == ClientColumn::Total)
                alignment = Qt::AlignRight | Qt::AlignVCenter;
            // visualAlignment swaps left and right in a right-to-left layout, as the columns
            // themselves are placed by direction.
            painter.drawText(box, int(QStyle::visualAlignment(layoutDirection(), alignment)) | Qt::TextSingleLine,
                             QFontMetrics(font).elidedText(title, Qt::ElideRight, box.width()));
        }
    }
};

} // namespace

// The model must exist before the delegate that stores a pointer to it; the header declares the
// members in that order. The view gets its parent once the card is made.
ClientTable::ClientTable(QWidget *parent)
    : QWidget(parent), m_model(new ClientTableModel(this)), m_delegate(new ClientRowDelegate(m_model, this)),
      m_view(new QListView)
{
    setObjectName(QStringLiteral("clientsTableCard"));
    // A plain bordered panel: a shadow would be drawn again at every resize of a table this size.
    auto *card = new QFrame(this);
    card->setObjectName(QStringLiteral("clientsTablePanel"));
    // The selector names the panel, so the border and background do not spread to the widgets
    // inside it.
    card->setStyleSheet(
        QStringLiteral("#clientsTablePanel { background: white; border: 1px solid %1; border-radius: 16px; }")
            .arg(QColor::fromRgba(PageColors::kBorder).name()));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(card);

    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(0, 4, 0, 8);
    column->setSpacing(0);
    column->addWidget(new ClientTableHeader(card));
    column->addWidget(ui::divider(card, QColor::fromRgba(PageColors::kBorder)));

    m_view->setParent(card);
    m_view->setObjectName(QStringLiteral("clientsTable"));
    m_view->setModel(m_model);
    m_view->setItemDelegate(m_delegate);
    // Lets the view measure one row for all of them, which holds because the delegate's sizeHint
    // is constant.
    m_view->setUniformItemSizes(true);
    m_view->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_view->setSelectionMode(QAbstractItemView::NoSelection);
    m_view->setFrameShape(QFrame::NoFrame);
    // Mouse tracking and WA_Hover let the view follow the pointer with no button pressed; the
    // delegate's hover fill and veil depend on it.
    m_view->setMouseTracking(true);
    m_view->viewport()->setAttribute(Qt::WA_Hover);
    m_view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The viewport paints no background of its own, so the card's white shows through.
    m_view->viewport()->setAutoFillBackground(false);
    m_view->setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
    column->addWidget(m_view, 1);

    // New rows (another period, sort, tab or search) are read from their first rank.
    connect(m_model, &QAbstractItemModel::modelReset, m_view, &QAbstractItemView::scrollToTop);
    // The signal carries a reference into the model's list, good until the next show(); a receiver
    // copies what it wants to keep.
    connect(m_delegate, &ClientRowDelegate::rowClicked, this,
            [this](int row) { Q_EMIT detailRequested(m_model->summary(row)); });
    connect(m_delegate, &ClientRowDelegate::whatsappClicked, this,
            [this](int row) { openWhatsappChat(m_model->summary(row).clientPhone); });
}

void ClientTable::setCurrency(const QString &currency)
{
    m_delegate->setCurrency(currency);
    // The currency is not model data, so no model signal would repaint the amounts already on
    // screen.
    m_view->viewport()->update();
}
