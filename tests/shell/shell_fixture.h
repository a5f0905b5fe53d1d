#pragma once

#include <QString>
#include <QTemporaryDir>
#include <QWidget>

class QMainWindow;

namespace state {
class Container;
}

// The application's default app started, as at start-up, on a temporary database file that
// holds the demo salon and a few accounts of other kinds. Once per test process.
class ShellFixture
{
public:
    static const QString kDemoEmail; // owner of the demo salon
    static const QString kPassword; // of every account below but the blank one
    static const QString kClientEmail; // a client account
    static const QString kBlankEmail; // an owner whose password ends with a blank
    static const QString kBlankPassword;
    static const QString kWrongEmail; // an owner for wrong-password attempts
    static const QString kDisabledEmail; // a disabled owner account
    static const QString kNoProfileEmail; // an account without a profile document
    static const QString kLateProfileEmail; // another one, whose profile a test writes
    static const QString kDamagedSalonEmail; // an owner whose salon has a field of the wrong type
    static const QString kDamagedProfileEmail; // an account whose profile has a field of the wrong type

    static void start();
    static QString databaseFile();
};

// The shown widget of that type and name under root (replaced views linger until deleted).
template<typename T>
T *shownChild(const QWidget *root, const QString &name)
{
    for (T *widget : root->findChildren<T *>(name)) {
        if (widget->isVisible())
            return widget;
    }
    return nullptr;
}

// Types into the sign-in page of `window` and presses Enter in the password field.
void typeSignIn(QWidget *window, const QString &email, const QString &password);
