/*
 * Keeps filled statement texts for one connection at a time on each thread, and finds the
 * configured name behind a placeholder. A caller gets the thread's store from For, asks Find for
 * the text, and on null fills it, looking up each placeholder with Named, and hands the result to
 * Add. For has to come first each time, because it is the call that empties the store when the
 * connection, kind or names have changed.
 */
#include "base/sql/StatementTexts.h"

namespace {

using NameMember = QString TableColumnNames::*;

// Every member of the names by its name.
const QHash<QString, NameMember> &nameMembers()
{
// Key and member pointer come from the same token, so a placeholder's spelling cannot drift from
// the member it stands for.
#define NAME(member)                                                                                         \
    {                                                                                                        \
        QStringLiteral(#member), &TableColumnNames::member                                                   \
    }
    // Built once, at the first call, and shared by all threads, which only read it. It holds
    // pointers to members and no values, so one table serves any set of names.
    static const QHash<QString, NameMember> members = {
        NAME(tblParcels),
        NAME(colParcelID),
        NAME(colPin),
        NAME(colParentID),
        NAME(colParentPin),
        NAME(colParcelType),
        NAME(colEsriParcelType),
        NAME(colAcreage),
        NAME(colActive),
        NAME(colStatus),
        NAME(colSubName),
        NAME(colOldPin),
        NAME(colLegal),
        NAME(colResearch),
        NAME(colCantLocate),
        NAME(colDelivered),
        NAME(colAg),
        NAME(colActiveDate),
        NAME(colModDate),
        NAME(colDocument),
        NAME(colRemarks),
        NAME(tblSetup),
        NAME(colSetupID),
        NAME(colSetupProduct),
        NAME(colSetupMachineTarget),
        NAME(colSetupComponentTarget),
        NAME(colSetupVariableName),
        NAME(colSetupVariableType),
        NAME(colSetupVariableValue),
        NAME(tblAttachments),
        NAME(colAttachmentsID),
        NAME(colAttachmentsTaskID),
        NAME(colAttachmentsName),
        NAME(colAttachmentsDateAttached),
        NAME(colAttachmentsImage),
        NAME(colAttachmentsTypeID),
        NAME(colAttachmentsMasterID),
        NAME(tblAttachmentTypes),
        NAME(colAttachmentTypesID),
        NAME(colAttachmentTypesName),
        NAME(tblTasks),
        NAME(colTasksID),
        NAME(colTasksType),
        NAME(colTasksGenesis),
        NAME(colTasksGUID),
        NAME(colTasksUserOpen),
        NAME(colTasksTimeOpen),
        NAME(colTasksIsNumber),
        NAME(colTasksStatus),
        NAME(tblTaskTypes),
        NAME(colTaskTypesID),
        NAME(colTaskTypesName),
        NAME(colTaskTypesAlias),
        NAME(colTaskTypesDisabled),
        NAME(colTaskTypesParentsMin),
        NAME(colTaskTypesParentsMax),
        NAME(colTaskTypesPTransID),
        NAME(colTaskTypesChildrenMin),
        NAME(colTaskTypesChildrenMax),
        NAME(colTaskTypesCTransID),
        NAME(colTaskTypesPivot),
        NAME(colTaskTypesFieldValues),
        NAME(colTaskTypesDefaultType),
        NAME(colTaskTypesSystem),
        NAME(colTaskTypesRetireParents),
        NAME(colTaskTypesCloneParent),
        NAME(tblTransactions),
        NAME(colTransactionsID),
        NAME(colTransactionsTaskID),
        NAME(colTransactionsMasterID),
        NAME(colTransactionsTypeID),
        NAME(colTransactionsPIN),
        NAME(colTransactionsRole),
        NAME(colTransactionsUserCloseID),
        NAME(colTransactionsTimeClose),
        NAME(tblTransTypes),
        NAME(colTransTypesID),
        NAME(colTransTypesName),
        NAME(colTransTypesCondition),
        NAME(colTransTypesImage),
        NAME(colTransTypesSystem),
        NAME(tblUsers),
        NAME(colUsersID),
        NAME(colUsersUserName),
        NAME(colUsersMachine),
    };
#undef NAME
    return members;
}

// A member added to the names and not to the table above has no placeholder.
static_assert(sizeof(TableColumnNames) == 85 * sizeof(QString), "every name has its placeholder");

} // namespace

StatementTexts &StatementTexts::For(const QString &connection, long type, const TableColumnNames &names)
{
    // One store for each thread, so no lock is needed. The reference returned is the same object
    // at each call on a thread: a later For with other arguments changes what an earlier caller
    // still holds.
    thread_local StatementTexts texts;
    // The names are compared by value, so a name edited within the same state also empties the
    // store; otherwise statements would go on using the old table or column.
    if (texts.m_type != type || texts.m_connection != connection || !(texts.m_names == names)) {
        texts.m_texts.clear();
        texts.m_connection = connection;
        texts.m_type = type;
        texts.m_names = names;
    }
    return texts;
}

// The pointer leads into the hash: use it before the next Add, or a For that empties the store,
// can move or drop the text.
const QString *StatementTexts::Find(const QString &text) const
{
    const auto found = m_texts.constFind(text);
    return found == m_texts.constEnd() ? nullptr : &*found;
}

const QString &StatementTexts::Add(const QString &text, const QString &filled)
{
    // The program's statement texts are a few hundred; a text with values
    // typed into it would make more.
    constexpr qsizetype Bound = 512;
    // The whole store is dropped rather than its oldest text: with 512 kept, the next Add clears
    // them and leaves one. Dropped texts are simply filled again when asked for.
    if (m_texts.size() >= Bound)
        m_texts.clear();
    return *m_texts.insert(text, filled);
}

// The match is exact in letter case: "colPin" is found, "colpin" gives null. The pointer leads
// into the names passed in and lives no longer than they do. A member that is configured empty
// still gives a pointer, to an empty string.
const QString *StatementTexts::Named(const TableColumnNames &names, QStringView name)
{
    const QHash<QString, NameMember> &members = nameMembers();
    const auto found = members.constFind(name.toString());
    return found == members.constEnd() ? nullptr : &(names.*(*found));
}
