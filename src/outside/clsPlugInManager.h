#pragma once

#include <QString>

class QWidget;

// The vendor plug-in manager of the open project, made by the main window's
// start and released at its shut-down.
class clsPlugInManager {
public:
    QWidget *ParentForm() const { return m_parentForm; }
    void setParentForm(QWidget *form) { m_parentForm = form; }
    // Name of the connection the manager reads through.
    QString AdoConnection() const { return m_adoConnection; }
    void setAdoConnection(const QString &connection) { m_adoConnection = connection; }

private:
    QWidget *m_parentForm = nullptr;
    QString m_adoConnection;
};
