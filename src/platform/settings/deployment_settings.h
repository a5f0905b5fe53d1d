#pragma once

#include <QString>

namespace settings {

// How this installation is deployed: compiled-in defaults, overridden by the optional
// JSON file velora-deployment.json beside the executable. The repository holds no secret:
// the cloud project's options exist only in that file.
//
// {
//   "backend": "embedded" | "firebase",
//   "databaseFile": "velora.sqlite",            (relative to the file's folder)
//   "firebase": { "apiKey", "appId", "messagingSenderId", "projectId", "authDomain", "storageBucket" },
//   "endpoints": { "firestore": "host:port", "auth", "secureToken", "storage", "functions", "firestoreRest" },
//   "functionsRegion": "us-central1",
//   "clickToChatHost": "https://wa.me/", "supportNumber": "212600000000", "downloadSite": "https://velora.app",
//   "geocodingBase": "https://nominatim.openstreetmap.org"
// }
// Keys it does not know are ignored.
class DeploymentSettings
{
public:
    enum class Backend { Embedded, Firebase };

    struct FirebaseOptions
    {
        QString apiKey;
        QString appId;
        QString messagingSenderId;
        QString projectId;
        QString authDomain;
        QString storageBucket;
    };

    static constexpr const char *kFileName = "velora-deployment.json";

    static DeploymentSettings defaults();
    // The file beside the executable, or the defaults when there is none.
    static DeploymentSettings load();
    // The defaults overridden by file when it exists. A file that cannot be read, is not
    // JSON or holds a value of the wrong kind throws std::runtime_error naming the file.
    static DeploymentSettings loadFile(const QString &file);

    // The settings of this process: the ones set at start-up, else the defaults.
    static const DeploymentSettings &current();
    static void setCurrent(const DeploymentSettings &settings);

    Backend backend() const { return m_backend; }
    QString databaseFile() const { return m_databaseFile; }
    const FirebaseOptions &firebase() const { return m_firebase; }

    // Where the cloud services answer; emulators on 127.0.0.1 may stand in for them.
    QString firestoreHost() const { return m_firestoreHost; } // "host:port" of the gRPC service
    QString authBase() const { return m_authBase; } // base addresses, without a final slash
    QString secureTokenBase() const { return m_secureTokenBase; }
    QString storageBase() const { return m_storageBase; }
    QString firestoreRestBase() const { return m_firestoreRestBase; }
    // The address to which "/" and a function's name are appended:
    // "https://{region}-{projectId}.cloudfunctions.net" unless the file sets one.
    QString functionsBase() const;
    QString functionsRegion() const { return m_functionsRegion; }

    QString clickToChatHost() const { return m_clickToChatHost; } // ends with "/"
    QString supportNumber() const { return m_supportNumber; } // international digits, no "+"
    QString downloadSite() const { return m_downloadSite; } // without a final slash
    // The address search service, to which "/search" is appended; without a final slash.
    QString geocodingBase() const { return m_geocodingBase; }

private:
    DeploymentSettings() = default;
    void override(const QByteArray &json, const QString &file);

    Backend m_backend = Backend::Embedded;
    QString m_databaseFile;
    FirebaseOptions m_firebase;
    QString m_firestoreHost;
    QString m_authBase;
    QString m_secureTokenBase;
    QString m_storageBase;
    QString m_firestoreRestBase;
    QString m_functionsBase;
    QString m_functionsRegion;
    QString m_clickToChatHost;
    QString m_supportNumber;
    QString m_downloadSite;
    QString m_geocodingBase;
};

} // namespace settings
