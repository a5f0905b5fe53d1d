# Precompiled headers: the Qt and QCoro headers nearly every file of a library includes.
set(VELORA_CORE_PCH <QString> <QStringList> <QList> <QHash> <QObject> <QDateTime> <QByteArray>
  <QCoro/QCoroTask> <functional> <memory> <optional>)
set(VELORA_WIDGETS_PCH ${VELORA_CORE_PCH} <QWidget> <QLabel> <QBoxLayout> <QPushButton>)
