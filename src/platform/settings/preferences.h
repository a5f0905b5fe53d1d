#pragma once

#include <QString>
#include <memory>
#include <optional>

class QSettings;

namespace settings {

// The user's preferences on this computer: strings and booleans by key.
class Preferences
{
public:
    // The application's own store (organisation and application names of QCoreApplication).
    Preferences();
    // An INI file of its own.
    explicit Preferences(const QString &iniFile);
    ~Preferences();
    Preferences(const Preferences &) = delete;
    Preferences &operator=(const Preferences &) = delete;

    // nullopt when the key is absent.
    std::optional<QString> string(const QString &key) const;
    void setString(const QString &key, const QString &value);
    // nullopt when the key is absent or holds no boolean.
    std::optional<bool> boolean(const QString &key) const;
    void setBoolean(const QString &key, bool value);

private:
    std::unique_ptr<QSettings> m_settings;
};

} // namespace settings
