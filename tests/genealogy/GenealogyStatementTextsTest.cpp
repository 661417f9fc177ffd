// The genealogy's statements, word for word as each kind of database gets
// them: the texts were recorded from the hand-joined statements, so a change
// in how a statement is written down cannot change what runs.

#include "QtPrinters.h"
#include "SampleStateFixture.h"

#include "base/sql/ProjectSql.h"
#include "genealogy/GenealogyQueries.h"
#include "platform/db/DatabaseError.h"
#include "platform/db/DatabaseType.h"

namespace {

// Runs a fixed series of genealogy reads against the sample once for each kind of database and
// compares the SQL they produce with the recorded lists below. The kind is only a value in the
// shared state: the reads build their text from it, while the connection stays the sample's
// SQLite. A recorder set on ProjectSql collects each statement with its bound values in the order
// they come, so the order of calls in statementsAs and the order of entries in the three lists
// must match one to one. A call added, dropped or moved there needs the same change in every list.
class GenealogyStatementTextsTest : public SampleStateFixture {
protected:
    // Clears the recorder even when statementsAs did not reach its own clearing, for example
    // because a read threw. The recorder holds a reference to a local list of that method, so a
    // statement run later, with the recorder still set, would write to a list that no longer
    // exists.
    void TearDown() override { ProjectSql::SetStatementRecorder(nullptr); }

