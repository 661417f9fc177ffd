/*
 * Loads a project's configuration from its setup table into the shared program state and decides
 * whether the project may be opened. LoadSetupTable clears the old configuration, reads the rows,
 * applies them in setup-ID order and then runs the checks that need the whole set. Applying the
 * parcel table's row builds field definitions from the database schema; the configured definitions
 * wait in the loader and are merged over them once the checks have passed. A refusal or an error
 * clears the configuration again, so callers see either a complete one or the defaults.
 */
#include "app/SetupTableLoader.h"

#include "platform/db/AdoType.h"

#include "platform/db/QueryRows.h"
#include "platform/linking/CondoLinkingModel.h"
#include "platform/fields/ControlPosition.h"
#include "platform/db/DatabaseError.h"
#include "base/errors/ErrorBoundary.h"
#include "platform/fields/FieldDefinitions.h"
#include "platform/fields/InputBounds.h"
#include "platform/linking/LinkingModel.h"
#include "base/text/NumberText.h"
#include "platform/pin/PinGlyphs.h"
#include "platform/system/ProgramError.h"
#include "base/state/ProgramState.h"
#include "platform/db/ProjectConnection.h"
#include "platform/db/SchemaRecordset.h"
#include "app/SetupTablePages.h"
#include "base/sql/SetupTableSchema.h"
#include "platform/db/SqlDialect.h"
#include "base/state/TableNames.h"
#include "maintenance/FieldDomainBuilder.h"
#include "maplink/PointClassTypes.h"
#include "base/files/modEncrypt.h"
#include "base/errors/modMessaging.h"
#include "taskedit/parcels/clsExtInheritance.h"
#include "todotasks/clsToDoTasks.h"
#include "base/sql/ProjectSql.h"

#include <QHash>
#include <QLocale>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <exception>

