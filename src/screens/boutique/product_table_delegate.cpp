/*
 * Paints the product table's cells and supplies the edit and delete buttons of a row as an item
 * editor. Painting draws a line under the cell, then branches by column: prices in a right-to-left
 * layout and the status badge are drawn here, the rest by the base class. The buttons know their
 * product through a "productId" property on their container, which setEditorData() rewrites from
 * the model. A click reads that property and leaves as a signal carrying the id, so the delegate
 * itself changes no data.
 */
#include "screens/boutique/product_table_delegate.h"

#include "screens/boutique/product_table_model.h"
#include "services/app_localizations.h"
#include "theme/app_fonts.h"
#include "theme/material_icon.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>

namespace {

constexpr QRgb kActiveText = 0xFF2E7D32;
constexpr QRgb kActiveFill = 0xFFE8F5E9;
constexpr QRgb kInactiveText = 0xFF64748B;
constexpr QRgb kInactiveFill = 0xFFF1F5F9;
constexpr QRgb kIcon = 0xFF475569;
constexpr QRgb kRed = 0xFFE53935;
constexpr QRgb kRowLine = 0xFFF1F5F9;

QToolButton *actionButton(const QString &objectName, const QString &icon, QRgb color, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(objectName);
    button->setIcon(MaterialIcon::icon(icon, QColor::fromRgba(color), 20));
    button->setIconSize(QSize(20, 20));
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

} // namespace

void ProductTableDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    painter->save();
    // Drawn before the column branches below, so that cells of all columns get the line whichever
    // branch returns.
    painter->setPen(QColor::fromRgba(kRowLine));
    painter->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());
    painter->restore();
    if (index.column() == ProductTableModel::PriceColumn && option.direction == Qt::RightToLeft) {
        // An amount reads left to right ("75 MAD") in an Arabic row too, at the cell's trailing edge.
        QStyleOptionViewItem leftToRight = option;
        // Loads the cell's text, font and alignment from the model. The direction and alignment
        // must be set after it, since it would overwrite the alignment with the model's trailing
        // one.
        initStyleOption(&leftToRight, index);
        leftToRight.direction = Qt::LeftToRight;
        leftToRight.displayAlignment = Qt::AlignLeft | Qt::AlignVCenter;
        const QWidget *view = leftToRight.widget;
        (view ? view->style() : QApplication::style())
            ->drawControl(QStyle::CE_ItemViewItem, &leftToRight, painter, view);
        return;
    }
    if (index.column() != ProductTableModel::StatusColumn) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    // The colours follow the role and not the text, which changes with the interface language.
    const bool active = index.data(ProductTableModel::ActiveRole).toBool();
    const QString text = index.data().toString();
    const QFont font = AppFonts::text(12, QFont::DemiBold);
    const QFontMetrics metrics(font);
    // Leaves 10 pixels on either side of the text and 4 above and below: a text 40 wide and 16
    // high gets a badge of 60 by 24.
    const QSize size(metrics.horizontalAdvance(text) + 20, metrics.height() + 8);
    QRect badge(QPoint(0, 0), size);
    const QRect cell = option.rect.adjusted(8, 0, -8, 0);
    badge.moveTop(cell.center().y() - size.height() / 2);
    if (option.direction == Qt::RightToLeft)
        badge.moveRight(cell.right());
    else
        badge.moveLeft(cell.left());
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    // A radius of half the height makes the ends full half circles.
    shape.addRoundedRect(QRectF(badge), size.height() / 2.0, size.height() / 2.0);
    painter->fillPath(shape, QColor::fromRgba(active ? kActiveFill : kInactiveFill));
    painter->setFont(font);
    painter->setPen(QColor::fromRgba(active ? kActiveText : kInactiveText));
    painter->drawText(badge, Qt::AlignCenter, text);
    painter->restore();
}

// The container belongs to the given parent and owns both buttons, so deleting it removes them and
// their connections.
QWidget *ProductTableDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &,
                                            const QModelIndex &index) const
{
    auto *actions = new QWidget(parent);
    actions->setAutoFillBackground(false);
    auto *row = new QHBoxLayout(actions);
    row->setContentsMargins(4, 0, 4, 0);
    row->setSpacing(2);
    const QString productId = index.data(ProductTableModel::ProductIdRole).toString();
    QToolButton *edit = actionButton(QStringLiteral("productEdit"), QStringLiteral("edit"), kIcon, actions);
    QToolButton *remove = actionButton(QStringLiteral("productDelete"), QStringLiteral("delete"), kRed, actions);
    row->addWidget(edit);
    row->addWidget(remove);
    row->addStretch(1);
    actions->setProperty("productId", productId);
    // The buttons outlive this call; the delegate's signals are not part of its painting state.
    auto *self = const_cast<ProductTableDelegate *>(this);
    // The id is read at the moment of the click and not captured, so the same buttons serve
    // another product once setEditorData() has changed the property. Capturing productId here
    // would leave them acting on the first one.
    connect(edit, &QToolButton::clicked, self,
            [self, actions] { Q_EMIT self->editRequested(actions->property("productId").toString()); });
    connect(remove, &QToolButton::clicked, self,
            [self, actions] { Q_EMIT self->deleteRequested(actions->property("productId").toString()); });
    setEditorData(actions, index);
    return actions;
}

// Points an existing editor at the product now in its row: id, object name, tooltips and
// accessible names. The buttons are found by the object names given in createEditor(), so both
// places must use the same ones. The accessible name adds the product's name, which tells apart
// buttons that look alike from row to row.
void ProductTableDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    const QString productId = index.data(ProductTableModel::ProductIdRole).toString();
    editor->setProperty("productId", productId);
    editor->setObjectName(QStringLiteral("productActions-") + productId);
    const QString name = index.siblingAtColumn(ProductTableModel::NameColumn).data().toString();
    if (auto *edit = editor->findChild<QToolButton *>(QStringLiteral("productEdit"))) {
        edit->setToolTip(translate("common_edit", QStringLiteral("Modifier")));
        edit->setAccessibleName(edit->toolTip() + QStringLiteral(" ") + name);
    }
    if (auto *remove = editor->findChild<QToolButton *>(QStringLiteral("productDelete"))) {
        remove->setToolTip(translate("common_delete", QStringLiteral("Supprimer")));
        remove->setAccessibleName(remove->toolTip() + QStringLiteral(" ") + name);
    }
}

void ProductTableDelegate::updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                                                const QModelIndex &) const
{
    // One pixel stays free at the top and bottom, so the buttons do not cover the line that
    // paint() draws along the cell's last pixel row.
    editor->setGeometry(option.rect.adjusted(0, 1, 0, -1));
}
