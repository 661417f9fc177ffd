// A libFuzzer harness around one target of FuzzTargets, chosen when it is
// built (MARROWBY_FUZZ_TARGET). A headless Qt application with private
// folders stands around it, as in the tests.

#include "FuzzTargets.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QTemporaryDir home(QDir::tempPath() + "/marrowby-fuzz-XXXXXX");
    for (const char *sub : {"data", "config", "runtime"})
        QDir(home.path()).mkpath(sub);
    qputenv("XDG_DATA_HOME", QFile::encodeName(home.path() + "/data"));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.path() + "/config"));
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(home.path() + "/runtime"));
    static QApplication app(*argc, *argv);
    QCoreApplication::setOrganizationName("MarrowbyAdmin");
    QCoreApplication::setApplicationName("MarrowbyAdmin");
    if (!FuzzTargets::Find(MARROWBY_FUZZ_TARGET))
        std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const FuzzTargets::Run run = FuzzTargets::Find(MARROWBY_FUZZ_TARGET);
    run(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
    return 0;
}
