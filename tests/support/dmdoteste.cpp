#include "support/dmdoteste.h"

#include "core/dm.h"

DMDoTeste::DMDoTeste() = default;

DMDoTeste::~DMDoTeste() {
    apagar();
}

TDM& DMDoTeste::criar() {
    apagar();
    m_dm = std::make_unique<TDM>();
    dm::DM = m_dm.get();
    // The run gets them with the sign-in's reads; a test's data module reads them here.
    m_dm->Get_AgendamentosTipos();
    return *m_dm;
}

void DMDoTeste::apagar() {
    if (dm::DM == m_dm.get())
        dm::DM = nullptr;
    m_dm.reset();
}
