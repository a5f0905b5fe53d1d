#pragma once

#include <QStackedWidget>

class QLabel;

// The states of one of the shop's live lists, one page each: a progress ring while the list
// loads, the error's text in red when its query fails, a large grey icon over a text when it
// holds nothing, and the list itself. The pages' names start with `namePrefix`.
class ListStates : public QStackedWidget
{
    Q_OBJECT
public:
    ListStates(const QString &namePrefix, const QString &emptyIcon, QWidget *list, QWidget *parent = nullptr);

    void showLoading();
    // "Erreur: " and the failure's text.
    void showError(const QString &failure);
    void showEmpty();
    void setEmptyText(const QString &text);
    void showList();
    // The error's prefix in the current language.
    void retranslate();

private:
    QLabel *m_errorText;
    QLabel *m_emptyText;
    QString m_failure;
};
