// The payout statement printed whole or one section at a time, from one template.
#include "views/financeiro/frmrepassecompleto.h"

#include "platform/report/report.h"
#include "platform/report/reportcomponent.h"

#include <QTableView>

namespace {

struct TSecaoImpressa {
    const char* cabecalho;
    const char* detalhe;
    const char* soma;
};

// In the order of the statement: payments, payouts, room fees, materials, refunds.
const TSecaoImpressa Secoes[] = {{"cabecalhoPagamentos", "detailPagamentos", "somaPagamentos"},
                                 {"cabecalhoRepasses", "detailRepasses", "somaRepasses"},
                                 {"cabecalhoTaxas", "detailTaxas", "somaTaxas"},
                                 {"cabecalhoProdutos", "detailProdutos", "somaProdutos"},
                                 {"cabecalhoReembolsos", "detailReembolsos", "somaReembolsos"}};

void EsconderNoRelatorio(const TReport& relatorio, const char* nome) {
    if (TReportComponent* objeto = relatorio.FindObject(nome))
        objeto->visible = false;
}

// The lists' grids do not repaint while the report walks their tables, and repaint again
// however the print ends.
class TRepinturaSuspensa {
public:
    explicit TRepinturaSuspensa(QList<QTableView*> grades) : m_grades(std::move(grades)) {
        for (QTableView* grade : m_grades)
            grade->setUpdatesEnabled(false);
    }
    ~TRepinturaSuspensa() {
        for (QTableView* grade : m_grades)
            grade->setUpdatesEnabled(true);
    }
    TRepinturaSuspensa(const TRepinturaSuspensa&) = delete;
    TRepinturaSuspensa& operator=(const TRepinturaSuspensa&) = delete;

private:
    QList<QTableView*> m_grades;
};

} // namespace

void TfrmRepasseCompleto::Imprimir(Secao secao) {
    const TRepinturaSuspensa suspensa(
        {gridPagamentos, gridTaxas, gridRepasses, gridProdutos, gridReembolsos});
    TReport frReport1;
    frReport1.SetDataset("frDSPagamentos", mPagamentos);
    frReport1.SetDataset("frDSRepasses", mRepasses);
    frReport1.SetDataset("frDSTaxas", mTaxas);
    frReport1.SetDataset("frDBPRodutos", mProdutos);
    frReport1.SetDataset("frDSReembolsos", mReembolsos);
    if (!frReport1.LoadFromFile("relatorios\\repasse_cirurgias.lrf"))
        return;
    if (secao != Secao::Todas) {
        const int escolhida = int(secao) - int(Secao::Pagamentos);
        for (int i = 0; i < 5; ++i) {
            if (i == escolhida)
                continue;
            EsconderNoRelatorio(frReport1, Secoes[i].cabecalho);
            EsconderNoRelatorio(frReport1, Secoes[i].detalhe);
            EsconderNoRelatorio(frReport1, Secoes[i].soma);
        }
        EsconderNoRelatorio(frReport1, "somaTotal");
        // The section's sum stands where the payments' sum stands on a whole print.
        TReportComponent* soma = frReport1.FindObject(Secoes[escolhida].soma);
        const TReportComponent* pagamentos = frReport1.FindObject("somaPagamentos");
        if (soma && pagamentos && escolhida != 0)
            soma->rect.moveTop(pagamentos->rect.top());
    }
    frReport1.Preview();
}
