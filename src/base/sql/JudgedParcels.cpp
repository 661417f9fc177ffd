/*
 * Reads parcel rows again under a hold and sorts the parcels by the caller's judge. StillAsJudged
 * fetches the held records in one call and matches each parcel to its record by id. A judge can
 * read fields through Text, and Message turns the parcels passed over into lines for the clerk.
 */
#include "base/sql/JudgedParcels.h"

#include "base/errors/ErrorText.h"
#include "base/sql/HeldRow.h"
#include "base/state/ProgramState.h"
#include "base/text/TaskVocabulary.h"
#include "platform/db/SqlDialect.h"

#include <QStringList>

const QString JudgedParcels::Gone = QStringLiteral("gone");

QList<JudgedParcels::Parcel> JudgedParcels::StillAsJudged(const ProgramState &state,
                                                          const QList<Parcel> &parcels, const Judge &judge,
                                                          QList<PassedOver> &passedOver)
{
    QList<qint64> ids;
    ids.reserve(parcels.size());
    for (const Parcel &parcel : parcels)
        ids << parcel.id;
    const QHash<qint64, HeldRecord> rows = HeldRow::ParcelRecords(state, ids);
    QList<Parcel> still;
    for (const Parcel &parcel : parcels) {
        // The lookup is by id, so the results follow the order of the parcels given, and a parcel
        // listed twice is judged twice.
        const auto row = rows.constFind(parcel.id);
        // A missing record is settled here, so the judge is called only with a row that was read.
        const QString reason = row == rows.constEnd() ? Gone : judge(*row);
        if (reason.isEmpty())
            still << parcel;
        else
            passedOver << PassedOver{parcel.pin, reason};
    }
    return still;
}

QString JudgedParcels::Text(const ProgramState &state, const HeldRecord &row, const QString &field)
{
    const QString text = state.sqlDialect->VariantToText(row.value(field));
    return text == NullText ? QString() : text;
}

QString JudgedParcels::Message(const QList<PassedOver> &passedOver)
{
    if (passedOver.isEmpty())
        return QString();
    QStringList lines{
        QStringLiteral("These parcels changed since they were read and were left as they are:")};
    for (const PassedOver &parcel : passedOver)
        lines << parcel.pin + " (" + parcel.reason + ")";
    return lines.join(QString::fromLatin1(ErrorText::LineBreak));
}