namespace {

const QString LineBreak = QStringLiteral("\r\n");
const QString ProcedureName = QStringLiteral("frmStart.LoadSetupTable");

// Keys whose value is stored unchanged in one text of the state.
const QHash<QString, QString ProgramState::*> &textKeys()
{
    using S = ProgramState;
    // The map is built on the first call and shared afterwards. applyRow tries these keys first,
    // so a key listed here never reaches its comparisons; a value that needs converting or
    // checking belongs there instead.
    static const QHash<QString, QString S::*> keys{
        {"COUNTY", &S::county},
        {"STATE", &S::stateCode},
        {"PARCELIDFIELD", &S::colParcelID},
        {"PARCELNMBRFIELD", &S::colPin},
        {"PARENTIDCOLUMN", &S::colParentID},
        {"PARENTPINCOLUMN", &S::colParentPin},
        {"ESRIPARCELTYPECOLUMN", &S::colEsriParcelType},
        {"PARCELTYPEFIELD", &S::colParcelType},
        {"ACREAGEFIELD", &S::colAcreage},
        {"ACTIVEFIELD", &S::colActive},
        {"CANTLOCATEFIELD", &S::colCantLocate},
        {"DELIVEREDFIELD", &S::colDelivered},
        {"LEGALFIELD", &S::colLegal},
        {"OLDFIELD", &S::colOldPin},
        {"RESEARCHFIELD", &S::colResearch},
        {"STATUSFIELD", &S::colStatus},
        {"SUBNAMEFIELD", &S::colSubName},
        {"AGFIELD", &S::colAg},
        {"ACTIVEDATEFIELD", &S::colActiveDate},
        {"MODIFIEDDATEFIELD", &S::colModDate},
        {"DOCUMENTFIELD", &S::colDocument},
        {"REMARKSFIELD", &S::colRemarks},
        {"EXTRATABLECOLUMNS", &S::extraTableColumns},
        {"INITIALGRANULARITY", &S::initialGranularity},
        {"MAXGRANULARITY", &S::maxGranularity},
        {"PARCELGLYPH", &S::parcelGlyph},
        {"CONDOGLYPH", &S::condoGlyph},
        {"CONDOHEADER", &S::condoHeader},
        {"INCREMENTREGIONS", &S::incrementRegions},
        {"LINKEDCAPTION", &S::linkedCaption},
        {"LINKEDODBC", &S::linkedOdbc},
        {"LINKEDODBCTYPE", &S::linkedOdbcType},
        {"LINKEDODBCSOURCE", &S::linkedOdbcSource},
        {"LINKEDODBCUSERNAME", &S::linkedOdbcUserName},
        {"LINKEDODBCPASSWORD", &S::linkedOdbcPassword},
        {"LINKEDVIEW", &S::linkedView},
        {"LINKEDPARENTFIELD", &S::linkedParentField},
        {"LINKEDVIEWFIELD", &S::linkedViewField},
        {"LINKEDHASPICTURE", &S::linkedHasPicture},
        {"LINKEDPICTUREMODE", &S::linkedPictureMode},
        {"LINKEDPICTUREFIELD", &S::linkedPictureField},
        {"LINKEDPICTURETYPE", &S::linkedPictureType},
        {"LINKEDPICTURESYNTAX", &S::linkedPictureSyntax},
        {"ATTACHMENTSBASEDIR", &S::attachmentsBaseDir},
        {"DEFAULTCENTROIDTYPE", &S::defaultCentroidType},
        {"DEFAULTNONCENTROIDTYPE", &S::defaultNonCentroidType},
    };
    return keys;
}

// The parcel table's role columns the configuration may name, by their
// statement placeholders.
struct ParcelColumnRole {
    const char *placeholder;
    QString ProgramState::*name;
};
const QList<ParcelColumnRole> &parcelColumnRoles()
{
    using S = ProgramState;
    // Each placeholder is paired with the member that holds the configured column name.
    // checkColumnsReadByName walks this list, so a role missing from it is not checked when a
    // project is loaded.
    static const QList<ParcelColumnRole> roles{
        {"colParcelID", &S::colParcelID},     {"colPin", &S::colPin},
        {"colParentID", &S::colParentID},     {"colParentPin", &S::colParentPin},
        {"colParcelType", &S::colParcelType}, {"colEsriParcelType", &S::colEsriParcelType},
        {"colAcreage", &S::colAcreage},       {"colActive", &S::colActive},
        {"colStatus", &S::colStatus},         {"colSubName", &S::colSubName},
        {"colOldPin", &S::colOldPin},         {"colLegal", &S::colLegal},
        {"colResearch", &S::colResearch},     {"colCantLocate", &S::colCantLocate},
        {"colDelivered", &S::colDelivered},   {"colAg", &S::colAg},
        {"colActiveDate", &S::colActiveDate}, {"colModDate", &S::colModDate},
        {"colDocument", &S::colDocument},     {"colRemarks", &S::colRemarks},
    };
    return roles;
}

// A version as the messages print it: the locale's general form, no trailing zeros.
QString versionText(double version)
{
    // Without group separators and with the shortest digits that give the same number back, 4.10
    // reads as 4.1, with the decimal sign of the clerk's locale.
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale.toString(version, 'g', QLocale::FloatingPointShortest);
}

QString trimSpaces(const QString &text)
{
    // Only the space character is cut, where QString::trimmed would also take tabs and line
    // breaks. A text of spaces alone moves start up to end and gives an empty string; " A " gives
    // start 1, end 2 and so "A".
    qsizetype start = 0, end = text.size();
    while (start < end && text.at(start) == QLatin1Char(' '))
        ++start;
    while (end > start && text.at(end - 1) == QLatin1Char(' '))
        --end;
    return text.mid(start, end - start);
}

} // namespace

// pages may be null: each use of it is guarded, and the load then fills the state without telling
// any page.
SetupTableLoader::SetupTableLoader(ProgramState &state, SetupTablePages *pages)
    : m_state(state), m_pages(pages)
{
}

SetupTableLoader::~SetupTableLoader() = default;

bool SetupTableLoader::LoadSetupTable()
{
    bool result = false;
    // Holds a busy error until the clean-up below has run; rethrowing inside the handler would
    // leave a half-applied configuration in the state.
    std::exception_ptr busy;
    // Values of the project loaded before must not survive, since a key that has no row in the new
    // table is simply not touched.
    resetConfiguration();
    try {
        // The inner function lets a refusal return early from the row loop and still reach the
        // clean-up that follows the try block.
        result = [this] {
            const QString sql = setupStatement();
            const QList<Row> rows = readRows(sql);
            // An error in a row's value shows the statement that read it.
            return ProjectSql::WhileReading(sql, [&] {
                for (const Row &row : rows) {
                    const RowResult r = applyRow(row);
                    if (r == RowResult::Refuse)
                        return false;
                    // Stopping is not yet a refusal: the rows after this one are skipped, but
                    // checkAfterRows still runs and shows the message for the flag that applyRow
                    // has set.
                    if (r == RowResult::StopReading)
                        break;
                }
                return checkAfterRows();
            });
        }();
    } catch (const std::exception &e) {
        // A register busy past the lock wait is the caller's to tell.
        if (DatabaseError::IsBusyNumber(ErrorBoundary::NumberOf(e)))
            busy = std::current_exception();
        else
            ErrorBoundary::Report(m_state, e, ErrorText::Kind::Function, ProcedureName);
    }
    // The configured definitions serve only the merge inside the load, so they are dropped on
    // success and on failure alike.
    m_configuredFields.reset();
    if (!result) {
        // A refused project leaves no configuration of its own behind.
        resetConfiguration();
        TableNames::SetDefaultNames(m_state);
    }
    if (busy)
        std::rethrow_exception(busy);
    return result;
}

