// The program's file dialogs as a clerk meets them: they open in the folder
// asked for, or in the home folder (never in the folder the program was
// started from), and a name typed into the save dialog without an extension
// gets the extension of the chosen type.

#include "platform/ui/QtPrompter.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Runs `answer` on the file dialog once it stands; a dialog that the answer
// leaves standing (or anything else modal) is closed after a few seconds,
// so that no test waits on a modal window.
class DialogAnswer {
public:
    explicit DialogAnswer(std::function<void(QFileDialog &)> answer) : m_answer(std::move(answer))
    {
        m_timer.setInterval(20);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { turn(); });
        m_timer.start();
    }
    bool Answered() const { return m_answered; }

private:
    void turn()
    {
        QWidget *modal = QApplication::activeModalWidget();
        if (auto *dialog = qobject_cast<QFileDialog *>(modal); dialog && dialog->isVisible() && !m_answered) {
            m_answered = true;
            m_answer(*dialog);
        } else if (modal && ++m_turns > 250) {
            modal->close();
        }
    }

    std::function<void(QFileDialog &)> m_answer;
    QTimer m_timer;
    bool m_answered = false;
    int m_turns = 0;
};

// A home folder of the test's own, while it runs.
class HomeFolder {
public:
    HomeFolder() : m_before(qgetenv("HOME")) { qputenv("HOME", m_dir.path().toLocal8Bit()); }
    ~HomeFolder() { qputenv("HOME", m_before); }
    QString Path() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
    QByteArray m_before;
};

QString canonical(const QString &path)
{
    return QDir(path).canonicalPath();
}

} // namespace

TEST(QtPrompterFileDialogs, OpenInTheFolderAskedForOrElseInTheHomeFolder)
{
    HomeFolder home;
    ASSERT_EQ(canonical(QDir::homePath()), canonical(home.Path()));
    QTemporaryDir other;
    QtPrompter prompter;
    QStringList opened;
    auto look = [&opened](QFileDialog &dialog) {
        opened << canonical(dialog.directory().path());
        dialog.reject();
    };
    for (const QString &dir : {QString(), other.path()}) {
        {
            DialogAnswer answer(look);
            EXPECT_EQ(prompter.openFileName(nullptr, "Select An Attachment", dir, "All Files (*.*)"),
                      QString());
            EXPECT_TRUE(answer.Answered());
        }
        {
            DialogAnswer answer(look);
            EXPECT_EQ(prompter.saveFileName(nullptr, QString(), dir, "PDF (*.pdf)"), QString());
            EXPECT_TRUE(answer.Answered());
        }
    }
    EXPECT_EQ(opened, (QStringList{canonical(home.Path()), canonical(home.Path()), canonical(other.path()),
                                   canonical(other.path())}));
    EXPECT_NE(opened.first(), canonical(QDir::currentPath()));
}

TEST(QtPrompterFileDialogs, ANameTypedWithoutAnExtensionGetsTheChosenTypes)
{
    HomeFolder home;
    QtPrompter prompter;
    const struct {
        QString filter, typed, saved;
    } cases[] = {
        {"PDF (*.pdf)", "county", "county.pdf"},
        {"Text File (*.txt)", "county", "county.txt"},
        {"HTML paged (*.html)", "county", "county.html"},
        {"PDF (*.pdf)", "county.pdf", "county.pdf"},
        // A name with an extension of its own is the clerk's choice.
        {"PDF (*.pdf)", "county.v2", "county.v2"},
        {"Log File (*.log)", "plugin", "plugin.log"},
        {"All Files (*.*)", "notes", "notes"},
    };
    for (const auto &c : cases) {
        DialogAnswer answer([&c](QFileDialog &dialog) {
            auto *name = dialog.findChild<QLineEdit *>("fileNameEdit");
            if (!name) {
                dialog.reject();
                return;
            }
            name->setFocus();
            name->selectAll();
            QTest::keyClicks(name, c.typed);
            QTest::keyClick(name, Qt::Key_Return);
        });
        const QString saved = prompter.saveFileName(nullptr, QString(), QString(), c.filter);
        EXPECT_TRUE(answer.Answered());
        EXPECT_EQ(saved, QDir(home.Path()).filePath(c.saved))
            << c.filter.toStdString() << " " << c.typed.toStdString();
    }
}

TEST(QtPrompterFileDialogs, TheExtensionIsTheFiltersFirstPatterns)
{
    const struct {
        const char *filter, *suffix;
    } cases[] = {
        {"PDF (*.pdf)", "pdf"},
        {"HTML paged (*.html)", "html"},
        {"Images (*.png *.jpg)", "png"},
        {"*.txt", "txt"},
        {"All Files (*.*)", ""},
        {"Everything (*)", ""},
        {"Backups (*.tar.gz)", "tar.gz"},
        {"Odd (*.[ch])", ""},
        {"", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(QtPrompter::DefaultSuffix(c.filter), QString(c.suffix)) << c.filter;
}
