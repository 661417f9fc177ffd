#pragma once

#include "genealogy/GenealogyQueries.h"
#include "base/services/GenealogyServices.h"

// Stands in for the genealogy page until it is built; the parcel grid's
// history question is already answered from the task tables.
class GenealogyStandIn : public GenealogyServices {
public:
    explicit GenealogyStandIn(ProgramState &state) : m_state(state) {}
    void SetupGenealogyControls() override {}
    void BindGenealogyTab() override {}
    bool ParcelHasGenealogy(long parcelId) override { return GenealogyQueries::ParcelHasGenealogy(m_state, parcelId); }
    bool TaskHasComplexGenealogy(const QList<qint64> &parcelIds) override
    {
        return GenealogyQueries::TaskHasComplexGenealogy(m_state, parcelIds);
    }
    QSet<long> ParcelsWithGenealogy(const QList<long> &parcelIds) override
    {
        return GenealogyQueries::ParcelsWithGenealogy(m_state, parcelIds);
    }

private:
    ProgramState &m_state;
};