void SetupTableLoader::resetConfiguration()
{
    ProgramState &s = m_state;
    // The point-class list is shared with the pages that show it: it is
    // emptied, never replaced.
    const std::shared_ptr<PointClassTypes> pointClasses = s.pointClassTypes;
    // The list's pointer is taken out before the reset and put back after it, because the reset
    // works on the configuration that holds it.
    s.Configuration().ResetToDefaults();
    s.pointClassTypes = pointClasses ? pointClasses : std::make_shared<PointClassTypes>();
    s.pointClassTypes->Clear();
    // The project object outlives a load, so its version numbers are zeroed by hand. A table
    // without a version row then leaves version 0, which checkVersion refuses as never configured.
    if (s.currentProject) {
        s.currentProject->setVersion(0);
        s.currentProject->setServicePack(0);
        s.currentProject->setQuickPatch(0);
    }
    m_needsConfiguration = false;
    m_condoModelRead = false;
    m_condoModelText.clear();
    m_configuredFields.reset();
}

QString SetupTableLoader::setupStatement() const
{
    // The order matters: rows are applied one after another, a repeated key overrides or adds to
    // the earlier one, and some keys use names that earlier rows have set.
    return ProjectSql(m_state).Statement("SELECT * FROM {tblSetup} ORDER BY {colSetupID}");
}

QList<SetupTableLoader::Row> SetupTableLoader::readRows(const QString &sql)
{
    const SqlDialect &dialect = *m_state.sqlDialect;
    QList<Row> rows;
    // The rows are gathered completely before the first is applied, so the statements that
    // applying a row may run do not overlap with this query.
    QSqlQuery query = ProjectSql(m_state).FailingAs(ErrorNumber::NoSuchTable).Select(sql);
    // The columns are found by their configured names and not by position, as the statement
    // selects everything. If either is missing, no row can be understood and the load fails.
    const int keyColumn = query.record().indexOf(m_state.colSetupVariableName);
    const int valueColumn = query.record().indexOf(m_state.colSetupVariableValue);
    if (keyColumn < 0 || valueColumn < 0)
        throw DatabaseError::Of(ErrorNumber::ItemNotFound, sql);
    // Keys are turned to upper case here, which is why applyRow and textKeys compare with
    // upper-case names only. Values keep their case.
    while (QueryRows::Next(query))
        rows.append({dialect.VariantToText(query.value(keyColumn)).toUpper(),
                     dialect.VariantToText(query.value(valueColumn))});
    return rows;
}

