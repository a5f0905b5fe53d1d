#pragma once

#include <QRect>
#include <QSize>
#include <QString>
#include <Qt>

class QFont;
class QPainter;

// Draws text that came from the cloud or from a person (a name, a phone, a message) in its own
// reading direction, placed on the side `alignment` names for a layout of `direction`: a French
// name in an Arabic window sits on the right and still reads left to right. With
// Qt::TextSingleLine in `flags` the text is cut with an ellipsis to fit.
void drawPlainText(QPainter &painter, const QRect &box, Qt::Alignment alignment, Qt::LayoutDirection direction,
                   const QString &text, int flags = Qt::TextSingleLine);

// Text wrapped at word boundaries within `width`, and inside a word (a pasted link) that does not
// fit on a line of its own, so that no character is lost. Lines break where the text has a line
// break too.
QSize wrappedTextSize(const QFont &font, int width, const QString &text);
// Draws it as wrappedTextSize measures it, each line placed as drawPlainText places its text.
void drawWrappedText(QPainter &painter, const QRect &box, Qt::Alignment alignment, Qt::LayoutDirection direction,
                     const QString &text);
