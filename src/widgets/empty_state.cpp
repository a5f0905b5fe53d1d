/*
 * Builds a placeholder widget by stacking a tinted icon pixmap over a label that the caller
 * supplies and that moves into it.
 */
#include "widgets/empty_state.h"

#include "theme/material_icon.h"

#include <QLabel>
#include <QVBoxLayout>

namespace {

constexpr QRgb kGrey = 0xFF94A3B8;

} // namespace

QWidget *emptyState(const QString &icon, int iconSize, QLabel *text, QWidget *parent)
{
    auto *empty = new QWidget(parent);
    auto *column = new QVBoxLayout(empty);
    auto *picture = new QLabel(empty);
    picture->setPixmap(MaterialIcon::pixmap(icon, QColor::fromRgba(kGrey), iconSize));
    picture->setAlignment(Qt::AlignCenter);
    text->setParent(empty);
    text->setAlignment(Qt::AlignCenter);
    // Spare height is split one to two: 300 spare pixels put 100 above and 200 below.
    column->addStretch(1);
    column->addWidget(picture);
    column->addWidget(text);
    column->addStretch(2);
    return empty;
}