SetupTableLoader::RowResult SetupTableLoader::applyRow(const Row &row)
{
    const QString &key = row.key;
    const QString &value = row.value;
    // Plain texts are done with here; what follows are the keys whose values are converted,
    // checked or spread over several members.
    if (applyTextKey(key, value))
        return RowResult::Next;
    if (key == "PARCELTABLE")
        return applyParcelTable(value);
    if (key == "MAINTENANCEDEFAULTVIEW") {
        // A view that is not a number ends the reading, and the project is then refused with the
        // request to configure it.
        if (!NumberText::IsNumeric(value)) {
            m_needsConfiguration = true;
            return RowResult::StopReading;
        }
        m_state.maintenanceDefaultView = NumberText::ToLong(value);
    } else if (key == "FIELDNAMEALIASES" || key == "FIELDNAMEINHERITANCE" || key == "CONDOMODEL") {
        m_needsConfiguration = true;
        return RowResult::StopReading;
    } else if (key == "CUSTOMTYPES" || key == "CUSTOMSCALES") {
        // These keys lead to the same refusal, but the remaining rows are still applied first.
        m_needsConfiguration = true;
    } else if (key == "INHOUSE") {
        m_state.inHouse = value.toUpper();
    } else if (key == "PARCELTABLEFIELDS") {
        // The definitions are read into a new object and handed over only when that succeeds. They
        // cannot be merged yet, as the row that names the parcel table may still follow.
        auto fields = std::make_unique<FieldDefinitions>();
        readStoredText(key, [&] { fields->DeSerialize(value); });
        m_configuredFields = std::move(fields);
    } else if (key == "PINGLYPHDATABASE") {
        applyPinGlyph(value);
    } else if (key == "BASEURL") {
        m_state.urlSettings.BaseURL = value;
    } else if (key == "URLPARAMETERFORMAT") {
        m_state.urlSettings.ParameterFormat = value;
    } else if (key == "URLALLOWMULTIPLE") {
        // Only an upper-case Y switches this on; another value leaves the setting as it was, while
        // the two SHOW keys below turn theirs off for anything but Y.
        if (value == "Y")
            m_state.urlSettings.AllowMultiple = true;
    } else if (key == "URLMULTIPLEDELIMITER") {
        m_state.urlSettings.MultipleDelimiter = value;
    } else if (key == "MAINTENANCESAVEBUTTON") {
        readStoredText(key, [&] { m_state.saveButtonPosition->DeSerialize(value); });
    } else if (key == "SHOWHISTORYCOLUMN") {
        m_state.showHistoryColumn = value == "Y";
    } else if (key == "SHOWLINKEDVIEWCOLUMN") {
        m_state.showLinkedViewColumn = value == "Y";
    } else if (key == "EXTERNALINHERITANCE") {
        applyExternalInheritance(value);
    } else if (key == "TASKIMPORT" || key == "TODOTASKSETUP") {
        applyToDoTasks(value);
    } else if (key == "OUTGOINGSWAPCONNECTION") {
        applySwapConnection(value);
    } else if (key == "LINKINGMODEL") {
        // An empty value keeps the model the state already has instead of being converted to a
        // number.
        if (!value.isEmpty())
            m_state.linkingModel->setModel(NumberText::ToLong(value));
    } else if (key == "TRANSFERTOMASTERLINKING") {
        m_state.linkingModel->setTransferToMasterLinking(value);
    } else if (key == "FABRICLINKING" || key == "POLYGONLINKING") {
        applyNewParcelEsriType(value);
    } else if (key == "CENTROIDTYPES") {
        applyPointClasses(value, QStringLiteral("Centroid: "));
    } else if (key == "NONCENTROIDTYPES") {
        applyPointClasses(value, QStringLiteral("NonCentroid: "));
    } else if (key == "CONDOLINKINGMODEL") {
        // Only kept as text here. The separate flag tells a row with an empty value from no row at
        // all, and checkAfterRows refuses the project when there was none.
        m_condoModelText = value;
        m_condoModelRead = true;
    } else if (key == "MRAVERSION") {
        // The version belongs to the project and not to the configuration, so without a current
        // project these three keys have nowhere to go and are passed over.
        if (m_state.currentProject)
            m_state.currentProject->setVersion(NumberText::Val(value));
    } else if (key == "MRASERVICEPACK") {
        if (m_state.currentProject)
            m_state.currentProject->setServicePack(NumberText::RoundToInteger(NumberText::Val(value)));
    } else if (key == "MRAQUICKPATCH") {
        if (m_state.currentProject)
            m_state.currentProject->setQuickPatch(NumberText::RoundToInteger(NumberText::Val(value)));
    }
    // POINTLINKING, DEBUGLEVEL and unknown keys have no effect.
    return RowResult::Next;
}

void SetupTableLoader::readStoredText(const QString &key, const std::function<void()> &read)
{
    // Gives a parsing failure the name of the setup key it came from. A ProgramError already
    // carries its own number and text and passes through unchanged.
    try {
        read();
    } catch (const ProgramError &) {
        throw;
    } catch (const std::exception &e) {
        throw ProgramError(ErrorNumber::InvalidProcedureCall,
                           "The Setup value " + key + " is not valid. " + QString::fromStdString(e.what()));
    }
}

bool SetupTableLoader::applyTextKey(const QString &key, const QString &value)
{
    const auto it = textKeys().constFind(key);
    if (it == textKeys().constEnd())
        return false;
    // The map's value is a pointer to a member, so this one assignment serves all the keys. An
    // empty value is stored too and replaces the default.
    m_state.*(it.value()) = value;
    return true;
}

SetupTableLoader::RowResult SetupTableLoader::applyParcelTable(const QString &value)
{
    m_state.tblParcels = value;
    // The table is looked up before its columns are read. A missing one is refused with its own
    // message, and Refuse ends the load at once so that no second message follows.
    if (!SetupTableSchema::TableExists(m_state, value)) {
        modMessaging::ShowInfo(m_state, "The configured parcel table, " + value + ", is missing in the " +
                                            m_state.productTitle + " database." + LineBreak +
                                            "Please run the " + m_state.productTitle +
                                            " Configuration to re-configure.");
        return RowResult::Refuse;
    }
    buildParcelFields();
    return RowResult::Next;
}

