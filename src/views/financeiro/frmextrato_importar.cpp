// The OFX import of the statement window: the file is read and checked whole, each of its
// statements is stored in the clinic's account it belongs to, in batches that merge lines
// already stored, so importing a file again adds nothing and keeps the classification given
// meanwhile. One message ends it, a line per statement.
#include "views/financeiro/frmextrato.h"

#include "core/rest.h"
#include "platform/dialogs.h"
#include "platform/memtable/memorytable.h"
#include "platform/memtable/memorytablemodel.h"
#include "views/financeiro/extrato.h"
#include "views/financeiro/ofxreader.h"

#include <QDateEdit>
#include <QFileInfo>
#include <QLabel>
#include <QScopeGuard>

namespace {

constexpr int TamanhoDoLote = 150;

// "Conta 12345-6 (banco 341)", the statement's texts as the file writes them.
QString NomeDoExtrato(const TOFXReader& leitor, const TOFXExtrato& extrato) {
    const QString banco = leitor.Texto(extrato.BankID);
    return "Conta " + leitor.Texto(extrato.AccountID) +
           (banco.isEmpty() ? QString() : " (banco " + banco + ")");
}

} // namespace

int TfrmExtrato::ContaDoExtrato(const TOFXReader& leitor, const TOFXExtrato& extrato) const {
    const QString banco = leitor.Texto(extrato.BankID);
    const QString numero = leitor.Texto(extrato.AccountID);
    QList<int> contas;
    for (int r = 0; r < mContasBancarias->recordCount(); ++r)
        if (mContasBancarias->value(r, "numero").toString() == numero &&
            (banco.isEmpty() || MesmoBanco(mContasBancarias->value(r, "banco").toString(), banco)))
            contas << r;
    // A card statement names no bank: its number must point at one account only.
    return contas.size() == 1 || (!banco.isEmpty() && !contas.isEmpty()) ? contas.first() : -1;
}

void TfrmExtrato::ImportarExtrato() {
    if (mExtrato->state() != TMemoryTable::State::Browse && !mExtrato->post())
        return;
    const QString arquivo =
        Dialogs::OpenFileName("Importar extrato", "Arquivos de extrato OFX (*.ofx)");
    if (arquivo.isEmpty() || !QFileInfo(arquivo).isFile())
        return;

    TOFXReader leitor(this);
    leitor.setOFXFile(arquivo);
    if (!leitor.Import()) {
        Dialogs::Warning(leitor.Erro());
        return;
    }
    // A statement without transactions is passed over when others have some.
    QList<TOFXExtrato> extratos;
    for (const TOFXExtrato& extrato : leitor.Extratos())
        if (extrato.Quantidade > 0)
            extratos << extrato;
    if (extratos.isEmpty())
        extratos = leitor.Extratos();
    // A file that names no account at all is one statement of no registered account.
    if (extratos.isEmpty())
        extratos << TOFXExtrato{};

    if (extratos.size() == 1 && ContaDoExtrato(leitor, extratos[0]) < 0) {
        // What to register, in the file's own texts.
        const TOFXExtrato& e = extratos[0];
        QStringList conta;
        if (!e.BankID.isEmpty())
            conta << "banco " + leitor.Texto(e.BankID);
        if (!e.BranchID.isEmpty())
            conta << "agência " + leitor.Texto(e.BranchID);
        conta << "conta " + leitor.Texto(e.AccountID);
        Dialogs::Warning("Conta não cadastrada: " + conta.join(", ") + ".");
        return;
    }

    m_importando = true;
    const auto fim = qScopeGuard([this] {
        m_importando = false;
        PanelAguarde->hide();
    });
    QStringList linhas;
    bool inteiro = true;
    bool incompleto = false;
    bool algumImportado = false;
    QDate inicio;
    QDate final;
    for (const TOFXExtrato& extrato : std::as_const(extratos)) {
        const QString nome = NomeDoExtrato(leitor, extrato);
        const int conta = ContaDoExtrato(leitor, extrato);
        if (conta < 0) {
            inteiro = false;
            linhas << nome + ": não cadastrada; nada gravado.";
            continue;
        }
        const QString banco = leitor.Texto(extrato.BankID);
        if (!Dialogs::Question("Deseja importar o extrato bancário da conta " +
                               leitor.Texto(extrato.AccountID) +
                               (banco.isEmpty() ? QString() : ", do banco " + banco) + "?")) {
            inteiro = false;
            linhas << nome + ": nada gravado.";
            continue;
        }
        algumImportado = true;
        const QList<TLancamentoDoExtrato> lancamentos =
            LancamentosDoExtrato(leitor, extrato,
                                 {mContasBancarias->value(conta, "banco").toString(),
                                  mContasBancarias->value(conta, "agencia").toString(),
                                  mContasBancarias->value(conta, "numero").toString()});
        const int total = int(lancamentos.size());
        const TImportacao gravacao = GravarLancamentos(lancamentos);
        const int feitos = gravacao.gravados;
        if (feitos == total) {
            linhas << nome + ": " + QString::number(total) + " lançamentos gravados.";
        } else {
            inteiro = false;
            incompleto = true;
            linhas << nome + ": " + QString::number(feitos) + " de " + QString::number(total) +
                          " lançamentos gravados.";
        }
        if (!gravacao.alcancado) {
            // Without the back end neither the next statements nor the reload can go.
            ConcluirImportacao(linhas, inteiro, incompleto);
            return;
        }
        if (const QDate d = leitor.Inicio(extrato);
            d.isValid() && (!inicio.isValid() || d < inicio))
            inicio = d;
        if (const QDate d = leitor.Fim(extrato); d.isValid() && d > final)
            final = d;
    }
    if (!algumImportado && extratos.size() == 1)
        return;
    ConcluirImportacao(linhas, inteiro, incompleto);
    if (!algumImportado)
        return;

    // The statements' period, a few days past its end, with the filters already set.
    if (inicio.isValid()) {
        dtInicio->setDate(inicio);
        dtFinal->setDate(final.addDays(3));
    }
    GetExtrato();
}

