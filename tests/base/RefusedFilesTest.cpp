// Every reader of a file the program is pointed at refuses a FIFO at once,
// with its own message, instead of waiting for a writer that never comes;
// a folder or a device the same way. bench_costs times each refusal
// (BM_RefuseFile, BM_RefusePlugIn); a reader that waited on the FIFO would
// hang here until the test's time-out.

#include "base/files/ProjectListFile.h"
#include "platform/db/ConnectionSource.h"
#include "platform/grid/GridLayoutFile.h"
#include "platform/system/ProgramError.h"
#include "platform/report/ReportDefinitionReader.h"
#include "platform/plugin/VendorPlugInLoader.h"
#include "platform/plugin/VendorPlugInComponent.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sys/stat.h>

#include <functional>
#include <stdexcept>

#include <gtest/gtest.h>

namespace {

// The reader's message for the path; empty when it read the path without a complaint.
QString refusal(const std::function<void()> &read)
{
    try {
        read();
    } catch (const ProgramError &e) {
        return e.Description();
    } catch (const std::exception &e) {
        return QString::fromLocal8Bit(e.what());
    }
    return {};
}

} // namespace

TEST(RefusedFiles, EveryReaderRefusesAFifoAFolderAndADeviceAtOnce)
{
    QTemporaryDir temp;
    const QString fifo = temp.filePath("MRAReports.xml");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const struct {
        const char *reader;
        std::function<QString(const QString &path)> read;
        QString message;
    } readers[] = {
        {"report definitions",
         [](const QString &path) { return refusal([&] { ReportDefinitionReader::ReadFile(path); }); },
         "The report definition file cannot be read: "},
        {"grid layouts", [](const QString &path) { return refusal([&] { GridLayoutFile(path).Load(); }); },
         "Unable to read the grid layout file "},
        {"project list",
         [](const QString &path) { return refusal([&] { ProjectListFile(path).ReadProjects(nullptr); }); },
         "Path/File access error: unable to read "},
        {".udl files", [](const QString &path) { return ConnectionSource::FromUdlFile(path).ErrorText(); },
         "The data link file '"},
    };
    for (const QString &path : {fifo, temp.path(), QStringLiteral("/dev/zero")}) {
        for (const auto &r : readers) {
            const QString message = r.read(path);
            EXPECT_TRUE(message.startsWith(r.message) && message.contains(path))
                << r.reader << ": " << message.toStdString();
        }
    }
}

TEST(RefusedFiles, APlugInThatIsAFifoIsNotLoaded)
{
    QTemporaryDir temp;
    for (const char *name : {"libswap.so", "libother.so"})
        ASSERT_EQ(::mkfifo(QFile::encodeName(temp.filePath(name)).constData(), 0600), 0);
    ASSERT_TRUE(QFile::link(temp.filePath("libswap.so"), temp.filePath("liblinked.so")));
    QString why;
    EXPECT_EQ(VendorPlugInLoader::CreateObject("BvkOutgoingSwap.Resources", temp.path(), &why), nullptr);
    EXPECT_TRUE(why.startsWith("No plug-in in ")) << why.toStdString();
}