void SetupTableLoader::applyPinGlyph(const QString &value)
{
    if (!m_state.pinGlyphs)
        m_state.pinGlyphs = std::make_shared<PinGlyphs>();
    // The old format goes first, so that a repeated row replaces the Database format and does not
    // add to its segments.
    m_state.pinGlyphs->Remove(QStringLiteral("Database"));
    m_state.pinGlyphs->Add(QStringLiteral("Database"), QStringLiteral("Database"))
        .DeSerialize(value, QStringLiteral("~"));
}

void SetupTableLoader::applyExternalInheritance(const QString &value)
{
    // Cleared before the test for an empty value, so that an empty row also removes the sources of
    // an earlier one. Otherwise each piece between the ~~~ marks becomes one source: a~~~b gives
    // two.
    m_state.externalInheritances.clear();
    if (value.isEmpty())
        return;
    for (const QString &piece : value.split(QStringLiteral("~~~"))) {
        auto source = std::make_shared<clsExtInheritance>();
        source->DeSerialize(piece);
        m_state.externalInheritances.append(source);
    }
}

void SetupTableLoader::applyToDoTasks(const QString &value)
{
    if (value.isEmpty())
        return;
    // Two keys lead here, and the later row with a value replaces the object of the earlier one.
    // If it cannot be initialized the pointer is emptied, so the state never holds a half-built
    // object.
    m_state.toDoTasks = std::make_shared<clsToDoTasks>();
    if (!m_state.toDoTasks->Initialize(m_state, value)) {
        m_state.toDoTasks.reset();
        return;
    }
    if (m_pages)
        m_pages->BuildToDoTaskGrid();
}

void SetupTableLoader::applySwapConnection(const QString &value)
{
    if (value.isEmpty() || !m_state.currentProject)
        return;
    // Exactly five fields are expected; with any other count the project's connection is left
    // alone. The third field is hexadecimal text, so it cannot bring in a separator of its own and
    // upset the count.
    const QStringList fields = value.split(QLatin1Char('|'));
    if (fields.size() != 5)
        return;
    try {
        const QString password = modEncrypt::DecryptString(
            modEncrypt::BytesToString(modEncrypt::HexToBytes(fields.at(2))), fields.at(1));
        m_state.currentProject->SetSwapConnection(fields.at(0), fields.at(1), password, fields.at(3),
                                                  fields.at(4));
    } catch (const std::exception &) {
        // A swap connection that cannot be read leaves the project list's in force.
    }
}

void SetupTableLoader::applyNewParcelEsriType(const QString &value)
{
    const QStringList items = value.split(QLatin1Char('|'));
    // Only the fifth item is used: 0|0|0|0|7 sets the type to 7. A shorter list changes nothing,
    // and when both linking keys are present the later row wins.
    if (items.size() >= 5)
        m_state.newParcelEsriType = NumberText::RoundToLong(NumberText::Val(items.at(4)));
}

void SetupTableLoader::applyPointClasses(const QString &value, const QString &prefix)
{
    // The list alternates text and code: Main|1|Side|2 adds two entries under the prefix, with
    // codes 1 and 2. An empty value has to be caught here, because splitting it gives one empty
    // item, which the loop would take for a text without its code.
    const QStringList items = value.isEmpty() ? QStringList() : value.split(QLatin1Char('|'));
    for (int i = 0; i < items.size(); i += 2) {
        // A text without a code fails the whole load. Pairs added before it do not stay, since the
        // clean-up in LoadSetupTable empties the list.
        if (i + 1 >= items.size())
            throw ProgramError(ErrorNumber::SubscriptOutOfRange);
        // Both point-class keys add to the same list; it is emptied only by resetConfiguration, so
        // the two groups stand together in row order.
        m_state.pointClassTypes->AddItem(prefix + items.at(i), NumberText::ToLong(items.at(i + 1)));
    }
    m_state.pointClassTypes->setVisible(true);
    m_state.pointClassTypes->setEnabled(true);
    if (m_pages)
        m_pages->PointClassTypesChanged();
}

void SetupTableLoader::refuseWithConfigurationMessage()
{
    modMessaging::ShowInfo(
        m_state, "This project requires configuration to take advantage of the new features." + LineBreak +
                     "Please run " + m_state.productTitle + " Configuration to configure the project.");
}

