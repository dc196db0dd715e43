#include "support/descritordocadastro.h"

#include "views/financeiro/frmcadastrotiposdepagamentos.h"
#include "views/financeiro/frmcirurgiasrealizadas.h"
#include "views/financeiro/frmcontasrecebimento.h"
#include "views/financeiro/frmlocaldadespesa.h"
#include "views/financeiro/frmplanodecontas.h"

#include <utility>

const TDescritorCadastro& DescritorDoCadastro(const TCadastroFinanceiro* janela) {
    using Descritor = const TDescritorCadastro& (*)();
    const std::pair<const QMetaObject*, Descritor> cadastros[] = {
        {&TfrmCadastroTiposDePagamentos::staticMetaObject,
         &TfrmCadastroTiposDePagamentos::Descritor},
        {&TfrmContasRecebimento::staticMetaObject, &TfrmContasRecebimento::Descritor},
        {&TfrmLocalDaDespesa::staticMetaObject, &TfrmLocalDaDespesa::Descritor},
        {&TfrmPlanoDeContas::staticMetaObject, &TfrmPlanoDeContas::Descritor},
        {&TfrmCirurgiasRealizadas::staticMetaObject, &TfrmCirurgiasRealizadas::Descritor}};
    for (const auto& [classe, descritor] : cadastros)
        if (janela->metaObject() == classe)
            return descritor();
    qFatal("%s is no register window", janela->metaObject()->className());
}