    // Every statement the genealogy's reads run (or, for the folder's, give)
    // while the state says the database is of that kind, with its values.
    // The sample's SQLite runs them: the names of every kind's quoting work
    // there.
    QStringList statementsAs(long type)
    {
        // Set before any read, since the quoting and the form of the folder condition follow from
        // this value. Nothing reconnects: a read for Odbc writes [PARCELS] with brackets and still
        // goes to SQLite, which accepts brackets as well as double quotes around a name.
        state.databaseType = type;
        // A fresh list for each kind, so that index 0 is the first read's statement in every run.
        // It has to be declared ahead of the recorder, which captures it by reference and appends
        // to it from inside the calls below.
        QStringList seen;
        // From here on each statement passed to the recorder becomes one entry. A null value is
        // shown as <null>, which keeps it apart from an empty string; without that both would
        // leave nothing between the commas and a switch from one to the other would go unnoticed.
        ProjectSql::SetStatementRecorder([&seen](const QString &sql, const QVariantList &values) {
            QStringList shown;
            for (const QVariant &value : values)
                shown << (value.isNull() ? QStringLiteral("<null>") : value.toString());
            // Text and values are joined as they appear in the lists: role C for task 1 ends in "|
            // 1,C,B". A statement without bound values still gets the separator and so ends in " |
            // ". The values are shown as plain text, so the number 3 and the string "3" look the
            // same here; the comparison covers order and content, not the type of a value.
            seen << sql + " | " + shown.join(',');
        });
        // The ids are looked up by PIN, but the recorded lists hold the results: split is 3 and
        // pivot is 297. If the sample is rebuilt with other ids, the lists stop matching although
        // no statement has changed its form. These lookups leave no entry of their own; the first
        // recorded one belongs to the read that follows.
        const qint64 split = sample->ParcelId("0104001003000"), pivot = sample->ParcelId("0230003011000");
        // Entry 0, with the id bound as a value. COUNT on a column skips nulls, so a transaction
        // of this parcel that has no TaskID does not count towards its genealogy.
        GenealogyQueries::ParcelHasGenealogy(state, split);
        // Here the ids are written into the text as IN (3,297) instead of being bound, so the
        // entry ends in an empty value part. The order of the ids in the call is therefore part of
        // the expected text: passing pivot first would give IN (297,3) and fail.
        GenealogyQueries::TaskHasComplexGenealogy(state, {split, pivot});
        // The casts are needed because a braced list does not allow a narrowing conversion, and
        // long is narrower than qint64 on platforms such as Windows. As with the read before, the
        // ids end up in the text itself, this time in a bracketed condition after the check that
        // TaskID is not null.
        GenealogyQueries::ParcelsWithGenealogy(state, {long(split), long(pivot)});
        // This one returns its text without running it, so it is appended by hand and has no " | "
        // at its end, which is how to tell it from a run statement in the lists. For PostgreSQL
        // the method first runs a query about the PIN column's collation; the recorder appends
        // that during the call, so it lands before the returned text.
        seen << GenealogyQueries::FolderParcelsWithGenealogyStatement(state, "0104");
        // Runs the folder's statement where SQLite can parse it, which gives the same text again
        // with " | " behind it. The PostgreSQL form uses CROSS JOIN LATERAL, which SQLite does not
        // support, so for that kind only the text is compared. The lists still have equal lengths:
        // PostgreSQL has the collation query and the text, the others have the text and its run.
        if (type != DatabaseType::PostgreSQL)
            GenealogyQueries::FolderParcelsWithGenealogy(state, "0104");
        // Entry 5 for every kind, the first after the folder's two. The joins to TaskTypes and
        // Users are LEFT joins, so a task whose type or opening user has no matching row is still
        // returned, with nulls in those columns.
        GenealogyQueries::GetTasks(state, split);
        // The caller asks for role C, but two values are bound for the roles, C and B: the method
        // adds B itself. Together with the task the values read 1,C,B, in the order of the
        // question marks.
        GenealogyQueries::GetTransRelatives(state, 1, "C");
        // The same text as for C with other values, 7,P,B. B is added on this side too, so a
        // transaction with role B counts as a relative in both directions.
        GenealogyQueries::GetTransRelatives(state, 7, "P");
        // AllRoles takes another path through the method: the role condition disappears, leaving
        // the task 19 as the single value, and the sorting changes to role descending before PIN.
        // Only this call covers that form of the statement.
        GenealogyQueries::GetTransRelatives(state, 19, QString(GenealogyQueries::AllRoles));
        // Two relations times three parcels, at three statements a call, make 18 entries, 9 to 26.
        // Each call reads PIN and PARCELTYPE, counts the parcel's XP transactions, then reads the
        // relatives. Parcels 3 and 261 get the long form, whose subquery looks for the opposite
        // role: C binds C,B,XH,XP,3,P,B. Parcel 297 gets a shorter one without the Pivot test,
        // bound as C,B,297,XP,B. The qint64 cast gives the braced list one element type, without
        // which it would not compile if ParcelId returned another type.
        for (const char *relation : {"C", "P"})
            for (const qint64 parcel : {split, pivot, qint64(sample->ParcelId("0104001014000"))})
                GenealogyQueries::GetParcelRelatives(state, parcel, relation);
        // Entry 27, the first after the relatives. It reads the type straight from the task's own
        // row by its id, with no join to TaskTypes.
        GenealogyQueries::GetTaskTypeID(state, 19);
        // The recorded text asks for every distinct role of task 7 and names neither XH nor XP, so
        // the check for those two is made on the rows that come back. A change that moved the
        // check into the WHERE clause would show up here as a different text.
        GenealogyQueries::TaskContainsXHorXP(state, 7);
        // Gives the same text and values as the second statement of GetParcelRelatives for this
        // parcel: entries 13, 22 and 29 are all the XP count for 297. A change to how that count
        // is written has to be made in all those places in each list.
        GenealogyQueries::IsPivotParcel(state, pivot);
        // Bound as 1,3,L: the task and the parcel come from the caller, in that order, and the
        // role L is added by the method. Swapping the two ids would still run, since both are
        // numbers, but the recorded values would no longer match.
        GenealogyQueries::GetLinkTransID(state, 1, split);
        // Must come before the return, because the recorder refers to the local list. It also
        // keeps whatever runs between two kinds out of both results.
        ProjectSql::SetStatementRecorder(nullptr);
        // Puts back the kind that fits the real connection, so code that uses the shared state
        // after this call builds statements meant for SQLite again.
        state.databaseType = DatabaseType::SQLite;
        // The results of the reads themselves are dropped; only the texts matter here. The
        // sample's data still has a say in them, since the relatives of parcel 297 are read with
        // another statement than those of 3 and 261.
        return seen;
    }
};

// Recorded from the statements as they were joined by hand.
const QStringList sqliteStatements = {
    "SELECT COUNT(\"TaskID\") FROM \"Transactions\" WHERE \"MasterID\" = ? | 3",
    "SELECT DISTINCT \"Tasks\".\"Type\" FROM \"Transactions\" INNER JOIN \"Tasks\" ON"
    " \"Transactions\".\"TaskID\" = \"Tasks\".\"ID\" WHERE \"Transactions\".\"MasterID\" IN (3,297) | ",
    "SELECT DISTINCT \"MasterID\" FROM \"Transactions\" WHERE \"TaskID\" IS NOT NULL AND"
    " (\"MasterID\" IN (3,297)) | ",
    "SELECT P.\"ID\" FROM \"PARCELS\" P WHERE (P.\"PIN\" >= '0104' AND P.\"PIN\" < '0105') AND"
    " EXISTS (SELECT 1 FROM \"Transactions\" T WHERE T.\"MasterID\" = P.\"ID\" AND T.\"TaskID\" IS"
    " NOT NULL)",
    "SELECT P.\"ID\" FROM \"PARCELS\" P WHERE (P.\"PIN\" >= '0104' AND P.\"PIN\" < '0105') AND"
    " EXISTS (SELECT 1 FROM \"Transactions\" T WHERE T.\"MasterID\" = P.\"ID\" AND T.\"TaskID\" IS"
    " NOT NULL) | ",
    "SELECT DISTINCT \"Tasks\".\"ID\", \"Tasks\".\"TimeOpen\", \"Tasks\".\"Status\","
    " \"TaskTypes\".\"Alias\" as TaskType, \"TaskTypes\".\"ID\" as TaskTypeID,"
    " \"Users\".\"UserName\" FROM ((\"Transactions\" INNER JOIN \"Tasks\" ON"
    " \"Transactions\".\"TaskID\" = \"Tasks\".\"ID\") LEFT JOIN \"TaskTypes\" ON \"Tasks\".\"Type\""
    " = \"TaskTypes\".\"ID\") LEFT JOIN \"Users\" ON \"Tasks\".\"UserOpen\" = \"Users\".\"ID\""
    " WHERE \"Transactions\".\"MasterID\" = ? | 3",
    "SELECT"
    " \"PARCELS\".\"PIN\",\"PARCELS\".\"TOTACRES\",\"PARCELS\".\"ACTIVE\",\"PARCELS\".\"ACTDATE\",\"PA"
    "RCELS\".\"ID\" As \"MasterID\", \"Transactions\".\"Role\",\"Transactions\".\"ID\" As"
    " \"TransID\", \"Transactions\".\"TypeID\" As \"TransType\" FROM \"Transactions\" INNER JOIN"
    " \"PARCELS\" ON \"PARCELS\".\"ID\" = \"Transactions\".\"MasterID\" WHERE"
    " \"Transactions\".\"TaskID\" = ? AND \"Transactions\".\"Role\" IN (?,?) ORDER BY"
    " \"PARCELS\".\"PIN\" ASC | 1,C,B",
    "SELECT"
    " \"PARCELS\".\"PIN\",\"PARCELS\".\"TOTACRES\",\"PARCELS\".\"ACTIVE\",\"PARCELS\".\"ACTDATE\",\"PA"
    "RCELS\".\"ID\" As \"MasterID\", \"Transactions\".\"Role\",\"Transactions\".\"ID\" As"
    " \"TransID\", \"Transactions\".\"TypeID\" As \"TransType\" FROM \"Transactions\" INNER JOIN"
    " \"PARCELS\" ON \"PARCELS\".\"ID\" = \"Transactions\".\"MasterID\" WHERE"
    " \"Transactions\".\"TaskID\" = ? AND \"Transactions\".\"Role\" IN (?,?) ORDER BY"
    " \"PARCELS\".\"PIN\" ASC | 7,P,B",
    "SELECT"
    " \"PARCELS\".\"PIN\",\"PARCELS\".\"TOTACRES\",\"PARCELS\".\"ACTIVE\",\"PARCELS\".\"ACTDATE\",\"PA"
    "RCELS\".\"ID\" As \"MasterID\", \"Transactions\".\"Role\",\"Transactions\".\"ID\" As"
    " \"TransID\", \"Transactions\".\"TypeID\" As \"TransType\" FROM \"Transactions\" INNER JOIN"
    " \"PARCELS\" ON \"PARCELS\".\"ID\" = \"Transactions\".\"MasterID\" WHERE"
    " \"Transactions\".\"TaskID\" = ? ORDER BY \"Transactions\".\"Role\" DESC, \"PARCELS\".\"PIN\""
    " ASC | 19",
    "SELECT \"PIN\",\"PARCELTYPE\" FROM \"PARCELS\" WHERE \"ID\"=? | 3",
    "SELECT COUNT(*) FROM \"Transactions\" WHERE \"MasterID\"=? AND \"Role\"=? | 3,XP",
    "SELECT \"PARCELS\".\"ID\" As \"MasterID\","
    " \"PARCELS\".\"PIN\",\"PARCELS\".\"TOTACRES\",\"PARCELS\".\"ACTIVE\",\"PARCELS\".\"ACTDATE\",\"Tr"
    "ansactions\".\"Role\",\"Transactions\".\"ID\" As \"TransID\", \"Transactions\".\"TypeID\" As"
    " \"TransType\" FROM (\"Transactions\" INNER JOIN \"PARCELS\" ON \"Transactions\".\"MasterID\""
    " = \"PARCELS\".\"ID\") INNER JOIN (\"Tasks\" INNER JOIN \"TaskTypes\" ON \"Tasks\".\"Type\" ="
    " \"TaskTypes\".\"ID\") ON \"Transactions\".\"TaskID\" = \"Tasks\".\"ID\" WHERE"
    " (((\"Transactions\".\"Role\" IN (?,?)) AND \"TaskTypes\".\"Pivot\"=0) or"
    " \"Transactions\".\"Role\" IN (?,?)) AND (\"Transactions\".\"TaskID\" IN (SELECT"
    " \"Transactions\".\"TaskID\" FROM \"Transactions\" WHERE \"Transactions\".\"MasterID\"=? AND"
    " \"Transactions\".\"Role\" IN (?,?))) ORDER BY \"PARCELS\".\"PIN\" | C,B,XH,XP,3,P,B",
    "SELECT \"PIN\",\"PARCELTYPE\" FROM \"PARCELS\" WHERE \"ID\"=? | 297",
    "SELECT COUNT(*) FROM \"Transactions\" WHERE \"MasterID\"=? AND \"Role\"=? | 297,XP",
    "SELECT \"PARCELS\".\"ID\" As \"MasterID\","
    " \"PARCELS\".\"PIN\",\"PARCELS\".\"TOTACRES\",\"PARCELS\".\"ACTIVE\",\"PARCELS\".\"ACTDATE\",\"Tr"
    "ansactions\".\"Role\",\"Transactions\".\"ID\" As \"TransID\", \"Transactions\".\"TypeID\" As"
    " \"TransType\" FROM (\"Transactions\" INNER JOIN \"PARCELS\" ON \"Transactions\".\"MasterID\""
    " = \"PARCELS\".\"ID\") INNER JOIN (\"Tasks\" INNER JOIN \"TaskTypes\" ON \"Tasks\".\"Type\" ="
    " \"TaskTypes\".\"ID\") ON \"Transactions\".\"TaskID\" = \"Tasks\".\"ID\" WHERE"
    " (\"Transactions\".\"Role\" IN (?,?)) AND (\"Transactions\".\"TaskID\" IN (SELECT"
    " \"Transactions\".\"TaskID\" FROM \"Transactions\" WHERE \"Transactions\".\"MasterID\"=? AND"
    " \"Transactions\".\"Role\" IN (?,?))) ORDER BY \"PARCELS\".\"PIN\" | C,B,297,XP,B",
    "SELECT \"PIN\",\"PARCELTYPE\" FROM \"PARCELS\" WHERE \"ID\"=? | 261",
    "SELECT COUNT(*) FROM \"Transactions\" WHERE \"MasterID\"=? AND \"Role\"=? | 261,XP",
    "SELECT \"PARCELS\".\"ID\" As \"MasterID\","
    " \"PARCELS\".\"PIN\",\"PARCELS\".\"TOTACRES\",\"PARCELS\".\"ACTIVE\",\"PARCELS\".\"ACTDATE\",\"Tr"
    "ansactions\".\"Role\",\"Transactions\".\"ID\" As \"TransID\", \"Transactions\".\"TypeID\" As"
    " \"TransType\" FROM (\"Transactions\" INNER JOIN \"PARCELS\" ON \"Transactions\".\"MasterID\""
    " = \"PARCELS\".\"ID\") INNER JOIN (\"Tasks\" INNER JOIN \"TaskTypes\" ON \"Tasks\".\"Type\" ="
    " \"TaskTypes\".\"ID\") ON \"Transactions\".\"TaskID\" = \"Tasks\".\"ID\" WHERE"
    " (((\"Transactions\".\"Role\" IN (?,?)) AND \"TaskTypes\".\"Pivot\"=0) or"
    " \"Transactions\".\"Role\" IN (?,?)) AND (\"Transactions\".\"TaskID\" IN (SELECT"
    " \"Transactions\".\"TaskID\" FROM \"Transactions\" WHERE \"Transactions\".\"MasterID\"=? AND"
    " \"Transactions\".\"Role\" IN (?,?))) ORDER BY \"PARCELS\".\"PIN\" | C,B,XH,XP,261,P,B",
    "SELECT \"PIN\",\"PARCELTYPE\" FROM \"PARCELS\" WHERE \"ID\"=? | 3",
    "SELECT COUNT(*) FROM \"Transactions\" WHERE \"MasterID\"=? AND \"Role\"=? | 3,XP",
    "SELECT \"PARCELS\".\"ID\" As \"MasterID\","
    " \"PARCELS\".\"PIN\",\"PARCELS\".\"TOTACRES\",\"PARCELS\".\"ACTIVE\",\"PARCELS\".\"ACTDATE\",\"Tr"
    "ansactions\".\"Role\",\"Transactions\".\"ID\" As \"TransID\", \"Transactions\".\"TypeID\" As"
    " \"TransType\" FROM (\"Transactions\" INNER JOIN \"PARCELS\" ON \"Transactions\".\"MasterID\""
    " = \"PARCELS\".\"ID\") INNER JOIN (\"Tasks\" INNER JOIN \"TaskTypes\" ON \"Tasks\".\"Type\" ="
    " \"TaskTypes\".\"ID\") ON \"Transactions\".\"TaskID\" = \"Tasks\".\"ID\" WHERE"
    " (((\"Transactions\".\"Role\" IN (?,?)) AND \"TaskTypes\".\"Pivot\"=0) or"
    " \"Transactions\".\"Role\" IN (?,?)) AND (\"Transactions\".\"TaskID\" IN (SELECT"
    " \"Transactions\".\"TaskID\" FROM \"Transactions\" WHERE \"Transactions\".\"MasterID\"=? AND"
    " \"Transactions\".\"Role\" IN (?,?))) ORDER BY \"PARCELS\".\"PIN\" | P,B,XH,XP,3,C,B",
    "SELECT \"PIN\",\"PARCELTYPE\" FROM \"PARCELS\" WHERE \"ID\"=? | 297",
    "SELECT COUNT(*) FROM \"Transactions\" WHERE \"MasterID\"=? AND \"Role\"=? | 297,XP",
    "SELECT \"PARCELS\".\"ID\" As \"MasterID\","
    " \"PARCELS\".\"PIN\",\"PARCELS\".\"TOTACRES\",\"PARCELS\".\"ACTIVE\",\"PARCELS\".\"ACTDATE\",\"Tr"
    "ansactions\".\"Role\",\"Transactions\".\"ID\" As \"TransID\", \"Transactions\".\"TypeID\" As"
    " \"TransType\" FROM (\"Transactions\" INNER JOIN \"PARCELS\" ON \"Transactions\".\"MasterID\""
    " = \"PARCELS\".\"ID\") INNER JOIN (\"Tasks\" INNER JOIN \"TaskTypes\" ON \"Tasks\".\"Type\" ="
    " \"TaskTypes\".\"ID\") ON \"Transactions\".\"TaskID\" = \"Tasks\".\"ID\" WHERE"
    " (\"Transactions\".\"Role\" IN (?,?)) AND (\"Transactions\".\"TaskID\" IN (SELECT"
    " \"Transactions\".\"TaskID\" FROM \"Transactions\" WHERE \"Transactions\".\"MasterID\"=? AND"
    " \"Transactions\".\"Role\" IN (?,?))) ORDER BY \"PARCELS\".\"PIN\" | P,B,297,XP,B",
    "SELECT \"PIN\",\"PARCELTYPE\" FROM \"PARCELS\" WHERE \"ID\"=? | 261",
    "SELECT COUNT(*) FROM \"Transactions\" WHERE \"MasterID\"=? AND \"Role\"=? | 261,XP",
    "SELECT \"PARCELS\".\"ID\" As \"MasterID\","
    " \"PARCELS\".\"PIN\",\"PARCELS\".\"TOTACRES\",\"PARCELS\".\"ACTIVE\",\"PARCELS\".\"ACTDATE\",\"Tr"
    "ansactions\".\"Role\",\"Transactions\".\"ID\" As \"TransID\", \"Transactions\".\"TypeID\" As"
    " \"TransType\" FROM (\"Transactions\" INNER JOIN \"PARCELS\" ON \"Transactions\".\"MasterID\""
    " = \"PARCELS\".\"ID\") INNER JOIN (\"Tasks\" INNER JOIN \"TaskTypes\" ON \"Tasks\".\"Type\" ="
    " \"TaskTypes\".\"ID\") ON \"Transactions\".\"TaskID\" = \"Tasks\".\"ID\" WHERE"
    " (((\"Transactions\".\"Role\" IN (?,?)) AND \"TaskTypes\".\"Pivot\"=0) or"
    " \"Transactions\".\"Role\" IN (?,?)) AND (\"Transactions\".\"TaskID\" IN (SELECT"
    " \"Transactions\".\"TaskID\" FROM \"Transactions\" WHERE \"Transactions\".\"MasterID\"=? AND"
    " \"Transactions\".\"Role\" IN (?,?))) ORDER BY \"PARCELS\".\"PIN\" | P,B,XH,XP,261,C,B",
    "SELECT \"Type\" FROM \"Tasks\" WHERE \"ID\"=? | 19",
    "SELECT DISTINCT \"Role\" FROM \"Transactions\" WHERE \"TaskID\"=? | 7",
    "SELECT COUNT(*) FROM \"Transactions\" WHERE \"MasterID\"=? AND \"Role\"=? | 297,XP",
    "SELECT \"ID\" FROM \"Transactions\" WHERE \"TaskID\" = ? AND \"MasterID\" = ? AND \"Role\" = ?"
    " | 1,3,L",
};
// Differs from the SQLite list only in entries 3 and 4. Entry 3 is the collation query: its first
// value keeps the double quotes because to_regclass would fold a bare PARCELS to lower case, while
// the column name is compared as plain text. Reading datlocprovider through to_jsonb gives null,
// then 'c', on a server without that column instead of an error. SQLite has no pg_ catalog tables,
// so entry 4 is the text given when that query finds no answer: LIKE '0104%' with LIMIT 1, which
// yields each parcel once, as EXISTS does.
const QStringList postgresStatements = {
    "SELECT COUNT(\"TaskID\") FROM \"Transactions\" WHERE \"MasterID\" = ? | 3",
    "SELECT DISTINCT \"Tasks\".\"Type\" FROM \"Transactions\" INNER JOIN \"Tasks\" ON"
    " \"Transactions\".\"TaskID\" = \"Tasks\".\"ID\" WHERE \"Transactions\".\"MasterID\" IN (3,297) | ",
    "SELECT DISTINCT \"MasterID\" FROM \"Transactions\" WHERE \"TaskID\" IS NOT NULL AND"
    " (\"MasterID\" IN (3,297)) | ",
    "SELECT COALESCE(c.collprovider, 'd'), COALESCE(c.collcollate, ''), COALESCE(to_jsonb(d) ->>"
    " 'datlocprovider', 'c'), d.datcollate FROM pg_attribute a JOIN pg_database d ON d.datname ="
    " current_database() LEFT JOIN pg_collation c ON c.oid = a.attcollation WHERE a.attrelid ="
    " to_regclass(CAST(? AS TEXT)) AND a.attname = ? AND NOT a.attisdropped | \"PARCELS\",PIN",
    "SELECT P.\"ID\" FROM \"PARCELS\" P CROSS JOIN LATERAL (SELECT 1 FROM \"Transactions\" T WHERE"
    " T.\"MasterID\" = P.\"ID\" AND T.\"TaskID\" IS NOT NULL LIMIT 1) H WHERE P.\"PIN\" LIKE"
    " '0104%' ESCAPE '\\'",
    "SELECT DISTINCT \"Tasks\".\"ID\", \"Tasks\".\"TimeOpen\", \"Tasks\".\"Status\","
    " \"TaskTypes\".\"Alias\" as TaskType, \"TaskTypes\".\"ID\" as TaskTypeID,"
    " \"Users\".\"UserName\" FROM ((\"Transactions\" INNER JOIN \"Tasks\" ON"
    " \"Transactions\".\"TaskID\" = \"Tasks\".\"ID\") LEFT JOIN \"TaskTypes\" ON \"Tasks\".\"Type\""
    " = \"TaskTypes\".\"ID\") LEFT JOIN \"Users\" ON \"Tasks\".\"UserOpen\" = \"Users\".\"ID\""
    " WHERE \"Transactions\".\"MasterID\" = ? | 3",
    "SELECT"
    " \"PARCELS\".\"PIN\",\"PARCELS\".\"TOTACRES\",\"PARCELS\".\"ACTIVE\",\"PARCELS\".\"ACTDATE\",\"PA"
    "RCELS\".\"ID\" As \"MasterID\", \"Transactions\".\"Role\",\"Transactions\".\"ID\" As"
    " \"TransID\", \"Transactions\".\"TypeID\" As \"TransType\" FROM \"Transactions\" INNER JOIN"
    " \"PARCELS\" ON \"PARCELS\".\"ID\" = \"Transactions\".\"MasterID\" WHERE"
    " \"Transactions\".\"TaskID\" = ? AND \"Transactions\".\"Role\" IN (?,?) ORDER BY"
    " \"PARCELS\".\"PIN\" ASC | 1,C,B",
    "SELECT"
    " \"PARCELS\".\"PIN\",\"PARCELS\".\"TOTACRES\",\"PARCELS\".\"ACTIVE\",\"PARCELS\".\"ACTDATE\",\"PA"
    "RCELS\".\"ID\" As \"MasterID\", \"Transactions\".\"Role\",\"Transactions\".\"ID\" As"
    " \"TransID\", \"Transactions\".\"TypeID\" As \"TransType\" FROM \"Transactions\" INNER JOIN"
    " \"PARCELS\" ON \"PARCELS\".\"ID\" = \"Transactions\".\"MasterID\" WHERE"
    " \"Transactions\".\"TaskID\" = ? AND \"Transactions\".\"Role\" IN (?,?) ORDER BY"
    " \"PARCELS\".\"PIN\" ASC | 7,P,B",
    "SELECT"
    " \"PARCELS\".\"PIN\",\"PARCELS\".\"TOTACRES\",\"PARCELS\".\"ACTIVE\",\"PARCELS\".\"ACTDATE\",\"PA"
    "RCELS\".\"ID\" As \"MasterID\", \"Transactions\".\"Role\",\"Transactions\".\"ID\" As"
    " \"TransID\", \"Transactions\".\"TypeID\" As \"TransType\" FROM \"Transactions\" INNER JOIN"
    " \"PARCELS\" ON \"PARCELS\".\"ID\" = \"Transactions\".\"MasterID\" WHERE"
    " \"Transactions\".\"TaskID\" = ? ORDER BY \"Transactions\".\"Role\" DESC, \"PARCELS\".\"PIN\""
    " ASC | 19",
    "SELECT \"PIN\",\"PARCELTYPE\" FROM \"PARCELS\" WHERE \"ID\"=? | 3",
    "SELECT COUNT(*) FROM \"Transactions\" WHERE \"MasterID\"=? AND \"Role\"=? | 3,XP",
    "SELECT \"PARCELS\".\"ID\" As \"MasterID\","
    " \"PARCELS\".\"PIN\",\"PARCELS\".\"TOTACRES\",\"PARCELS\".\"ACTIVE\",\"PARCELS\".\"ACTDATE\",\"Tr"
    "ansactions\".\"Role\",\"Transactions\".\"ID\" As \"TransID\", \"Transactions\".\"TypeID\" As"
    " \"TransType\" FROM (\"Transactions\" INNER JOIN \"PARCELS\" ON \"Transactions\".\"MasterID\""
    " = \"PARCELS\".\"ID\") INNER JOIN (\"Tasks\" INNER JOIN \"TaskTypes\" ON \"Tasks\".\"Type\" ="
    " \"TaskTypes\".\"ID\") ON \"Transactions\".\"TaskID\" = \"Tasks\".\"ID\" WHERE"
    " (((\"Transactions\".\"Role\" IN (?,?)) AND \"TaskTypes\".\"Pivot\"=0) or"
    " \"Transactions\".\"Role\" IN (?,?)) AND (\"Transactions\".\"TaskID\" IN (SELECT"
    " \"Transactions\".\"TaskID\" FROM \"Transactions\" WHERE \"Transactions\".\"MasterID\"=? AND"
    " \"Transactions\".\"Role\" IN (?,?))) ORDER BY \"PARCELS\".\"PIN\" | C,B,XH,XP,3,P,B",
    "SELECT \"PIN\",\"PARCELTYPE\" FROM \"PARCELS\" WHERE \"ID\"=? | 297",
    "SELECT COUNT(*) FROM \"Transactions\" WHERE \"MasterID\"=? AND \"Role\"=? | 297,XP",
    "SELECT \"PARCELS\".\"ID\" As \"MasterID\","
    " \"PARCELS\".\"PIN\",\"PARCELS\".\"TOTACRES\",\"PARCELS\".\"ACTIVE\",\"PARCELS\".\"ACTDATE\",\"Tr"
    "ansactions\".\"Role\",\"Transactions\".\"ID\" As \"TransID\", \"Transactions\".\"TypeID\" As"
    " \"TransType\" FROM (\"Transactions\" INNER JOIN \"PARCELS\" ON \"Transactions\".\"MasterID\""
    " = \"PARCELS\".\"ID\") INNER JOIN (\"Tasks\" INNER JOIN \"TaskTypes\" ON \"Tasks\".\"Type\" ="
    " \"TaskTypes\".\"ID\") ON \"Transactions\".\"TaskID\" = \"Tasks\".\"ID\" WHERE"
    " (\"Transactions\".\"Role\" IN (?,?)) AND (\"Transactions\".\"TaskID\" IN (SELECT"
    " \"Transactions\".\"TaskID\" FROM \"Transactions\" WHERE \"Transactions\".\"MasterID\"=? AND"
    " \"Transactions\".\"Role\" IN (?,?))) ORDER BY \"PARCELS\".\"PIN\" | C,B,297,XP,B",
    "SELECT \"PIN\",\"PARCELTYPE\" FROM \"PARCELS\" WHERE \"ID\"=? | 261",
    "SELECT COUNT(*) FROM \"Transactions\" WHERE \"MasterID\"=? AND \"Role\"=? | 261,XP",
    "SELECT \"PARCELS\".\"ID\" As \"MasterID\","
    " \"PARCELS\".\"PIN\",\"PARCELS\".\"TOTACRES\",\"PARCELS\".\"ACTIVE\",\"PARCELS\".\"ACTDATE\",\"Tr"
    "ansactions\".\"Role\",\"Transactions\".\"ID\" As \"TransID\", \"Transactions\".\"TypeID\" As"
    " \"TransType\" FROM (\"Transactions\" INNER JOIN \"PARCELS\" ON \"Transactions\".\"MasterID\""
    " = \"PARCELS\".\"ID\") INNER JOIN (\"Tasks\" INNER JOIN \"TaskTypes\" ON \"Tasks\".\"Type\" ="
    " \"TaskTypes\".\"ID\") ON \"Transactions\".\"TaskID\" = \"Tasks\".\"ID\" WHERE"
    " (((\"Transactions\".\"Role\" IN (?,?)) AND \"TaskTypes\".\"Pivot\"=0) or"
    " \"Transactions\".\"Role\" IN (?,?)) AND (\"Transactions\".\"TaskID\" IN (SELECT"
    " \"Transactions\".\"TaskID\" FROM \"Transactions\" WHERE \"Transactions\".\"MasterID\"=? AND"
    " \"Transactions\".\"Role\" IN (?,?))) ORDER BY \"PARCELS\".\"PIN\" | C,B,XH,XP,261,P,B",
    "SELECT \"PIN\",\"PARCELTYPE\" FROM \"PARCELS\" WHERE \"ID\"=? | 3",
    "SELECT COUNT(*) FROM \"Transactions\" WHERE \"MasterID\"=? AND \"Role\"=? | 3,XP",
    "SELECT \"PARCELS\".\"ID\" As \"MasterID\","
    " \"PARCELS\".\"PIN\",\"PARCELS\".\"TOTACRES\",\"PARCELS\".\"ACTIVE\",\"PARCELS\".\"ACTDATE\",\"Tr"
    "ansactions\".\"Role\",\"Transactions\".\"ID\" As \"TransID\", \"Transactions\".\"TypeID\" As"
    " \"TransType\" FROM (\"Transactions\" INNER JOIN \"PARCELS\" ON \"Transactions\".\"MasterID\""
    " = \"PARCELS\".\"ID\") INNER JOIN (\"Tasks\" INNER JOIN \"TaskTypes\" ON \"Tasks\".\"Type\" ="
    " \"TaskTypes\".\"ID\") ON \"Transactions\".\"TaskID\" = \"Tasks\".\"ID\" WHERE"
    " (((\"Transactions\".\"Role\" IN (?,?)) AND \"TaskTypes\".\"Pivot\"=0) or"
    " \"Transactions\".\"Role\" IN (?,?)) AND (\"Transactions\".\"TaskID\" IN (SELECT"
    " \"Transactions\".\"TaskID\" FROM \"Transactions\" WHERE \"Transactions\".\"MasterID\"=? AND"
    " \"Transactions\".\"Role\" IN (?,?))) ORDER BY \"PARCELS\".\"PIN\" | P,B,XH,XP,3,C,B",
    "SELECT \"PIN\",\"PARCELTYPE\" FROM \"PARCELS\" WHERE \"ID\"=? | 297",
    "SELECT COUNT(*) FROM \"Transactions\" WHERE \"MasterID\"=? AND \"Role\"=? | 297,XP",
    "SELECT \"PARCELS\".\"ID\" As \"MasterID\","
    " \"PARCELS\".\"PIN\",\"PARCELS\".\"TOTACRES\",\"PARCELS\".\"ACTIVE\",\"PARCELS\".\"ACTDATE\",\"Tr"
    "ansactions\".\"Role\",\"Transactions\".\"ID\" As \"TransID\", \"Transactions\".\"TypeID\" As"
    " \"TransType\" FROM (\"Transactions\" INNER JOIN \"PARCELS\" ON \"Transactions\".\"MasterID\""
    " = \"PARCELS\".\"ID\") INNER JOIN (\"Tasks\" INNER JOIN \"TaskTypes\" ON \"Tasks\".\"Type\" ="
    " \"TaskTypes\".\"ID\") ON \"Transactions\".\"TaskID\" = \"Tasks\".\"ID\" WHERE"
    " (\"Transactions\".\"Role\" IN (?,?)) AND (\"Transactions\".\"TaskID\" IN (SELECT"
    " \"Transactions\".\"TaskID\" FROM \"Transactions\" WHERE \"Transactions\".\"MasterID\"=? AND"
    " \"Transactions\".\"Role\" IN (?,?))) ORDER BY \"PARCELS\".\"PIN\" | P,B,297,XP,B",
    "SELECT \"PIN\",\"PARCELTYPE\" FROM \"PARCELS\" WHERE \"ID\"=? | 261",
    "SELECT COUNT(*) FROM \"Transactions\" WHERE \"MasterID\"=? AND \"Role\"=? | 261,XP",
    "SELECT \"PARCELS\".\"ID\" As \"MasterID\","
    " \"PARCELS\".\"PIN\",\"PARCELS\".\"TOTACRES\",\"PARCELS\".\"ACTIVE\",\"PARCELS\".\"ACTDATE\",\"Tr"
    "ansactions\".\"Role\",\"Transactions\".\"ID\" As \"TransID\", \"Transactions\".\"TypeID\" As"
    " \"TransType\" FROM (\"Transactions\" INNER JOIN \"PARCELS\" ON \"Transactions\".\"MasterID\""
    " = \"PARCELS\".\"ID\") INNER JOIN (\"Tasks\" INNER JOIN \"TaskTypes\" ON \"Tasks\".\"Type\" ="
    " \"TaskTypes\".\"ID\") ON \"Transactions\".\"TaskID\" = \"Tasks\".\"ID\" WHERE"
    " (((\"Transactions\".\"Role\" IN (?,?)) AND \"TaskTypes\".\"Pivot\"=0) or"
    " \"Transactions\".\"Role\" IN (?,?)) AND (\"Transactions\".\"TaskID\" IN (SELECT"
    " \"Transactions\".\"TaskID\" FROM \"Transactions\" WHERE \"Transactions\".\"MasterID\"=? AND"
    " \"Transactions\".\"Role\" IN (?,?))) ORDER BY \"PARCELS\".\"PIN\" | P,B,XH,XP,261,C,B",
    "SELECT \"Type\" FROM \"Tasks\" WHERE \"ID\"=? | 19",
    "SELECT DISTINCT \"Role\" FROM \"Transactions\" WHERE \"TaskID\"=? | 7",
    "SELECT COUNT(*) FROM \"Transactions\" WHERE \"MasterID\"=? AND \"Role\"=? | 297,XP",
    "SELECT \"ID\" FROM \"Transactions\" WHERE \"TaskID\" = ? AND \"MasterID\" = ? AND \"Role\" = ?"
    " | 1,3,L",
};
// The same reads with names in brackets. Beyond the quoting, only the folder's condition differs
// from SQLite: LIKE '0104%' where SQLite has a range from '0104' up to but not including '0105',
// which takes in 0104001003000 and leaves out 0230003011000. The doubled backslash is C++
// escaping; the statement holds one. In all three lists only a comma outside the quotes ends an
// entry: neighbouring literals join, even where a name is cut as in "[Tr" "ansactions]", so a lost
// comma would merge two statements into one.
const QStringList odbcStatements = {
    "SELECT COUNT([TaskID]) FROM [Transactions] WHERE [MasterID] = ? | 3",
    "SELECT DISTINCT [Tasks].[Type] FROM [Transactions] INNER JOIN [Tasks] ON"
    " [Transactions].[TaskID] = [Tasks].[ID] WHERE [Transactions].[MasterID] IN (3,297) | ",
    "SELECT DISTINCT [MasterID] FROM [Transactions] WHERE [TaskID] IS NOT NULL AND ([MasterID] IN"
    " (3,297)) | ",
    "SELECT P.[ID] FROM [PARCELS] P WHERE (P.[PIN] LIKE '0104%' ESCAPE '\\') AND EXISTS (SELECT 1"
    " FROM [Transactions] T WHERE T.[MasterID] = P.[ID] AND T.[TaskID] IS NOT NULL)",
    "SELECT P.[ID] FROM [PARCELS] P WHERE (P.[PIN] LIKE '0104%' ESCAPE '\\') AND EXISTS (SELECT 1"
    " FROM [Transactions] T WHERE T.[MasterID] = P.[ID] AND T.[TaskID] IS NOT NULL) | ",
    "SELECT DISTINCT [Tasks].[ID], [Tasks].[TimeOpen], [Tasks].[Status], [TaskTypes].[Alias] as"
    " TaskType, [TaskTypes].[ID] as TaskTypeID, [Users].[UserName] FROM (([Transactions] INNER JOIN"
    " [Tasks] ON [Transactions].[TaskID] = [Tasks].[ID]) LEFT JOIN [TaskTypes] ON [Tasks].[Type] ="
    " [TaskTypes].[ID]) LEFT JOIN [Users] ON [Tasks].[UserOpen] = [Users].[ID] WHERE"
    " [Transactions].[MasterID] = ? | 3",
    "SELECT"
    " [PARCELS].[PIN],[PARCELS].[TOTACRES],[PARCELS].[ACTIVE],[PARCELS].[ACTDATE],[PARCELS].[ID] As"
    " [MasterID], [Transactions].[Role],[Transactions].[ID] As [TransID], [Transactions].[TypeID]"
    " As [TransType] FROM [Transactions] INNER JOIN [PARCELS] ON [PARCELS].[ID] ="
    " [Transactions].[MasterID] WHERE [Transactions].[TaskID] = ? AND [Transactions].[Role] IN"
    " (?,?) ORDER BY [PARCELS].[PIN] ASC | 1,C,B",
    "SELECT"
    " [PARCELS].[PIN],[PARCELS].[TOTACRES],[PARCELS].[ACTIVE],[PARCELS].[ACTDATE],[PARCELS].[ID] As"
    " [MasterID], [Transactions].[Role],[Transactions].[ID] As [TransID], [Transactions].[TypeID]"
    " As [TransType] FROM [Transactions] INNER JOIN [PARCELS] ON [PARCELS].[ID] ="
    " [Transactions].[MasterID] WHERE [Transactions].[TaskID] = ? AND [Transactions].[Role] IN"
    " (?,?) ORDER BY [PARCELS].[PIN] ASC | 7,P,B",
    "SELECT"
    " [PARCELS].[PIN],[PARCELS].[TOTACRES],[PARCELS].[ACTIVE],[PARCELS].[ACTDATE],[PARCELS].[ID] As"
    " [MasterID], [Transactions].[Role],[Transactions].[ID] As [TransID], [Transactions].[TypeID]"
    " As [TransType] FROM [Transactions] INNER JOIN [PARCELS] ON [PARCELS].[ID] ="
    " [Transactions].[MasterID] WHERE [Transactions].[TaskID] = ? ORDER BY [Transactions].[Role]"
    " DESC, [PARCELS].[PIN] ASC | 19",
    "SELECT [PIN],[PARCELTYPE] FROM [PARCELS] WHERE [ID]=? | 3",
    "SELECT COUNT(*) FROM [Transactions] WHERE [MasterID]=? AND [Role]=? | 3,XP",
    "SELECT [PARCELS].[ID] As [MasterID],"
    " [PARCELS].[PIN],[PARCELS].[TOTACRES],[PARCELS].[ACTIVE],[PARCELS].[ACTDATE],[Tr"
    "ansactions].[Role],[Transactions].[ID] As [TransID], [Transactions].[TypeID] As [TransType]"
    " FROM ([Transactions] INNER JOIN [PARCELS] ON [Transactions].[MasterID] = [PARCELS].[ID])"
    " INNER JOIN ([Tasks] INNER JOIN [TaskTypes] ON [Tasks].[Type] = [TaskTypes].[ID]) ON"
    " [Transactions].[TaskID] = [Tasks].[ID] WHERE ((([Transactions].[Role] IN (?,?)) AND"
    " [TaskTypes].[Pivot]=0) or [Transactions].[Role] IN (?,?)) AND ([Transactions].[TaskID] IN"
    " (SELECT [Transactions].[TaskID] FROM [Transactions] WHERE [Transactions].[MasterID]=? AND"
    " [Transactions].[Role] IN (?,?))) ORDER BY [PARCELS].[PIN] | C,B,XH,XP,3,P,B",
    "SELECT [PIN],[PARCELTYPE] FROM [PARCELS] WHERE [ID]=? | 297",
    "SELECT COUNT(*) FROM [Transactions] WHERE [MasterID]=? AND [Role]=? | 297,XP",
    "SELECT [PARCELS].[ID] As [MasterID],"
    " [PARCELS].[PIN],[PARCELS].[TOTACRES],[PARCELS].[ACTIVE],[PARCELS].[ACTDATE],[Tr"
    "ansactions].[Role],[Transactions].[ID] As [TransID], [Transactions].[TypeID] As [TransType]"
    " FROM ([Transactions] INNER JOIN [PARCELS] ON [Transactions].[MasterID] = [PARCELS].[ID])"
    " INNER JOIN ([Tasks] INNER JOIN [TaskTypes] ON [Tasks].[Type] = [TaskTypes].[ID]) ON"
    " [Transactions].[TaskID] = [Tasks].[ID] WHERE ([Transactions].[Role] IN (?,?)) AND"
    " ([Transactions].[TaskID] IN (SELECT [Transactions].[TaskID] FROM [Transactions] WHERE"
    " [Transactions].[MasterID]=? AND [Transactions].[Role] IN (?,?))) ORDER BY [PARCELS].[PIN] |"
    " C,B,297,XP,B",
    "SELECT [PIN],[PARCELTYPE] FROM [PARCELS] WHERE [ID]=? | 261",
    "SELECT COUNT(*) FROM [Transactions] WHERE [MasterID]=? AND [Role]=? | 261,XP",
    "SELECT [PARCELS].[ID] As [MasterID],"
    " [PARCELS].[PIN],[PARCELS].[TOTACRES],[PARCELS].[ACTIVE],[PARCELS].[ACTDATE],[Tr"
    "ansactions].[Role],[Transactions].[ID] As [TransID], [Transactions].[TypeID] As [TransType]"
    " FROM ([Transactions] INNER JOIN [PARCELS] ON [Transactions].[MasterID] = [PARCELS].[ID])"
    " INNER JOIN ([Tasks] INNER JOIN [TaskTypes] ON [Tasks].[Type] = [TaskTypes].[ID]) ON"
    " [Transactions].[TaskID] = [Tasks].[ID] WHERE ((([Transactions].[Role] IN (?,?)) AND"
    " [TaskTypes].[Pivot]=0) or [Transactions].[Role] IN (?,?)) AND ([Transactions].[TaskID] IN"
    " (SELECT [Transactions].[TaskID] FROM [Transactions] WHERE [Transactions].[MasterID]=? AND"
    " [Transactions].[Role] IN (?,?))) ORDER BY [PARCELS].[PIN] | C,B,XH,XP,261,P,B",
    "SELECT [PIN],[PARCELTYPE] FROM [PARCELS] WHERE [ID]=? | 3",
    "SELECT COUNT(*) FROM [Transactions] WHERE [MasterID]=? AND [Role]=? | 3,XP",
    "SELECT [PARCELS].[ID] As [MasterID],"
    " [PARCELS].[PIN],[PARCELS].[TOTACRES],[PARCELS].[ACTIVE],[PARCELS].[ACTDATE],[Tr"
    "ansactions].[Role],[Transactions].[ID] As [TransID], [Transactions].[TypeID] As [TransType]"
    " FROM ([Transactions] INNER JOIN [PARCELS] ON [Transactions].[MasterID] = [PARCELS].[ID])"
    " INNER JOIN ([Tasks] INNER JOIN [TaskTypes] ON [Tasks].[Type] = [TaskTypes].[ID]) ON"
    " [Transactions].[TaskID] = [Tasks].[ID] WHERE ((([Transactions].[Role] IN (?,?)) AND"
    " [TaskTypes].[Pivot]=0) or [Transactions].[Role] IN (?,?)) AND ([Transactions].[TaskID] IN"
    " (SELECT [Transactions].[TaskID] FROM [Transactions] WHERE [Transactions].[MasterID]=? AND"
    " [Transactions].[Role] IN (?,?))) ORDER BY [PARCELS].[PIN] | P,B,XH,XP,3,C,B",
    "SELECT [PIN],[PARCELTYPE] FROM [PARCELS] WHERE [ID]=? | 297",
    "SELECT COUNT(*) FROM [Transactions] WHERE [MasterID]=? AND [Role]=? | 297,XP",
    "SELECT [PARCELS].[ID] As [MasterID],"
    " [PARCELS].[PIN],[PARCELS].[TOTACRES],[PARCELS].[ACTIVE],[PARCELS].[ACTDATE],[Tr"
    "ansactions].[Role],[Transactions].[ID] As [TransID], [Transactions].[TypeID] As [TransType]"
    " FROM ([Transactions] INNER JOIN [PARCELS] ON [Transactions].[MasterID] = [PARCELS].[ID])"
    " INNER JOIN ([Tasks] INNER JOIN [TaskTypes] ON [Tasks].[Type] = [TaskTypes].[ID]) ON"
    " [Transactions].[TaskID] = [Tasks].[ID] WHERE ([Transactions].[Role] IN (?,?)) AND"
    " ([Transactions].[TaskID] IN (SELECT [Transactions].[TaskID] FROM [Transactions] WHERE"
    " [Transactions].[MasterID]=? AND [Transactions].[Role] IN (?,?))) ORDER BY [PARCELS].[PIN] |"
    " P,B,297,XP,B",
    "SELECT [PIN],[PARCELTYPE] FROM [PARCELS] WHERE [ID]=? | 261",
    "SELECT COUNT(*) FROM [Transactions] WHERE [MasterID]=? AND [Role]=? | 261,XP",
    "SELECT [PARCELS].[ID] As [MasterID],"
    " [PARCELS].[PIN],[PARCELS].[TOTACRES],[PARCELS].[ACTIVE],[PARCELS].[ACTDATE],[Tr"
    "ansactions].[Role],[Transactions].[ID] As [TransID], [Transactions].[TypeID] As [TransType]"
    " FROM ([Transactions] INNER JOIN [PARCELS] ON [Transactions].[MasterID] = [PARCELS].[ID])"
    " INNER JOIN ([Tasks] INNER JOIN [TaskTypes] ON [Tasks].[Type] = [TaskTypes].[ID]) ON"
    " [Transactions].[TaskID] = [Tasks].[ID] WHERE ((([Transactions].[Role] IN (?,?)) AND"
    " [TaskTypes].[Pivot]=0) or [Transactions].[Role] IN (?,?)) AND ([Transactions].[TaskID] IN"
    " (SELECT [Transactions].[TaskID] FROM [Transactions] WHERE [Transactions].[MasterID]=? AND"
    " [Transactions].[Role] IN (?,?))) ORDER BY [PARCELS].[PIN] | P,B,XH,XP,261,C,B",
    "SELECT [Type] FROM [Tasks] WHERE [ID]=? | 19",
    "SELECT DISTINCT [Role] FROM [Transactions] WHERE [TaskID]=? | 7",
    "SELECT COUNT(*) FROM [Transactions] WHERE [MasterID]=? AND [Role]=? | 297,XP",
    "SELECT [ID] FROM [Transactions] WHERE [TaskID] = ? AND [MasterID] = ? AND [Role] = ? | 1,3,L",
};

} // namespace