bool SetupTableLoader::checkAfterRows()
{
    // A missing condo row counts as an unfinished configuration, just like the outdated keys;
    // whether its text is usable is tested further down.
    if (!m_condoModelRead)
        m_needsConfiguration = true;
    if (m_needsConfiguration) {
        refuseWithConfigurationMessage();
        return false;
    }
    // The version is judged before the contents, so that a project of the wrong version gets the
    // message about its version and not one about its fields.
    if (!checkVersion())
        return false;
    // Both sides of the merge must be there: the configured definitions and those built from the
    // table's schema. mergeParcelFields uses both without testing them again.
    if (!m_configuredFields || m_configuredFields->Count() == 0 || !m_state.parcelFields ||
        m_state.parcelFields->Count() == 0) {
        refuseWithConfigurationMessage();
        return false;
    }
    if (!checkColumnsReadByName())
        return false;
    // A header of spaces alone counts as no header, though condoHeader keeps the text as it was
    // stored.
    m_state.hasCondoHeader = !trimSpaces(m_state.condoHeader).isEmpty();
    m_state.condoLinkingModel = std::make_shared<CondoLinkingModel>();
    m_state.condoLinkingModel->DeSerialize(m_condoModelText);
    if (!m_state.condoLinkingModel->IsValid()) {
        refuseWithConfigurationMessage();
        return false;
    }
    // Comes after the last check that can refuse the project, so the messages about left-out
    // fields and date bounds appear only for a project that passed them all.
    mergeParcelFields();
    if (m_pages)
        m_pages->ShowMaintenanceView(m_state.maintenanceDefaultView);
    return true;
}

bool SetupTableLoader::checkVersion()
{
    // No current project counts as version 0 and is refused below.
    const double version = m_state.currentProject ? m_state.currentProject->Version() : 0;
    const QString title = m_state.productTitle;
    if (version <= 0) {
        modMessaging::ShowInfo(m_state, "The selected project has never been configured." + LineBreak +
                                            "Please run " + title +
                                            " Configuration to configure the project.");
        return false;
    }
    // Waits until the rows have been read, because the default's name and the lists it is looked
    // up in come from different rows, in no fixed order.
    selectDefaultCentroid();
    const double program = NumberText::Val(m_state.productVersion);
    if (version > program) {
        modMessaging::ShowInfo(m_state, title + " was configured using version " + versionText(version) +
                                            " and is incompatible with the current version " +
                                            versionText(program) + "." + LineBreak +
                                            "To downgrade the current configuration, please run " + title +
                                            " Configuration.");
        return false;
    }
    // An older configuration is accepted from 4.1 on: with program version 4.3, a project
    // configured with 4.1 or 4.2 opens, while one with 4.0 has to be upgraded.
    if (version < program && version < 4.1) {
        modMessaging::ShowInfo(m_state,
                               title + " was configured using version " + versionText(version) +
                                   " and requires the configuration to be upgraded to the current version." +
                                   LineBreak + "To upgrade the current configuration, please run " + title +
                                   " Configuration.");
        return false;
    }
    return true;
}

void SetupTableLoader::selectDefaultCentroid()
{
    const QString wanted = m_state.defaultCentroidType;
    if (wanted.isEmpty())
        return;
    PointClassTypes &list = *m_state.pointClassTypes;
    for (int i = 0; i < list.Count(); ++i) {
        // The entries carry the prefix given by applyPointClasses, so the wanted text is searched
        // for inside them and not compared whole. The first match in list order is selected;
        // without a match the selection stays as it is.
        if (list.item(i).text.indexOf(wanted, 1) >= 0) {
            list.Select(i, *m_state.linkingModel, m_state.pointClassKind, m_state.pointClassCode);
            if (m_pages)
                m_pages->PointClassTypesChanged();
            return;
        }
    }
}

void SetupTableLoader::buildParcelFields()
{
    const auto schema = SetupTableSchema::Columns(m_state, m_state.tblParcels);
    // Filled aside and put into the state only at the end, so that a column that throws leaves no
    // partial list there.
    auto fields = std::make_shared<FieldDefinitions>();
    for (const QString &column : SetupTableSchema::GetColumnNames(*schema)) {
        auto field = std::make_shared<FieldDefinition>();
        field->setCaption(column);
        field->setDefaultValue(QString());
        field->setInheritanceMode(0);
        field->setEditable(true);
        field->setHidden(false);
        // Whether a new parcel needs a value follows the column itself until
        // a configured definition says otherwise.
        field->setAllowsNull(SetupTableSchema::ColumnAllowsNull(*schema, column));
        field->setRequired(false);
        field->setSkipOnInsert(false);
        field->setColumnName(column);
        // Has to come before applyDefaultFormat, which chooses the format by the column's kind,
        // precision and scale.
        SetupTableSchema::LoadColumnDefinitions(m_state, *schema, m_state.tblParcels, *field);
        // The column name is compared as it stands at this moment: a row that sets it after the
        // parcel table's row comes too late for this test.
        if (column != m_state.colEsriParcelType)
            applyDefaultFormat(*field);
        fields->Add(field);
    }
    m_state.parcelFields = fields;
}

