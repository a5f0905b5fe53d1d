#pragma once

#include "models/salon_model.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QStringList>
#include <QWidget>
#include <optional>

class FormField;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class WriteGuard;

namespace state {
class Container;
}
namespace ui {
class ChoiceChip;
class FlowLayout;
} // namespace ui

// The dialog that adds a pack to the salon's list or edits one: its name, the services it
// includes (with a category filter), its price and its description.
class PackEditor : public QWidget
{
    Q_OBJECT
public:
    // position: the pack's place in salon.servicePacks, or -1 to add one.
    PackEditor(state::Container &container, SalonModel salon, qsizetype position, QWidget *parent = nullptr);

    static void open(QWidget *context, state::Container &container, SalonModel salon, qsizetype position);

    const QStringList &selected() const { return m_selected; }

private:
    bool isEditing() const { return m_position >= 0; }
    void refreshFilter();
    void refreshChips();
    QCoro::Task<void> save();

    state::Container &m_container;
    SalonModel m_salon;
    qsizetype m_position;
    WriteGuard *m_guard;
    QString m_initialPrice;
    std::optional<QString> m_filter;
    QStringList m_selected;

    QLineEdit *m_name;
    QWidget *m_filterRow;
    QList<ui::ChoiceChip *> m_filterPills;
    QWidget *m_chipBox;
    QList<ui::ChoiceChip *> m_chips;
    QLabel *m_original;
    QLineEdit *m_price;
    FormField *m_priceField;
    QPlainTextEdit *m_description;
    QPushButton *m_save;
};
