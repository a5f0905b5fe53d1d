#pragma once

#include <QRect>
#include <QString>
#include <Qt>

class QPainter;

// Draws text that came from the cloud or from a person (a name, a phone, a message) in its own
// reading direction, placed on the side `alignment` names for a layout of `direction`: a French
// name in an Arabic window sits on the right and still reads left to right. With
// Qt::TextSingleLine in `flags` the text is cut with an ellipsis to fit.
void drawPlainText(QPainter &painter, const QRect &box, Qt::Alignment alignment, Qt::LayoutDirection direction,
                   const QString &text, int flags = Qt::TextSingleLine);