void SetupTableLoader::applyDefaultFormat(FieldDefinition &field) const
{
    FieldFormat &format = field.Format();
    if (field.DataKind() == FieldDefinition::DateTime) {
        format.setControlKind(FieldFormat::ControlDate);
        return;
    }
    if (field.DataKind() != FieldDefinition::Numeric) {
        format.setControlKind(FieldFormat::ControlText);
        return;
    }
    // This test covers every numeric column, also those whose format below ignores the digits. It
    // keeps the lengths used in the string cuts from going negative.
    const int precision = field.Precision();
    const int scale = field.Scale();
    if (precision <= 0 || scale < 0 || scale > precision)
        throw ProgramError::With(ErrorNumber::InvalidProcedureCall,
                                 QStringLiteral("the column %1 reports precision "
                                                "%2 and scale %3")
                                     .arg(field.ColumnName())
                                     .arg(precision)
                                     .arg(scale));
    format.setControlKind(FieldFormat::ControlNumber);
    const QString hashes(precision, QLatin1Char('#'));
    if (field.PrecisionUndeclared()) {
        // A decimal column declared without its digits takes what the
        // database holds: no format limits its digits or decimals.
        format.setNumberFormat(QString());
        format.setMaxValue(0);
    } else if (field.AdoType() == AdoType::Double || field.AdoType() == AdoType::Single) {
        // A floating-point column has no scale: its decimals are its value's
        // own, shown to fifteen places, never rounded to whole numbers.
        const QString places(15, QLatin1Char('#'));
        format.setNumberFormat(places + "." + places);
        // The bound has as many nines as the precision, fifteen at most: precision 7 gives
        // 9999999.
        format.setMaxValue(QString(qMin(precision, 15), QLatin1Char('9')).toDouble());
    } else if (scale > 0) {
        // Precision 5 and scale 2 give ###.## and a highest value of 999. When the two are equal
        // no whole digit is left: 2 and 2 give .## and a highest value of 0.
        format.setNumberFormat(hashes.left(precision - scale) + "." + hashes.mid(precision - scale));
        format.setMaxValue(precision == scale ? 0 : QString(precision - scale, QLatin1Char('9')).toDouble());
    } else {
        // Without decimals the digits count in full: precision 4 gives #### and 9999.
        format.setNumberFormat(hashes);
        format.setMaxValue(QString(precision, QLatin1Char('9')).toDouble());
    }
}

bool SetupTableLoader::checkColumnsReadByName()
{
    const ProjectSql sql(m_state);
    // A role configured empty names no column and is read by no statement.
    QStringList fields, names;
    // fields and names grow together, so the position of a result column is also the position of
    // its configured name in the comparison below.
    for (const ParcelColumnRole &role : parcelColumnRoles()) {
        const QString name = m_state.*(role.name);
        if (name.isEmpty())
            continue;
        // NULL is selected under each name instead of the column itself. The test is therefore
        // whether a name comes back from the database as it was sent, and not whether the table
        // has such a column.
        fields << QStringLiteral("NULL AS {%1}").arg(QLatin1String(role.placeholder));
        names << name;
    }
    if (fields.isEmpty())
        return true;
    // The condition is never true, so no row is read; the record still describes the result's
    // columns.
    const QString statement =
        sql.Statement("SELECT " + fields.join(QStringLiteral(", ")) + " FROM {tblParcels} WHERE 1 = 0");
    const QSqlRecord record = sql.Select(statement).record();
    QStringList unreadable;
    for (int f = 0; f < names.size(); ++f) {
        const QString &name = names.at(f);
        // Case is ignored, as databases may change it. A name given to several roles is listed
        // once.
        if (record.fieldName(f).compare(name, Qt::CaseInsensitive) != 0 && !unreadable.contains(name))
            unreadable << name;
    }
    if (unreadable.isEmpty())
        return true;
    const QString title = m_state.productTitle;
    const bool one = unreadable.size() == 1;
    modMessaging::ShowInfo(
        m_state,
        (one ? "The configured parcel column, " : "The configured parcel columns, ") + unreadable.join(", ") +
            (one ? ", cannot be read by its name from the " : ", cannot be read by their names from the ") +
            title + " database." + LineBreak + "Please run the " + title + " Configuration to re-configure.");
    return false;
}

