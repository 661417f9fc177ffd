#pragma once

// The date input of the maintenance pages (the date cells' editor and the
// controls view's date fields): a line that may stay empty (Null), shows
// its date in the field's date format and reads what is typed in that
// format, the user's locale or the ISO form. A date-time value keeps its
// time of day when only the date is typed anew. Entered by a click or a
// tab it selects its date, and Escape takes back what was typed since, as
// in every date input of the program (EnteredLineEdit).

#include "platform/ui/EnteredLineEdit.h"

#include <QDateTime>
#include <QVariant>

class DateInput : public EnteredLineEdit {
    Q_OBJECT
public:
    explicit DateInput(QWidget *parent = nullptr);

    void SetFormat(const QString &dateFormat, const QString &minDate, const QString &maxDate);
    // Shows a valid date, inside the bounds or not (they bound what is
    // typed); anything else leaves it empty.
    void SetValue(const QVariant &value);
    // The date and time (a QDateTime), Null when empty; a text that is no
    // date stays a text.
    QVariant Value() const;
    bool IsModified() const { return isModified(); }

private:
    bool inBounds(const QDate &day) const;

    QString m_format;
    QDate m_min, m_max;
    QDateTime m_value;
};