TfrmExtrato::TImportacao
TfrmExtrato::GravarLancamentos(const QList<TLancamentoDoExtrato>& lancamentos) {
    const QList<QByteArray> lotes = LotesDoExtrato(lancamentos, TamanhoDoLote);
    const int total = int(lancamentos.size());
    CentralizarAguarde();
    PanelAguarde->show();
    PanelAguarde->raise();
    TImportacao gravacao;
    for (int lote = 0; lote < lotes.size(); ++lote) {
        const int primeiro = lote * TamanhoDoLote;
        const int ultimo = std::min(primeiro + TamanhoDoLote, total) - 1;
        for (int n = primeiro + 1; n <= ultimo + 1; ++n)
            MostrarProgresso(TextoDoProgresso(n, total));
        RestResponse r;
        try {
            r = GravarLoteDoExtrato(lotes[lote]);
        } catch (const TransportError& erro) {
            PanelAguarde->hide();
            Dialogs::Error(QString::fromUtf8(erro.what()), erro.detail());
            gravacao.alcancado = false;
            return gravacao;
        }
        if (r.status > 210) {
            PanelAguarde->hide();
            Dialogs::Message("Erro ao importar: " + lancamentos[ultimo].descricao + ".");
            continue;
        }
        gravacao.gravados += ultimo - primeiro + 1;
    }
    PanelAguarde->hide();
    return gravacao;
}

void TfrmExtrato::ConcluirImportacao(QStringList linhas, bool inteiro, bool incompleto) {
    if (inteiro)
        linhas.prepend("Extrato importado com sucesso!");
    if (incompleto)
        linhas << "Importe o arquivo novamente para completar; os já gravados não se repetem.";
    if (!(Filtro.CreditoDebito + Filtro.Condominio + Filtro.LocaldaDespesa + Filtro.TipodeDespesa +
          Filtro.ContasBancarias)
             .isEmpty())
        linhas << "Filtros ativos ocultam parte dos lançamentos.";
    Dialogs::Message(linhas.join('\n'));
}

void TfrmExtrato::MostrarProgresso(const QString& texto) {
    if (PanelAguarde->text() == texto)
        return;
    PanelAguarde->setText(texto);
    // Painted now, without handing the user's clicks and keys to the window.
    PanelAguarde->repaint();
}
