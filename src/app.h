#pragma once

#include <QObject>
#include <memory>

class QMainWindow;

// Start-up and the root view of the application.
class App : public QObject
{
    Q_OBJECT
public:
    App();
    ~App() override;
    void start();

private:
    std::unique_ptr<QMainWindow> m_window;
};
