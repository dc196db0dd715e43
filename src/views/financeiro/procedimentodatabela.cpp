#include "views/financeiro/procedimentodatabela.h"

#include "core/copiarplanodesaude.h"
#include "core/encodeurl.h"
#include "core/getatualizarplanosdesaude.h"
#include "core/linhasdaresposta.h"
#include "core/transacaolocal.h"
#include "platform/jsonwriter.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLocale>
#include <QStringList>
#include <cmath>
#include <stdexcept>

namespace {

QString Sim(bool valor) {
    return valor ? "true" : "false";
}

// A figure with two decimals; none (null) when it shows as 0.00.
void ValorOuNulo(JsonObjectWriter& corpo, const QString& nome, double valor) {
    if (std::round(valor * 100) == 0)
        corpo.null(nome);
    else
        corpo.amount(nome, valor);
}

QByteArray MaisCurto(double valor) {
    return QString::number(valor, 'g', QLocale::FloatingPointShortest).toLatin1();
}

QString Palavra(const QString& palavra) {
    return EncodeListValue('*' + palavra + '*');
}

} // namespace

QByteArray CorpoDoProcedimento(const TProcedimentoDaTabela& p) {
    JsonObjectWriter corpo = JsonObjectWriter::BlankAfterColon();
    corpo.text("ativo", Sim(p.ativo))
        .trimmedText("descricao", p.descricao)
        .trimmedText("codigo_tuss", p.codigoTuss)
        .amount("custo", p.custo);
    ValorOuNulo(corpo, "fator", p.fator);
    corpo.integer("numero_auxiliares", p.numeroAuxiliares);
    if (p.ordem == 0)
        corpo.null("ordem");
    else
        corpo.integer("ordem", p.ordem);
    corpo.trimmedText("porte_anestesico", p.porteAnestesico)
        .amount("quantidade", p.quantidade)
        .text("tipo_procedimento", p.tipoProcedimento)
        .amount("valor", p.valor);
    ValorOuNulo(corpo, "co", p.co);
    return corpo.trimmedText("porte", p.porte)
        .text("faturar_guia", Sim(p.faturarGuia))
        .amount("repasse_fixo", p.repasseFixo)
        .toJson();
}

QByteArray CorpoDoNovoProcedimento(const TNovoProcedimento& p) {
    JsonObjectWriter corpo = JsonObjectWriter::BlankAfterColon();
    corpo.integer("plano_de_saude_tabela_id", p.tabelaId)
        .text("ativo", "true")
        .trimmedText("descricao", p.descricao)
        .trimmedText("codigo_tuss", p.codigoTuss)
        .raw("fator", MaisCurto(p.fator))
        .integer("numero_auxiliares", p.numeroAuxiliares)
        .integer("ordem", p.ordem)
        .trimmedText("porte_anestesico", p.porteAnestesico)
        .integer("quantidade", p.quantidade);
    if (!p.tipoProcedimento.isEmpty())
        corpo.text("tipo_procedimento", p.tipoProcedimento);
    return corpo.amount("valor", p.valor)
        .integer("co", p.co)
        .trimmedText("porte", p.porte)
        .text("faturar_guia", "true")
        .toJson();
}

QString BuscaDeProcedimentos(const QString& texto) {
    const QStringList palavras = texto.split(' ');
    QString lista = Palavra(palavras.value(0));
    if (!palavras.value(1).isEmpty())
        lista += ',' + Palavra(palavras.value(1));
    return "procedimentos?descricao=ilike(any).{" + lista + "}&select=*&order=descricao.desc";
}

void Atualizar_PlanosDeSaude_Procedimentos_Local(const QByteArray& resposta) {
    const QJsonArray linhas = LinhasDaResposta(resposta);
    if (linhas.isEmpty())
        return;
    if (!Get_Atualizar_PlanosDeSaude_Procedimentos_ParaLocal())
        throw std::runtime_error("o servidor não enviou os procedimentos alterados");
    const QJsonArray salvo{linhas.first()};
    TTransacaoLocal transacao;
    TTransacaoLocal::apagarIds("plano_de_saude_procedimentos", salvo);
    Copiar_PlanoDeSaude_Procedimentos_ParaLocal(
        QJsonDocument(salvo).toJson(QJsonDocument::Compact));
    transacao.concluir();
}
