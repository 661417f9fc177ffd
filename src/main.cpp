// marrowby-admin: the parcel register administration program.
#include <QApplication>

#include "platform/ui/BrowserEnvironment.h"
#include "platform/ui/QtPrompter.h"
#include "platform/system/TerminateSignal.h"
#include "base/state/ProgramState.h"
#include "app/TerminateRequest.h"
#include "app/frmCountyList.h"

int main(int argc, char **argv)
{
    BrowserEnvironment::Prepare();
    // SIGTERM closes the windows as their user would; one that comes while
    // the project opens, a box stands or a command runs is kept until the
    // windows may close.
    TerminateSignal::Install();
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName("MarrowbyAdmin");
    QCoreApplication::setApplicationName("MarrowbyAdmin");

    ProgramState state;
    QtPrompter prompter;
    state.prompter = &prompter;

    TerminateRequest terminate;
    const TerminateSignal closeWindows([&terminate] { terminate.Request(); });
    // The start dialog opens a project into the main window, or ends the
    // program when there is nothing to open (also when a SIGTERM closed the
    // start-up's box).
    if (!frmCountyList::Start(state))
        return 0;
    terminate.EventLoopRuns();
    return app.exec();
}
