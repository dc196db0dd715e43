#include "views/financeiro/cadastros.h"

#include "views/financeiro/frmcadastrotiposdepagamentos.h"
#include "views/financeiro/frmcirurgiasrealizadas.h"
#include "views/financeiro/frmcontasrecebimento.h"
#include "views/financeiro/frmlocaldadespesa.h"
#include "views/financeiro/frmplanodecontas.h"

const QList<TCadastro>& Cadastros() {
    // The comment at the end of each row names the menu entry's handler by the name it has
    // always had.
    static const QList<TCadastro> cadastros{
        {.nome = "Cirurgias e taxas de sala",
         .acao = "MenuItem14",
         .descritor = &TfrmCirurgiasRealizadas::Descritor,
         .abrir = &TfrmCirurgiasRealizadas::Abrir}, // MenuItem14Click
        {.nome = "Contas bancárias",
         .acao = "mnContasBancarias",
         .descritor = &TfrmContasRecebimento::Descritor,
         .abrir = &TfrmContasRecebimento::Abrir}, // mnContasBancariasClick
        {.nome = "Local da despesa",
         .acao = "MenuItem17",
         .descritor = &TfrmLocalDaDespesa::Descritor,
         .abrir = &TfrmLocalDaDespesa::Abrir}, // MenuItem17Click
        {.nome = "Plano de contas",
         .acao = "MenuItem16",
         .descritor = &TfrmPlanoDeContas::Descritor,
         .abrir = &TfrmPlanoDeContas::Abrir}, // MenuItem16Click
        {.nome = "Tipo de pagamento",
         .acao = "mnTipoPagamento",
         .descritor = &TfrmCadastroTiposDePagamentos::Descritor,
         .abrir = &TfrmCadastroTiposDePagamentos::Abrir}, // mnTipoPagamentoClick
    };
    return cadastros;
}
