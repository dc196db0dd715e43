// The OFX import of the statement window: the file is read and checked whole, its account must
// be one of the clinic's, and its lines are stored in batches that merge lines already stored,
// so importing a file again adds nothing and keeps the classification given meanwhile.
#include "views/financeiro/frmextrato.h"

#include "core/ofxreader.h"
#include "core/rest.h"
#include "platform/dialogs.h"
#include "platform/memtable/memorytable.h"
#include "platform/memtable/memorytablemodel.h"
#include "views/financeiro/extrato.h"

#include <QDateEdit>
#include <QFileInfo>
#include <QLabel>
#include <QScopeGuard>

namespace {

constexpr int TamanhoDoLote = 150;

} // namespace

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
    const QString banco = leitor.Texto(leitor.BankID);
    const QString numero = leitor.Texto(leitor.AccountID);
    int conta = -1;
    for (int r = 0; r < mContasBancarias->recordCount() && conta < 0; ++r)
        if (mContasBancarias->value(r, "banco").toString() == banco &&
            mContasBancarias->value(r, "numero").toString() == numero)
            conta = r;
    if (conta < 0) {
        Dialogs::Warning("Conta não cadastrada.");
        return;
    }
    if (!Dialogs::Question("Deseja importar o extrato bancário da conta " + numero + ", do banco " +
                           banco + "?"))
        return;

    const QList<TLancamentoDoExtrato> lancamentos =
        LancamentosDoArquivo(leitor, mContasBancarias->value(conta, "agencia").toString());
    const QList<QByteArray> lotes = LotesDoExtrato(lancamentos, TamanhoDoLote);
    const int total = int(lancamentos.size());

    m_importando = true;
    CentralizarAguarde();
    PanelAguarde->show();
    PanelAguarde->raise();
    const auto fim = qScopeGuard([this] {
        m_importando = false;
        PanelAguarde->hide();
    });
    int gravados = 0;
    bool falhou = false;
    for (int lote = 0; lote < lotes.size(); ++lote) {
        const int primeiro = lote * TamanhoDoLote;
        const int ultimo = std::min(primeiro + TamanhoDoLote, total) - 1;
        for (int n = primeiro + 1; n <= ultimo + 1; ++n)
            MostrarProgresso(TextoDoProgresso(n, total));
        RestResponse r;
        try {
            r = RestPost(CaminhoDaImportacao, lotes[lote], false,
                         {{"Prefer", "resolution=merge-duplicates"}});
        } catch (const TransportError& erro) {
            // Without the back end the next batches cannot go either: say what was stored.
            PanelAguarde->hide();
            Dialogs::Error(QString::fromUtf8(erro.what()), erro.detail());
            ConcluirImportacao(gravados, total);
            return;
        }
        if (r.status > 210) {
            falhou = true;
            PanelAguarde->hide();
            Dialogs::Message("Erro ao importar: " + lancamentos[ultimo].descricao + ".");
            continue;
        }
        gravados += ultimo - primeiro + 1;
    }
    PanelAguarde->hide();
    if (falhou)
        ConcluirImportacao(gravados, total);
    else
        Dialogs::Message("Extrato importado com sucesso!");

    // The statement's period, a few days past its end, with the filters already set.
    if (const QDate inicio = leitor.Inicio(); inicio.isValid()) {
        dtInicio->setDate(inicio);
        dtFinal->setDate(leitor.Fim().addDays(3));
    }
    GetExtrato();
}

void TfrmExtrato::ConcluirImportacao(int gravados, int total) {
    Dialogs::Message(QStringLiteral("Gravados %1 de %2 lançamentos. Importe o arquivo novamente "
                                    "para completar; os já gravados não se repetem.")
                         .arg(gravados)
                         .arg(total));
}

void TfrmExtrato::MostrarProgresso(const QString& texto) {
    if (PanelAguarde->text() == texto)
        return;
    PanelAguarde->setText(texto);
    // Painted now, without handing the user's clicks and keys to the window.
    PanelAguarde->repaint();
}
