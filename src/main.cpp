// marrowby-admin: the parcel register administration program.
#include <QApplication>

#include "shell/ProgramState.h"

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName("MarrowbyAdmin");
    QCoreApplication::setApplicationName("MarrowbyAdmin");
    ProgramState state;
    return 0;
}
