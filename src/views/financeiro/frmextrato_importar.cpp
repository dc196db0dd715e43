// The OFX import of the statement window: the file is read and checked whole, the statements of
// each of the clinic's accounts are asked for once and stored together, in batches that leave
// lines already stored untouched, so importing a file again adds nothing and keeps the
// classification and version given meanwhile. One message ends it, a line per account.
#include "views/financeiro/frmextrato.h"

#include "platform/dialogs.h"
#include "platform/memtable/memorytable.h"
#include "views/financeiro/extrato.h"
#include "views/financeiro/ofxreader.h"

#include <QDateEdit>
#include <QFileInfo>
#include <QLabel>
#include <QScopeGuard>

#include <algorithm>

namespace {

constexpr int TamanhoDoLote = 150;

// "1 lançamento novo", "3 lançamentos novos": a count and its noun in agreement.
QString Contagem(int n, const QString& um, const QString& varios) {
    return QString::number(n) + " " + (n == 1 ? um : varios);
}

// "Conta 12345-6 (banco 341)", the statement's texts as the file writes them.
QString NomeDoExtrato(const TOFXReader& leitor, const TOFXExtrato& extrato) {
    const QString banco = leitor.Texto(extrato.BankID);
    return "Conta " + leitor.Texto(extrato.AccountID) +
           (banco.isEmpty() ? QString() : " (banco " + banco + ")");
}

// One account's line of the closing message.
QString ResultadoDaConta(const QString& nome, const TGravacaoDoExtrato& gravacao) {
    QString linha = nome + ": " + Contagem(gravacao.novos, "lançamento novo", "lançamentos novos") +
                    "; " +
                    Contagem(gravacao.jaEstavam, "já estava no extrato", "já estavam no extrato");
    if (gravacao.naoGravados > 0)
        linha += "; " + Contagem(gravacao.naoGravados, "não gravado", "não gravados");
    return linha + ".";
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

    // A statement of years takes a moment to read: the user sees that something runs until the
    // question comes.
    m_importando = true;
    const auto fim = qScopeGuard([this] {
        m_importando = false;
        PanelAguarde->hide();
    });
    CentralizarAguarde();
    PanelAguarde->show();
    PanelAguarde->raise();
    MostrarProgresso("Lendo o arquivo...");
    TOFXReader leitor(this);
    leitor.setOFXFile(arquivo);
    const bool lido = leitor.Import();
    PanelAguarde->hide();
    if (!lido) {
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

    // The statements of each registered account, in the order the file first names them: a
    // bank's export may hold one account twice. A statement of no registered account stands
    // alone.
    struct TGrupo {
        int conta = -1;
        QList<TOFXExtrato> extratos;
    };
    QList<TGrupo> grupos;
    for (const TOFXExtrato& extrato : std::as_const(extratos)) {
        const int conta = ContaDoExtrato(leitor, extrato);
        const auto grupo = std::find_if(grupos.begin(), grupos.end(),
                                        [conta](const TGrupo& g) { return g.conta == conta; });
        if (conta >= 0 && grupo != grupos.end())
            grupo->extratos << extrato;
        else
            grupos << TGrupo{conta, {extrato}};
    }

    QStringList linhas;
    bool inteiro = true;
    bool incompleto = false;
    bool algumImportado = false;
    QDate inicio;
    QDate final;
    for (const TGrupo& grupo : std::as_const(grupos)) {
        if (grupo.conta < 0) {
            inteiro = false;
            linhas << NomeDoExtrato(leitor, grupo.extratos.first()) +
                          ": não cadastrada; nada gravado.";
            continue;
        }
        const TContaDoExtrato conta{mContasBancarias->value(grupo.conta, "banco").toString(),
                                    mContasBancarias->value(grupo.conta, "agencia").toString(),
                                    mContasBancarias->value(grupo.conta, "numero").toString()};
        const QString nome = "Conta " + conta.numero + " (banco " + conta.banco + ")";
        if (!Dialogs::Question("Deseja importar o extrato bancário da conta " + conta.numero +
                               ", do banco " + conta.banco + "?")) {
            inteiro = false;
            linhas << nome + ": nada gravado.";
            continue;
        }
        algumImportado = true;
        QList<TLancamentoDoExtrato> lancamentos;
        for (const TOFXExtrato& extrato : grupo.extratos) {
            lancamentos << LancamentosDoExtrato(leitor, extrato, conta);
            if (const QDate d = leitor.Inicio(extrato);
                d.isValid() && (!inicio.isValid() || d < inicio))
                inicio = d;
            if (const QDate d = leitor.Fim(extrato); d.isValid() && d > final)
                final = d;
        }
        const int total = int(lancamentos.size());
        CentralizarAguarde();
        PanelAguarde->show();
        PanelAguarde->raise();
        const TGravacaoDoExtrato gravacao =
            GravarLancamentos(lancamentos, TamanhoDoLote, [this, total](int n) {
                MostrarProgresso(TextoDoProgresso(n, total));
            });
        PanelAguarde->hide();
        for (const auto& recusado : gravacao.recusados)
            Dialogs::Message("Erro ao importar: " + recusado.descricao + ".\n" + recusado.resposta);
        linhas << ResultadoDaConta(nome, gravacao);
        if (gravacao.naoGravados > 0) {
            inteiro = false;
            incompleto = true;
        }
        if (!gravacao.alcancado) {
            // Without the back end neither the next accounts nor the reload can go.
            Dialogs::Error(gravacao.erro, gravacao.detalhe);
            ConcluirImportacao(linhas, inteiro, incompleto);
            return;
        }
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
