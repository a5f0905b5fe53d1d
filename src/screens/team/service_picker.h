#pragma once

#include "platform/cloud/value.h"

#include <QList>
#include <QStringList>
#include <QWidget>

#include <optional>

class QHBoxLayout;
class QScrollArea;

namespace ui {
class ChoiceChip;
}

// The services a member performs, chosen among the salon's service entries: a row of category
// chips (when there are two categories or more) and one ticked chip per service that passes
// the category. Names chosen under one category stay chosen while another hides them.
class ServicePicker : public QWidget
{
    Q_OBJECT
public:
    // `chosen` is kept in its order, each name once; names without an entry stay chosen.
    ServicePicker(const QList<cloud::ValueMap> &services, const QStringList &chosen, QWidget *parent = nullptr);

    // In the order in which the names were first chosen.
    QStringList chosen() const { return m_chosen; }
    // The trimmed, non-empty categories, each once, in code-unit order.
    static QStringList categoriesOf(const QList<cloud::ValueMap> &services);

private:
    void setFilter(std::optional<QString> category);
    void toggle(const QString &name, bool on);

    struct ServiceChip
    {
        QString name;
        QString category;
        ui::ChoiceChip *chip;
    };

    QStringList m_chosen;
    std::optional<QString> m_filter;
    QScrollArea *m_categoryRow = nullptr;
    ui::ChoiceChip *m_allChip = nullptr;
    QList<std::pair<QString, ui::ChoiceChip *>> m_categoryChips;
    QList<ServiceChip> m_serviceChips;
};
