#pragma once

// Fills the allowed values of a value-list field (BuildFieldDomains): an
// entry for Null, the items of the format's inline list and the distinct
// values of its lookup table. Fields of other formats are left alone.

#include <QString>

class FieldDefinition;
struct ProgramState;

class FieldDomainBuilder {
public:
    // Reports its own failure (Sub frmStart.BuildFieldDomains) and returns;
    // entries added before the failure stay.
    static void BuildFieldDomains(ProgramState &state, FieldDefinition &field);

private:
    static void addNullEntry(const ProgramState &state, FieldDefinition &field);
    static void addInlineList(const ProgramState &state, FieldDefinition &field);
    static void addLookupValues(const ProgramState &state, FieldDefinition &field);
};
