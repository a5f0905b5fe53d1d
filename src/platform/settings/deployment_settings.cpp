/*
 * Builds the deployment settings in two layers: compiled-in values first, then whatever the JSON
 * file supplies. load() passes the path beside the executable to loadFile(), which starts from
 * defaults() and lets override() replace the fields whose keys are present. A Reader fetches the
 * values and reports a wrong kind through fail(), which throws. The process-wide copy behind
 * current() is separate: loading returns a value, and it takes effect for the process only once
 * given to setCurrent().
 */
#include "platform/settings/deployment_settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>
#include <optional>
#include <stdexcept>

namespace settings {

namespace {

[[noreturn]] void fail(const QString &file, const QString &why)
{
    throw std::runtime_error(
        QStringLiteral("Deployment settings %1: %2").arg(QDir::toNativeSeparators(file), why).toStdString());
}

// Reads the optional text at key; a value of another kind, or an empty text where one is
// required, is an error rather than a silent fallback to the default.
class Reader
{
public:
    Reader(const QJsonObject &object, QString file, QString prefix = {})
        : m_object(object), m_file(std::move(file)), m_prefix(std::move(prefix))
    {}

    // An absent key leaves target untouched, which is how a default survives. A JSON null counts
    // as present and is not a string, so it fails. The stored text is trimmed.
    void text(const char *key, QString &target, bool mayBeEmpty = false) const
    {
        const QJsonValue value = m_object.value(QLatin1String(key));
        if (value.isUndefined())
            return;
        if (!value.isString())
            fail(m_file, QStringLiteral("\"%1\" must be a text").arg(name(key)));
        if (!mayBeEmpty && value.toString().trimmed().isEmpty())
            fail(m_file, QStringLiteral("\"%1\" must not be empty").arg(name(key)));
        target = value.toString().trimmed();
    }

    std::optional<Reader> object(const char *key) const
    {
        const QJsonValue value = m_object.value(QLatin1String(key));
        if (value.isUndefined())
            return std::nullopt;
        if (!value.isObject())
            fail(m_file, QStringLiteral("\"%1\" must be an object").arg(name(key)));
        // The prefix grows with nesting so that an error names the full key, such as
        // "endpoints.auth".
        return Reader(value.toObject(), m_file, name(key) + QLatin1Char('.'));
    }

private:
    QString name(const char *key) const { return m_prefix + QLatin1String(key); }

