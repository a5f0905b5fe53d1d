#pragma once

#include "platform/ui/card.h"

#include <QColor>
#include <QString>

#include <optional>

class QLabel;

// A figure card: a tinted icon, the title, the value and, when given, a small line under it.
class StatCard : public ui::Card
{
    Q_OBJECT
public:
    // `icon` is a Material icon name or code point.
    StatCard(const QString &title, const QString &value, const QString &icon, const QColor &color,
             std::optional<QString> subtitle = std::nullopt, QWidget *parent = nullptr);

    void setTitle(const QString &title);
    void setValue(const QString &value);
    void setIcon(const QString &icon, const QColor &color);
    // An empty text still takes its line; only nothing removes it.
    void setSubtitle(std::optional<QString> subtitle);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // A large figure in a narrow card gets a smaller type rather than being cut. Only once the
    // layout has given the value its width, and again when the width or the text changes.
    void fitValue();

    QLabel *m_iconTile;
    QLabel *m_title;
    QLabel *m_value;
    QLabel *m_subtitle;
    QString m_fittedText;
    int m_fittedWidth = -1;
    int m_subtitleLineHeight = 0;
};
