#pragma once

// The "Create Plan" dialog: the properties of a survey plan that the task
// commit has the map side build. Create and Skip only hide the dialog, so
// its controls keep their contents until the caller deletes it.

#include "base/text/MapLinkMessage.h"

#include <QDate>
#include <QDialog>
#include <QString>

class TypedDateEdit;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
struct ProgramState;

class frmCreatePlan : public QDialog {
    Q_OBJECT
public:
    explicit frmCreatePlan(ProgramState &state, QWidget *parent = nullptr);

    // Shows the dialog modally over its parent and returns Result().
    int ShowModal();

    // 1 after Create, 5 after Skip, 0 while neither was pressed (the window
    // closed by its frame included).
    int Result() const { return m_result; }
    // The plan's fields after Create, as typed (the message trims them);
    // empty otherwise.
    CreatePlanInfo Plan() const { return m_plan; }
    // The plan name as typed, trimmed, without doubled apostrophes.
    QString PlanName() const;

    // The date a picker holds; a null date when it holds none.
    static QDate PickedDate(const TypedDateEdit *picker);

private:
    void txtPlanName_Change();
    void cmdCreate_Click();
    void cmdSkip_Click();
    void refuseSeparator(QLineEdit *box);
    void fitDescription();
    void showRefusal();
    static TypedDateEdit *makeDatePicker(const QString &name, const QString &caption, QWidget *parent);

    ProgramState &m_state;
    QLineEdit *m_txtPlanName;
    QPlainTextEdit *m_txtDescription;
    QLineEdit *m_txtSurveyorName;
    TypedDateEdit *m_dtSurveyDate;
    TypedDateEdit *m_dtLegalDate;
    QPushButton *m_cmdCreate;
    QPushButton *m_cmdSkip;
    int m_result = 0;
    CreatePlanInfo m_plan;
};
