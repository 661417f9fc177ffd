/*
 * Joins the plan dialog's fields into one separated text, and removes typed separators so that the
 * number of fields stays fixed.
 */
#include "taskedit/CreatePlanText.h"

#include <QLocale>
#include <QStringList>

QString CreatePlanText::Build(const QString &name, const QString &description, const QString &surveyorName,
                              const QDate &surveyDate, const QDate &legalDate)
{
    const QString joined = QStringList{name.trimmed(), description.trimmed(), surveyorName.trimmed(),
                                       DateText(surveyDate), DateText(legalDate)}
                               .join(FieldSeparator);
    // Doubling adds no separator, so it can run once over the joined text.
    return QString(joined).replace(QLatin1Char('\''), QLatin1String("''"));
}

QString CreatePlanText::DateText(const QDate &date)
{
    return date.isValid() ? QLocale::system().toString(date, QLocale::ShortFormat) : QString();
}

QString CreatePlanText::WithoutSeparators(const QString &text, int &position)
{
    QString kept;
    kept.reserve(text.size());
    int removedBefore = 0;
    for (int i = 0; i < text.size(); ++i) {
        if (text.at(i) == FieldSeparator) {
            if (i < position)
                ++removedBefore;
            continue;
        }
        kept += text.at(i);
    }
    // Only separators before the position shift it: "a|b|c" with position 4 becomes "abc" with
    // position 2.
    position -= removedBefore;
    return kept;
}
