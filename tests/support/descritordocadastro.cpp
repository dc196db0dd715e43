#include "support/descritordocadastro.h"

#include "views/financeiro/frmcadastrotiposdepagamentos.h"
#include "views/financeiro/frmcirurgiasrealizadas.h"
#include "views/financeiro/frmcontasrecebimento.h"
#include "views/financeiro/frmlocaldadespesa.h"
#include "views/financeiro/frmplanodecontas.h"

#include <functional>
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

std::unique_ptr<TCadastroFinanceiro> NovoCadastroFinanceiro(int registro) {
    const std::function<std::unique_ptr<TCadastroFinanceiro>()> criar[] = {
        [] { return std::make_unique<TfrmCadastroTiposDePagamentos>(); },
        [] { return std::make_unique<TfrmContasRecebimento>(); },
        [] { return std::make_unique<TfrmLocalDaDespesa>(); },
        [] { return std::make_unique<TfrmPlanoDeContas>(); },
        [] { return std::make_unique<TfrmCirurgiasRealizadas>(); },
    };
    return criar[registro]();
}
