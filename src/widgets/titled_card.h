#pragma once

#include "platform/ui/card.h"

class QHBoxLayout;
class QLabel;
class QVBoxLayout;

// A white rounded card across the width: a title line, with an optional widget at its end,
// above the card's content.
class TitledCard : public ui::Card
{
    Q_OBJECT
public:
    explicit TitledCard(const QString &objectName, QWidget *parent = nullptr);

    void setTitle(const QString &title);
    QString title() const;
    QLabel *titleLabel() const { return m_title; }
    // At the end of the title line; replaces (and drops) the previous one. Null removes it.
    void setTrailing(QWidget *trailing);
    QWidget *trailing() const { return m_trailing; }
    // Replaces (and drops) the previous content.
    void setContent(QWidget *content);
    QWidget *content() const { return m_content; }

private:
    QLabel *m_title;
    QHBoxLayout *m_header;
    QVBoxLayout *m_column;
    QWidget *m_trailing = nullptr;
    QWidget *m_content = nullptr;
};
