#pragma once

#include <QColor>
#include <QFont>
#include <QLabel>
#include <QList>
#include <QMargins>
#include <QString>

class QWidget;

namespace ui {

class ElidedLabel;

// A label whose text, on one line and never markup, is measured once for both its size hints,
// where QLabel lays it out three times (unbounded, at the widest and at no width) to the same
// size. The measure is kept until the text, the font or the room around the text changes. A
// wrapped text is measured as QLabel does, its height at a width kept the same way: a layout
// asks it several times per pass, and QLabel lays the text out each time. A pixmap or an empty
// label is measured as QLabel does.
class PlainLabel : public QLabel
{
    Q_OBJECT
public:
    explicit PlainLabel(QWidget *parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    int heightForWidth(int width) const override;

private:
    struct Measure
    {
        QString text;
        QFont font;
        QMargins margins;
        int margin = 0;
        int indent = 0;
        int frameWidth = 0;
        Qt::Alignment alignment;
        QSize minimum;
        QSize size;

        bool sameInputs(const Measure &other) const;
    };

    bool isPlainText() const;
    bool isOneLineText() const;
    Measure inputs() const;
    QSize oneLineSize() const;

    mutable Measure m_measure;
    mutable bool m_measured = false;
    // Heights of the wrapped text at the last few widths asked, for the inputs they were
    // measured with.
    mutable Measure m_wrapped;
    mutable QList<std::pair<int, int>> m_heights;
};

// Shows `label`'s text in `color`, also inside a button (which would lend it its own).
void setTextColor(QLabel *label, const QColor &color);

// A label that shows its text as typed, never as markup, in the given font and colour.
QLabel *plainLabel(const QString &objectName, const QFont &font, QRgb color, QWidget *parent);

// The same on one line, cut with "…" when too narrow, the whole text in its tooltip.
ElidedLabel *elidedLabel(const QString &objectName, const QFont &font, QRgb color, QWidget *parent);

} // namespace ui
