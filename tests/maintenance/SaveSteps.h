#pragma once

// Steps the maintenance save's tests over a sample copy share: the state's
// parcel table and modification date field, and a field as the pages
// collect it from the row read (its shown text typed over, its comparison
// copy attached).

#include "SampleProject.h"
#include "base/state/ProgramState.h"
#include "base/state/TableNames.h"
#include "maintenance/MaintenanceField.h"
#include "maintenance/ParcelRead.h"
#include "platform/db/SqlDialect.h"
#include "platform/fields/FieldDefinitions.h"

namespace SaveSteps {

inline void UseSampleParcels(ProgramState &state, const SampleProject &sample)
{
    TableNames::SetDefaultNames(state);
    state.tblParcels = sample.Table("PARCELS");
    auto modDate = std::make_shared<FieldDefinition>();
    modDate->setColumnName("MODDATE");
    modDate->setDataKind(FieldDefinition::DateTime);
    state.parcelFields = std::make_shared<FieldDefinitions>();
    state.parcelFields->Add(modDate);
}

inline MaintenanceField Collected(const ProgramState &state, const FieldDefinitionPtr &f,
                                  const ParcelRead &read, const QString &typed)
{
    const QVariant value = read.values.Value(0, f->ColumnName());
    return {f, state.sqlDialect->VariantToText(value), typed, true, read.compared.Value(0, f->ColumnName())};
}

} // namespace SaveSteps
