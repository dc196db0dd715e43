// The OFX import of the statement window: the file is read and checked whole, the statements of
// each of the clinic's accounts are asked for once and stored together, in batches that leave
// lines already stored untouched, so importing a file again adds nothing and keeps the
// classification and version given meanwhile. One message ends it, a line per account.
#include "views/financeiro/frmextrato.h"

#include "core/getresterror.h"
#include "core/leitura.h"
#include "platform/dialogs.h"
#include "platform/memtable/memorytable.h"
#include "platform/textodemoeda.h"
#include "views/financeiro/extrato.h"
#include "views/financeiro/ofxreader.h"

#include <QDateEdit>
#include <QFileInfo>
#include <QLabel>
#include <QScopeGuard>
#include <QSet>

#include <algorithm>

namespace {

constexpr int TamanhoDoLote = 150;

// "1 lançamento novo", "3 lançamentos novos": a count and its noun in agreement.
QString Contagem(int n, const QString& um, const QString& varios) {
    return QString::number(n) + " " + (n == 1 ? um : varios);
}

// "Poupança 12345-6 (banco 341): não cadastrada; nada gravado."
QString NaoCadastrada(const TContaDoExtrato& doArquivo) {
    return NomeDaConta(doArquivo) + (doArquivo.tipo == TipoCartao
                                         ? QStringLiteral(": não cadastrado; nada gravado.")
                                         : QStringLiteral(": não cadastrada; nada gravado."));
}

// One account's line of the closing message.
QString ResultadoDaConta(const QString& nome, const TGravacaoDoExtrato& gravacao) {
    QString linha = nome + ": " + Contagem(gravacao.novos, "lançamento novo", "lançamentos novos") +
                    "; " +
                    Contagem(gravacao.jaEstavam, "já estava no extrato", "já estavam no extrato");
    if (gravacao.parecidos > 0)
        linha += "; " + Contagem(gravacao.parecidos, "parecido com lançamento gravado, não gravado",
                                 "parecidos com lançamentos gravados, não gravados");
    if (gravacao.repetidos > 0)
        linha += "; " + Contagem(gravacao.repetidos, "repetido no arquivo", "repetidos no arquivo");
    if (gravacao.naoGravados > 0)
        linha += "; " + Contagem(gravacao.naoGravados, "não gravado", "não gravados");
    return linha + ".";
}

} // namespace

TContaDoExtrato TfrmExtrato::ContaCadastrada(int linha) const {
    // An account registered before accounts had a kind reads an empty one.
    return TContaDoExtrato{mContasBancarias->value(linha, "banco").toString(),
                           mContasBancarias->value(linha, "agencia").toString(),
                           mContasBancarias->value(linha, "numero").toString(),
                           mContasBancarias->value(linha, "tipo").toString(),
                           mContasBancarias->value(linha, "id").toLongLong()};
}

