// The conference of the whole period on paper: every surgery with its own procedures, payments,
// payouts and room fees.
#include "views/faturamento/frmconferircirurgiasprodutos.h"

#include "platform/memtable/memorytable.h"
#include "platform/report/report.h"

#include <QScopeGuard>
#include <QTableView>

void TfrmConferirCirurgiasProdutos::Button2Click() {
    const qint64 cirurgia = mCirurgias->field("id").asInteger();
    for (TLista lista : {TLista::Autorizacoes, TLista::Pagamentos, TLista::Repasses, TLista::Taxas,
                         TLista::Produtos})
        if (!m_carregadas.contains(lista))
            CarregarLista(lista);
    const QList<QTableView*> grades{gridListaCirurgias, gridAutorizacoes, gridPagamentos, gridTaxas,
                                    gridRepasses};
    for (QTableView* grade : grades)
        grade->setUpdatesEnabled(false);
    // The window comes back as it was, whatever way the print ends.
    const auto restaurar = qScopeGuard([this, cirurgia, grades] {
        mCirurgias->locate("id", cirurgia);
        Filtrar();
        for (QTableView* grade : grades)
            grade->setUpdatesEnabled(true);
    });
    // While the report walks the surgeries, each one filters the detail lists to its own rows.
    TReport report;
    report.SetDataset("frDSCirurgias", mCirurgias);
    report.SetDataset("frDSAutorizacoes", mAutorizacoes);
    report.SetDataset("frDSPagamentos", mPagamentos);
    report.SetDataset("frDSRepasses", mRepasses);
    report.SetDataset("frDSTaxas", mTaxas);
    if (report.LoadFromFile("relatorios\\conferencia_cirurgias.lrf"))
        report.Preview();
}
