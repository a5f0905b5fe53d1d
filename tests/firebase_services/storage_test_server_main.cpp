/*
 * Runs the storage server as a process of its own on the port given as its first argument.
 */
#include "firebase_services/storage_test_server.h"

#include <QCoreApplication>
#include <QTextStream>

// storage_test_server PORT: serves until it is stopped.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // A missing, malformed or too large argument becomes 0, which is refused below.
    const quint16 port = QCoreApplication::arguments().value(1).toUShort();
    StorageTestServer server;
    if (port == 0 || !server.listen(port)) {
        QTextStream(stderr) << "storage_test_server: cannot listen on 127.0.0.1:" << port << Qt::endl;
        return 1;
    }
    QTextStream(stdout) << "listening on 127.0.0.1:" << server.port() << Qt::endl;
    return app.exec();
}