void SetupTableLoader::reportStaleDefinitions()
{
    QStringList stale;
    // Only tells the clerk; nothing is removed here. The merge walks the table's own columns, so a
    // definition without a column is never asked for.
    for (const FieldDefinitionPtr &c : *m_configuredFields)
        if (!m_state.parcelFields->ItemByName(c->ColumnName()))
            stale << c->ColumnName();
    if (stale.isEmpty())
        return;
    const QString title = m_state.productTitle;
    modMessaging::ShowInfo(m_state, "The parcel table, " + m_state.tblParcels +
                                        ", has no column of these configured fields, which are left out: " +
                                        stale.join(", ") + "." + LineBreak + "Please run the " + title +
                                        " Configuration to re-configure the parcel table's fields.");
}

void SetupTableLoader::reportUnreadableDateBounds()
{
    QStringList unreadable;
    // Item counts from 1, so the loop runs up to and including Count.
    for (int i = 1; i <= m_state.parcelFields->Count(); ++i) {
        const FieldDefinitionPtr f = m_state.parcelFields->Item(i);
        // A field is looked at when either its control or its column is a date; a text column
        // shown with a date control has date bounds as well.
        if (f->Format().ControlKind() != FieldFormat::ControlDate &&
            f->DataKind() != FieldDefinition::DateTime)
            continue;
        const QString name = f->Caption().isEmpty() ? f->ColumnName() : f->Caption();
        for (const QString &bound : InputBounds::UnreadableDateBounds(f->Format()))
            unreadable << name + " " + bound;
    }
    if (unreadable.isEmpty())
        return;
    const QString title = m_state.productTitle;
    modMessaging::ShowInfo(m_state,
                           "These date bounds of the parcel table's fields name no date and bound "
                           "nothing: " +
                               unreadable.join(", ") + "." + LineBreak +
                               "A date bound is written in its field's date format, as yyyy-MM-dd or "
                               "as MM/dd/yyyy." +
                               LineBreak + "Please run the " + title +
                               " Configuration to re-configure the parcel table's fields.");
}

void SetupTableLoader::mergeParcelFields()
{
    reportStaleDefinitions();
    FieldDefinitions &fields = *m_state.parcelFields;
    for (int i = 1; i <= fields.Count(); ++i) {
        const FieldDefinitionPtr f = fields.Item(i);
        const FieldDefinitionPtr c = m_configuredFields->ItemByName(f->ColumnName());
        if (!c)
            continue;
        f->setCaption(c->Caption());
        // Both values come from the schema and have to be saved now, because the next call
        // replaces the whole format. The clone keeps the field's format apart from the configured
        // one.
        const QString numberFormat = f->Format().NumberFormat();
        const double maxValue = f->Format().MaxValue();
        f->setFormat(c->Format().Clone());
        if (f->DataKind() == FieldDefinition::Numeric) {
            // A numeric column keeps its schema number format, and its schema
            // bound unless the configuration sets bounds (a lowest below the
            // highest, below zero too).
            f->Format().setNumberFormat(numberFormat);
            // Configured bounds of 0 and 0 are not a range, so a schema bound of 999 comes back; 1
            // to 50 or -10 to -5 are kept as configured.
            if (!(f->Format().MinValue() < f->Format().MaxValue()))
                f->Format().setMaxValue(maxValue);
        }
        // A GUID column takes only its caption and format from the configuration and otherwise
        // keeps what buildParcelFields gave it.
        if (f->AdoType() != FieldDefinition::AdoTypeGuid) {
            f->setDefaultValue(c->DefaultValue());
            f->setInheritanceMode(c->InheritanceMode());
            f->setEditable(c->Editable());
            f->setHidden(c->Hidden());
            f->setIsMapAttribute(c->IsMapAttribute());
            f->setAllowsNull(c->AllowsNull());
            // Reads the null setting assigned just above, so the order matters. A field that
            // allows no null is required even if the configuration says it is not.
            f->setRequired(f->AllowsNull() ? c->Required() : true);
            f->setSkipOnInsert(c->SkipOnInsert());
        }
        // The domain must be built before the next test, which counts its values.
        FieldDomainBuilder::BuildFieldDomains(m_state, *f);
        // Overrides the configured switches: without values to choose from, the type field is
        // hidden, locked and kept out of the map attributes; with values it is shown and editable.
        if (f->ColumnName() == m_state.colEsriParcelType) {
            const bool hasValues = f->DomainValues().Count() > 0;
            f->setEditable(hasValues);
            f->setIsMapAttribute(hasValues);
            f->setHidden(!hasValues);
        }
        fields.Replace(f);
    }
    // Runs last because the bounds it reads arrive with the configured formats copied in the loop.
    reportUnreadableDateBounds();
}
