#pragma once

// Told whenever what lies in a connection's register place is found to be
// no register (a file put there, a folder, nothing): the views that show the
// register let go of its folders and rows, whichever read found it.

#include <QObject>
#include <QString>

class RegisterGone : public QObject {
    Q_OBJECT
public:
    // The one notifier, on the application's thread.
    static RegisterGone &Notifier();
    // From any thread: `gone` is heard on the application's thread once the
    // event that found it is handled (never amid the read that failed).
    static void Tell(const QString &connectionName);

signals:
    void gone(const QString &connectionName);

private:
    RegisterGone() = default;
};
