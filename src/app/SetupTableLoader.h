#pragma once

// Reads the project's Setup table into the program state (LoadSetupTable):
// the configuration values, the configuration objects, the parcel field
// definitions and the point-class list; then checks the project's
// configuration version against the program's.
//
// The table and column names must have been set first (TableNames). Every
// configuration value is reset at the start of each call, so nothing of an
// earlier project survives; when the project is refused the values are
// reset again, so a refused project leaves no half configuration behind.

#include <QString>

#include <functional>
#include <memory>

class FieldDefinition;
class FieldDefinitions;
class SetupTablePages;
struct ProgramState;

class SetupTableLoader {
public:
    explicit SetupTableLoader(ProgramState &state, SetupTablePages *pages = nullptr);
    ~SetupTableLoader();

    // True when the project can be used. Shows its own messages, but for a
    // register busy past the lock wait (ErrorNumber::RegisterBusy), which it
    // raises to the caller.
    bool LoadSetupTable();

private:
    enum class RowResult { Next, StopReading, Refuse };
    struct Row {
        QString key;
        QString value;
    };

    void resetConfiguration();
    QString setupStatement() const;
    QList<Row> readRows(const QString &sql);
    RowResult applyRow(const Row &row);
    bool applyTextKey(const QString &key, const QString &value);
    // Runs the reading of a stored model text; a text it cannot read fails
    // with a description that names the Setup key.
    static void readStoredText(const QString &key, const std::function<void()> &read);
    RowResult applyParcelTable(const QString &value);
    void applyPinGlyph(const QString &value);
    void applyExternalInheritance(const QString &value);
    void applyToDoTasks(const QString &value);
    void applySwapConnection(const QString &value);
    void applyNewParcelEsriType(const QString &value);
    void applyPointClasses(const QString &value, const QString &prefix);
    bool checkAfterRows();
    bool checkVersion();
    void selectDefaultCentroid();
    void buildParcelFields();
    void applyDefaultFormat(FieldDefinition &field) const;
    void mergeParcelFields();
    // One message names the configured fields whose columns the parcel
    // table lacks (a project that renamed its columns); they are left out.
    void reportStaleDefinitions();
    // One message names each date field's MinDate or MaxDate that names no
    // date in the field's own form, ISO or "MM/dd/yyyy"; it bounds nothing.
    void reportUnreadableDateBounds();
    // A configured parcel column the database driver names otherwise in a
    // query's record (SQLite's drops every '"' of a name) could not be read
    // by its name: the project is refused with a message naming it. A role
    // configured empty is passed over.
    bool checkColumnsReadByName();
    void refuseWithConfigurationMessage();

    ProgramState &m_state;
    SetupTablePages *m_pages;
    bool m_needsConfiguration = false;
    bool m_condoModelRead = false;
    QString m_condoModelText;
    std::unique_ptr<FieldDefinitions> m_configuredFields;
};