QList<TContaDoExtrato> TfrmExtrato::ContasCadastradas() const {
    QList<TContaDoExtrato> contas;
    for (int r = 0; r < mContasBancarias->recordCount(); ++r)
        contas << ContaCadastrada(r);
    return contas;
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

    const QList<TContaDoExtrato> contas = ContasCadastradas();
    if (extratos.size() == 1 && ContaDoExtrato(contas, ContaDoArquivo(leitor, extratos[0])) < 0) {
        if (extratos[0].Tipo != TipoContaCorrente) {
            Dialogs::Warning(NaoCadastrada(ContaDoArquivo(leitor, extratos[0])));
            return;
        }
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
        const int conta = ContaDoExtrato(contas, ContaDoArquivo(leitor, extrato));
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
    qint64 gravadas = 0; // the lines the statements' period now holds at least
    for (const TGrupo& grupo : std::as_const(grupos)) {
        const TContaDoExtrato doArquivo = ContaDoArquivo(leitor, grupo.extratos.first());
        if (grupo.conta < 0) {
            inteiro = false;
            linhas << NaoCadastrada(doArquivo);
            continue;
        }
        const TContaDoExtrato& conta = contas[grupo.conta];
        const QString nome =
            NomeDaConta({conta.banco, conta.agencia, conta.numero, doArquivo.tipo});
        if (!Dialogs::Question(PerguntaDaImportacao(conta, doArquivo))) {
            inteiro = false;
            linhas << nome + ": nada gravado.";
            continue;
        }
        // A year's statement takes a moment to prepare: the user sees at once that it runs.
        CentralizarAguarde();
        PanelAguarde->show();
        PanelAguarde->raise();
        MostrarProgresso("Preparando os lançamentos...");
        QList<TLancamentoDoExtrato> lancamentos;
        for (const TOFXExtrato& extrato : grupo.extratos) {
            lancamentos << LancamentosDoExtrato(leitor, extrato, conta);
            if (const QDate d = leitor.Inicio(extrato);
                d.isValid() && (!inicio.isValid() || d < inicio))
                inicio = d;
            if (const QDate d = leitor.Fim(extrato); d.isValid() && d > final)
                final = d;
        }
        const int repetidos = TirarRepetidos(lancamentos);
        const std::optional<int> parecidos = TirarParecidos(conta, lancamentos);
        if (!parecidos) {
            PanelAguarde->hide();
            inteiro = false;
            linhas << nome + ": nada gravado.";
            continue;
        }
        algumImportado = true;
        if (*parecidos > 0)
            inteiro = false;
        const int total = int(lancamentos.size());
        TGravacaoDoExtrato gravacao =
            GravarLancamentos(lancamentos, TamanhoDoLote, [this, total](int n) {
                MostrarProgresso(TextoDoProgresso(n, total));
            });
        gravacao.repetidos = repetidos;
        gravacao.parecidos = *parecidos;
        PanelAguarde->hide();
        for (const auto& recusado : gravacao.recusados)
            Dialogs::Message("Erro ao importar: " + recusado.descricao + ".\n" + recusado.resposta);
        linhas << ResultadoDaConta(nome, gravacao);
        gravadas += gravacao.novos + gravacao.jaEstavam;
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
    GetExtrato(JanelaDeUmPeriodo(gravadas));
}

std::optional<int> TfrmExtrato::TirarParecidos(const TContaDoExtrato& conta,
                                               QList<TLancamentoDoExtrato>& lancamentos) {
    if (lancamentos.isEmpty())
        return 0;
    const auto [primeiro, ultimo] =
        std::minmax_element(lancamentos.cbegin(), lancamentos.cend(),
                            [](const TLancamentoDoExtrato& a, const TLancamentoDoExtrato& b) {
                                return a.data < b.data;
                            });
    const TLancamentosGravados gravados =
        LerLancamentosGravados(conta, primeiro->data, ultimo->data);
    if (gravados.recusa) {
        PanelAguarde->hide();
        GetRestError("get", gravados.recusa->status, QString::fromUtf8(gravados.recusa->body));
        return std::nullopt;
    }
    const QList<TParecido> pares = LancamentosParecidos(gravados.lancamentos, lancamentos);
    if (pares.isEmpty())
        return 0;
    // The first pair, as the user compares them.
    const auto descrever = [](const TLancamentoDoExtrato& l) {
        QStringList partes{l.data.toString("dd/MM/yyyy"), l.descricao};
        if (!l.documento.isEmpty())
            partes << "documento " + l.documento;
        if (!l.fitid.isEmpty())
            partes << "identificador " + l.fitid;
        partes << TextoDeMoeda(l.centavos);
        return partes.join(", ");
    };
    const int n = int(pares.size());
    PanelAguarde->hide();
    const bool gravar = Dialogs::Question(
        (n == 1 ? QStringLiteral("1 lançamento parece já estar no extrato")
                : QString::number(n) + " lançamentos parecem já estar no extrato") +
        " com outro texto, documento ou identificador. Gravar também?\n\nNo arquivo: " +
        descrever(lancamentos[pares.first().aGravar]) +
        "\nNo extrato: " + descrever(gravados.lancamentos[pares.first().gravado]));
    PanelAguarde->show();
    if (gravar)
        return 0;
    QSet<int> fora;
    for (const TParecido& p : pares)
        fora.insert(p.aGravar);
    QList<TLancamentoDoExtrato> restantes;
    for (int i = 0; i < lancamentos.size(); ++i)
        if (!fora.contains(i))
            restantes << lancamentos[i];
    lancamentos = restantes;
    return n;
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