// All kinds run in one test on one fixture and one sample. That works because every statement
// recorded is a SELECT: a run leaves the data as it was, and the next kind finds the same parcels
// under the same ids.
TEST_F(GenealogyStatementTextsTest, EachKindOfDatabaseGetsTheStatementsItAlwaysGot)
{
    // Pairs each kind with the address of its list, so the lists are not copied. A new kind of
    // database needs its own recorded list and a line here; without the line its statements are
    // not compared at all.
    const QList<std::pair<long, const QStringList *>> kinds = {
        {DatabaseType::SQLite, &sqliteStatements},
        {DatabaseType::PostgreSQL, &postgresStatements},
        {DatabaseType::Odbc, &odbcStatements}};
    // The expectations inside do not stop the test, so a mismatch for SQLite still lets PostgreSQL
    // and Odbc be checked, and one run shows whether a change touched one kind or all of them.
    for (const auto &[type, expected] : kinds) {
        // The whole series is collected before anything is compared. By this point the recorder is
        // cleared and the state is back to SQLite, so the checks below work on a finished list.
        const QStringList seen = statementsAs(type);
        // Each list holds 31 entries. The lengths are compared separately because the loop below
        // stops at the shorter one and would pass over a statement missing from the end or added
        // there.
        EXPECT_EQ(seen.size(), expected->size()) << "kind " << type;
        // The bound keeps at() inside both lists when the lengths differ: with 32 seen and 31
        // expected, it compares 0 to 30. The comparison goes by position, so one extra statement
        // in the middle shifts all that follow; the lowest index reported is the one to look at
        // first. Index i counts from 0, as the entries in a list do.
        for (qsizetype i = 0; i < qMin(seen.size(), expected->size()); ++i)
            EXPECT_EQ(seen.at(i), expected->at(i)) << "kind " << type << ", statement " << i;
    }
    // Matching texts do not prove that a statement ran, since the recorder is also given the
    // PostgreSQL catalog query, which SQLite cannot answer. This check adds that none of the
    // reads, for any kind, left a message with the fixture's prompter; if one did, the failure
    // prints the messages line by line.
    EXPECT_TRUE(prompter.texts().isEmpty()) << prompter.texts().join('\n').toStdString();
}
