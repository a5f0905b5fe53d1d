#pragma once

#include "models/salon_model.h"
#include "platform/state/async_value.h"

#include <QPointer>
#include <QWidget>

#include <optional>

class QLabel;
class QStackedLayout;
class SalonContent;

namespace state {
class Container;
}

// Page 3: the owner's salon profile. While the salon loads a progress ring, after a failure
// the error, without a salon a word that it is set up in the mobile application.
class SalonScreen : public QWidget
{
    Q_OBJECT
public:
    explicit SalonScreen(state::Container &container, QWidget *parent = nullptr);

    // The content of the salon on show; null in the other states.
    SalonContent *content() const;

private:
    void showSalon(const state::AsyncValue<std::optional<SalonModel>> &salon);
    void showTexts();

    state::Container &m_container;
    QStackedLayout *m_states;
    QWidget *m_loading;
    QLabel *m_error;
    QWidget *m_noSalon;
    QLabel *m_noSalonTitle;
    QLabel *m_noSalonHint;
    QWidget *m_page;
    QPointer<SalonContent> m_content;
};
