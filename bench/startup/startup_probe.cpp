// Preloaded into the program under measurement (LD_PRELOAD): notes when the window's frames
// reach the screen and what they show, drives the sign-in and the pages like a user would, and
// writes what it saw to the file named by VELORA_PROBE_OUT, one "key value" per line. It links
// only Qt Widgets, which both programs load anyway, and touches nothing of the program itself.
//
// VELORA_PROBE_MODE=bare: the first frame, then quit. VELORA_PROBE_MODE=app: the first frame,
// the sign-in page, signs in with VELORA_PROBE_EMAIL / VELORA_PROBE_PASSWORD, the dashboard
// with the salon's data, every page, then signs out and quits; VELORA_PROBE_UNTIL stops earlier.

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <ctime>
#include <sys/resource.h>

namespace {

qint64 monotonicNs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// Processor time of all the program's threads so far, in microseconds: under a loaded machine
// it moves far less than the wall clock, which also counts the time spent waiting for a core.
qint64 processorUs()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return (qint64(usage.ru_utime.tv_sec) + usage.ru_stime.tv_sec) * 1000000 + usage.ru_utime.tv_usec
        + usage.ru_stime.tv_usec;
}

// Resident memory now, in KiB (not the peak: the password hashing's brief buffer is not kept).
qint64 residentKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

template<typename T>
T *shown(const QString &name)
{
    for (QWidget *window : QApplication::topLevelWidgets()) {
        for (T *widget : window->findChildren<T *>(name)) {
            if (widget->isVisible())
                return widget;
        }
    }
    return nullptr;
}

class Probe : public QObject
{
public:
    Probe()
        : m_app(qgetenv("VELORA_PROBE_MODE") == "app"), m_out(QString::fromLocal8Bit(qgetenv("VELORA_PROBE_OUT"))),
          m_until(qgetenv("VELORA_PROBE_UNTIL"))
    {
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // A window paints when the window system first exposes it, then at each update request.
        // An update request that comes before the exposure paints nothing: it is not a frame.
        if (event->type() == QEvent::Expose && watched->isWindowType()) {
            watched->event(event);
            if (static_cast<QWindow *>(watched)->isExposed())
                framePresented();
            return true;
        }
        if (event->type() != QEvent::UpdateRequest || !watched->isWidgetType()
            || !static_cast<QWidget *>(watched)->isWindow())
            return false;
        const bool mapped = static_cast<QWidget *>(watched)->testAttribute(Qt::WA_Mapped);
        // Paints the window and hands the frame to the window system, then looks at what it showed.
        watched->event(event);
        if (mapped)
            framePresented();
        return true;
    }

private:
    void note(const char *key, qint64 value) { m_lines += QByteArray(key) + ' ' + QByteArray::number(value) + '\n'; }

    void framePresented()
    {
        const qint64 now = monotonicNs();
        if (m_stage == Stage::FirstFrame) {
            note("first_frame_ns", now);
            note("first_frame_rss_kb", residentKb());
            note("first_frame_cpu_us", processorUs());
            if (!m_app || m_until == "first_frame") {
                finish();
                return;
            }
            m_stage = Stage::SignInPage;
        }
        if (m_stage == Stage::SignInPage && shown<QLineEdit>(QStringLiteral("loginEmailField"))) {
            note("sign_in_page_ns", now);
            note("sign_in_page_rss_kb", residentKb());
            note("sign_in_page_cpu_us", processorUs());
            if (m_until == "sign_in_page")
                return finish();
            m_stage = Stage::Dashboard;
            QTimer::singleShot(0, this, [this] { signIn(); });
            return;
        }
        if (m_stage == Stage::Dashboard) {
            // The demo salon's data is in: its name on the pill and today's figures.
            auto *pill = shown<QLabel>(QStringLiteral("salonPillName"));
            if (shown<QWidget>(QStringLiteral("dashboardScreen")) && pill && !pill->text().isEmpty()) {
                note("dashboard_ns", now);
                note("dashboard_cpu_us", processorUs());
                if (m_until == "dashboard")
                    return finish();
                m_stage = Stage::Pages;
                QTimer::singleShot(1000, this, [this] {
                    note("dashboard_rss_kb", residentKb());
                    openPage(0);
                });
            }
        }
    }

    void signIn()
    {
        auto *email = shown<QLineEdit>(QStringLiteral("loginEmailField"));
        auto *password = shown<QLineEdit>(QStringLiteral("loginPasswordField"));
        if (!email || !password)
            return fail("no sign-in fields");
        email->setText(QString::fromLocal8Bit(qgetenv("VELORA_PROBE_EMAIL")));
        password->setText(QString::fromLocal8Bit(qgetenv("VELORA_PROBE_PASSWORD")));
        Q_EMIT password->returnPressed();
    }

    // Every entry of the sidebar in turn, each page left to load its data.
    void openPage(int step)
    {
        static const QStringList entries = [] {
            QStringList names;
            for (int i = 1; i < 13; ++i)
                names << QStringLiteral("sidebarEntry%1").arg(i);
            names << QStringLiteral("sidebarSettings") << QStringLiteral("sidebarPayments");
            return names;
        }();
        if (step == int(entries.size())) {
            QTimer::singleShot(1000, this, [this] {
                note("all_pages_rss_kb", residentKb());
                signOut();
            });
            return;
        }
        auto *entry = shown<QAbstractButton>(entries[step]);
        if (!entry)
            return fail("no sidebar entry");
        entry->click();
        QTimer::singleShot(400, this, [this, step] { openPage(step + 1); });
    }

    // Leaves no session behind for the next run.
    void signOut()
    {
        auto *button = shown<QAbstractButton>(QStringLiteral("sidebarSignOut"));
        if (!button)
            return finish();
        button->click();
        QTimer::singleShot(300, this, [this] {
            if (auto *confirm = shown<QAbstractButton>(QStringLiteral("logoutConfirmButton")))
                confirm->click();
            QTimer::singleShot(500, this, [this] { finish(); });
        });
    }

    void fail(const char *why)
    {
        m_lines += QByteArray("error ") + why + '\n';
        finish();
    }

    void finish()
    {
        if (m_finished)
            return;
        m_finished = true;
        QFile out(m_out);
        if (out.open(QIODevice::WriteOnly))
            out.write(m_lines);
        out.close();
        QCoreApplication::exit(0);
    }

    enum class Stage { FirstFrame, SignInPage, Dashboard, Pages };

    bool m_app;
    QString m_out;
    // Where to stop, for a profiler: first_frame, sign_in_page or dashboard; the whole tour otherwise.
    QByteArray m_until;
    QByteArray m_lines;
    Stage m_stage = Stage::FirstFrame;
    bool m_finished = false;
};

void startProbe()
{
    if (qgetenv("VELORA_PROBE_OUT").isEmpty())
        return;
    new Probe;
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(startProbe)
