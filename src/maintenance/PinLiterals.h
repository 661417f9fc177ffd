#pragma once

// Whether a masked field's value is stored with the mask's literal
// characters: the parcel number, when the stored parcel-number format
// ("Database") holds literals. Every other masked field is stored without
// them.

class FieldDefinition;
struct ProgramState;

class PinLiterals {
public:
    static bool StoredWithLiterals(const ProgramState &state, const FieldDefinition &field);
};
