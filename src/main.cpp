// marrowby-admin: the parcel register administration program.
#include <QApplication>

#include "platform/BrowserEnvironment.h"
#include "platform/QtPrompter.h"
#include "base/ProgramState.h"
#include "app/frmCountyList.h"

int main(int argc, char **argv)
{
    BrowserEnvironment::Prepare();
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName("MarrowbyAdmin");
    QCoreApplication::setApplicationName("MarrowbyAdmin");

    ProgramState state;
    QtPrompter prompter;
    state.prompter = &prompter;

    // The start dialog opens a project into the main window, or ends the
    // program when there is nothing to open.
    if (!frmCountyList::Start(state))
        return 0;
    return app.exec();
}
