#pragma once

#include "GenealogyServices.h"

// Stands in for the genealogy page until it is built.
class GenealogyStandIn : public GenealogyServices {
public:
    void SetupGenealogyControls() override {}
    void BindGenealogyTab() override {}
};