    QJsonObject m_object;
    QString m_file;
    QString m_prefix;
};

QString withoutFinalSlash(QString address)
{
    while (address.endsWith(QLatin1Char('/')))
        address.chop(1);
    return address;
}

std::optional<DeploymentSettings> &processSettings()
{
    static std::optional<DeploymentSettings> settings;
    return settings;
}

} // namespace

DeploymentSettings DeploymentSettings::defaults()
{
    // m_functionsBase stays empty here, which functionsBase() takes as the sign to derive the
    // address.
    DeploymentSettings settings;
    settings.m_databaseFile =
        QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/velora.sqlite");
    settings.m_firestoreHost = QStringLiteral("firestore.googleapis.com:443");
    settings.m_authBase = QStringLiteral("https://identitytoolkit.googleapis.com");
    settings.m_secureTokenBase = QStringLiteral("https://securetoken.googleapis.com");
    settings.m_storageBase = QStringLiteral("https://firebasestorage.googleapis.com");
    settings.m_firestoreRestBase = QStringLiteral("https://firestore.googleapis.com");
    settings.m_functionsRegion = QStringLiteral("us-central1");
    settings.m_clickToChatHost = QStringLiteral("https://wa.me/");
    settings.m_supportNumber = QStringLiteral("212600000000");
    settings.m_downloadSite = QStringLiteral("https://velora.app");
    settings.m_geocodingBase = QStringLiteral("https://nominatim.openstreetmap.org");
    return settings;
}

DeploymentSettings DeploymentSettings::load()
{
    return loadFile(QCoreApplication::applicationDirPath() + QLatin1Char('/') + QLatin1String(kFileName));
}

DeploymentSettings DeploymentSettings::loadFile(const QString &file)
{
    DeploymentSettings settings = defaults();
    // A missing file is normal and yields the defaults, while one that exists but cannot be opened
    // is an error.
    if (!QFileInfo::exists(file))
        return settings;
    QFile input(file);
    if (!input.open(QIODevice::ReadOnly))
        fail(file, input.errorString());
    settings.override(input.readAll(), file);
    return settings;
}

const DeploymentSettings &DeploymentSettings::current()
{
    // The defaults are computed on the first call and then kept, so the application and
    // organisation names, which shape the database path, must be set before it.
    if (!processSettings())
        processSettings() = defaults();
    return *processSettings();
}

void DeploymentSettings::setCurrent(const DeploymentSettings &settings)
{
    // Once settings are held, this assigns into the same object, so references already given out
    // by current() show the new values.
    processSettings() = settings;
}

QString DeploymentSettings::functionsBase() const
{
    if (!m_functionsBase.isEmpty())
        return m_functionsBase;
    return QStringLiteral("https://%1-%2.cloudfunctions.net").arg(m_functionsRegion, m_firebase.projectId);
}

void DeploymentSettings::override(const QByteArray &json, const QString &file)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError)
        fail(file, QStringLiteral("%1 at offset %2").arg(error.errorString()).arg(error.offset));
    if (!document.isObject())
        fail(file, QStringLiteral("the file must hold one JSON object"));
    const Reader root(document.object(), file);

    // text() refuses a blank value, so an empty backend below can only mean that the key is
    // absent, and the earlier choice stays. Any other unknown word is an error.
    QString backend;
    root.text("backend", backend);
    if (backend == QLatin1String("firebase"))
        m_backend = Backend::Firebase;
    else if (backend == QLatin1String("embedded"))
        m_backend = Backend::Embedded;
    else if (!backend.isEmpty())
        fail(file, QStringLiteral("\"backend\" must be \"embedded\" or \"firebase\", not \"%1\"").arg(backend));

    // A relative path is resolved against the settings file's folder, not the working directory:
    // "data/a.sqlite" in a file under /opt/app gives "/opt/app/data/a.sqlite". An absolute path
    // stays as it is. ":memory:" is SQLite's name for a database without a file, so it must not be
    // turned into a path.
    QString databaseFile;
    root.text("databaseFile", databaseFile);
    if (!databaseFile.isEmpty())
        m_databaseFile = databaseFile == QLatin1String(":memory:")
            ? databaseFile
            : QFileInfo(file).dir().absoluteFilePath(databaseFile);

    if (const auto firebase = root.object("firebase")) {
        // These options may be blank, so a file with unfilled entries still loads; a blank one
        // replaces the earlier value with an empty text.
        firebase->text("apiKey", m_firebase.apiKey, true);
        firebase->text("appId", m_firebase.appId, true);
        firebase->text("messagingSenderId", m_firebase.messagingSenderId, true);
        firebase->text("projectId", m_firebase.projectId, true);
        firebase->text("authDomain", m_firebase.authDomain, true);
        firebase->text("storageBucket", m_firebase.storageBucket, true);
    }
    if (const auto endpoints = root.object("endpoints")) {
        endpoints->text("firestore", m_firestoreHost);
        endpoints->text("auth", m_authBase);
        endpoints->text("secureToken", m_secureTokenBase);
        endpoints->text("storage", m_storageBase);
        endpoints->text("functions", m_functionsBase);
        endpoints->text("firestoreRest", m_firestoreRestBase);
    }
    root.text("functionsRegion", m_functionsRegion);
    root.text("clickToChatHost", m_clickToChatHost);
    root.text("supportNumber", m_supportNumber);
    root.text("downloadSite", m_downloadSite);
    root.text("geocodingBase", m_geocodingBase);

    // Runs after all keys are read, so defaults and file values alike end up in the form to which
    // callers append "/". m_firestoreHost is a host and port, so it is left alone.
    m_authBase = withoutFinalSlash(m_authBase);
    m_secureTokenBase = withoutFinalSlash(m_secureTokenBase);
    m_storageBase = withoutFinalSlash(m_storageBase);
    m_firestoreRestBase = withoutFinalSlash(m_firestoreRestBase);
    m_functionsBase = withoutFinalSlash(m_functionsBase);
    m_downloadSite = withoutFinalSlash(m_downloadSite);
    m_geocodingBase = withoutFinalSlash(m_geocodingBase);
    if (!m_clickToChatHost.endsWith(QLatin1Char('/')))
        m_clickToChatHost += QLatin1Char('/');
}

} // namespace settings
