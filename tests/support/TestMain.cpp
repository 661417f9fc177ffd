// Entry point of every test program: a headless Qt application in fresh,
// private per-process folders, then GoogleTest.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMutex>
#include <QTemporaryDir>
#include <QTextStream>

#include "base/sql/ProjectSql.h"
#include "platform/db/BusyEvent.h"
#include "platform/ui/BrowserEnvironment.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

void setIfUnset(const char *name, const char *value)
{
    if (qEnvironmentVariableIsEmpty(name))
        qputenv(name, value);
}

// A picture the program asks for and the image list lacks fails the test
// that asked (ImageList reports it under "marrowby.pictures").
QtMessageHandler g_previousHandler = nullptr;

void failOnMissingPicture(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type != QtDebugMsg && type != QtInfoMsg && context.category &&
        qstrcmp(context.category, "marrowby.pictures") == 0)
        ADD_FAILURE() << message.toStdString();
    if (g_previousHandler)
        g_previousHandler(type, context, message);
}

// A test that watches statements and stops early (a failed assertion) would
// leave its hook, and what the hook captured, to the next test of the process;
// a test that met a busy register without turning the event loop would leave
// its event's mark (the shortest wait, the box already shown).
class StatementHookReset : public ::testing::EmptyTestEventListener {
    void OnTestEnd(const ::testing::TestInfo &) override
    {
        ProjectSql::SetStatementHook(nullptr);
        BusyEvent::End();
    }
};

// With MARROWBY_STATEMENT_LOG naming a folder, every statement the process
// runs through ProjectSql is written there, one a line, in a file of the
// process's own (scripts/statement-log.sh compares two trees' statements).
// A test that records statements itself takes the recorder for its run; the
// log's is put back at the next test's start.
class StatementLog : public ::testing::EmptyTestEventListener {
public:
    explicit StatementLog(const QString &folder)
        : m_file(folder + QStringLiteral("/%1.log").arg(QCoreApplication::applicationPid()))
    {
        if (m_file.open(QIODevice::Append | QIODevice::Text))
            m_out.setDevice(&m_file);
    }

private:
    void OnTestStart(const ::testing::TestInfo &) override
    {
        ProjectSql::SetStatementRecorder([this](const QString &sql, const QVariantList &) {
            QString line = sql;
            line.replace(QLatin1Char('\\'), QLatin1String("\\\\"))
                .replace(QLatin1Char('\n'), QLatin1String("\\n"));
            // Statements run on other threads (background reads) come here too.
            QMutexLocker locked(&m_lock);
            m_out << line << '\n';
            m_out.flush();
        });
    }
    void OnTestEnd(const ::testing::TestInfo &) override { ProjectSql::SetStatementRecorder(nullptr); }

    QFile m_file;
    QTextStream m_out;
    QMutex m_lock;
};

} // namespace

int main(int argc, char **argv)
{
    setIfUnset("QT_QPA_PLATFORM", "offscreen");
    setIfUnset("USERNAME", "tester");

    // Every test process gets its own data, settings and runtime folders, so
    // that no test sees what another left behind.
    QTemporaryDir home(QDir::tempPath() + "/marrowby-test-XXXXXX");
    const QString root = home.path();
    for (const char *sub : {"data", "config", "runtime"})
        QDir(root).mkpath(sub);
    QFile::setPermissions(root + "/runtime", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("XDG_DATA_HOME", QFile::encodeName(root + "/data"));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(root + "/config"));
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(root + "/runtime"));
    qputenv("MARROWBY_TEST_HOME", QFile::encodeName(root));

    // The Launch URL page's browser, headless and as root in CI.
    BrowserEnvironment::Prepare();
    g_previousHandler = qInstallMessageHandler(failOnMissingPicture);
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName("MarrowbyAdmin");
    QCoreApplication::setApplicationName("MarrowbyAdmin");

    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new StatementHookReset);
    const QString statementLog = qEnvironmentVariable("MARROWBY_STATEMENT_LOG");
    if (!statementLog.isEmpty() && QDir().mkpath(statementLog))
        ::testing::UnitTest::GetInstance()->listeners().Append(new StatementLog(statementLog));
    return RUN_ALL_TESTS();
}
