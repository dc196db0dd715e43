/*
 * Turns a price table's procedures into request bodies, describes the editable procedure table and
 * the read-only catalogue, builds the catalogue search URL, and copies a saved procedure into the
 * local file. A save takes the grid's current row into a TProcedimentoDaTabela, serialises it with
 * CorpoDoProcedimento and passes it to GravarLinha. A new procedure instead goes through
 * CorpoDoNovoProcedimento and InserirLinha. Both table descriptions are function-local statics,
 * registered during static initialization. The local refresh fetches the changed procedures from
 * the server first, and only then writes the saved row inside a local transaction.
 */
#include "views/financeiro/procedimentodatabela.h"

#include "core/copiarplanodesaude.h"
#include "core/encodeurl.h"
#include "core/getatualizarplanosdesaude.h"
#include "core/transacaolocal.h"
#include "platform/jsonwriter.h"
#include "platform/memtable/memorytable.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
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
    // The value is compared after rounding to cents. For example, 0.004 becomes 0.4, which rounds
    // to 0 and is sent as null, while 0.005 becomes 0.5, which rounds away from zero to 1 and is
    // sent as an amount. Negative values behave the same way, so -0.004 is also null.
    if (std::round(valor * 100) == 0)
        corpo.null(nome);
    else
        corpo.amount(nome, valor);
}

// This gives the shortest text that reads back as the same double, so 2.0 is written as "2" and
// 1.5 as "1.5", not with fixed decimals. It is emitted raw, without quotes.
QByteArray MaisCurto(double valor) {
    return QString::number(valor, 'g', QLocale::FloatingPointShortest).toLatin1();
}

QString Palavra(const QString& palavra) {
    // In the filter's pattern syntax, '*' is the wildcard on each side, so the word can match
    // anywhere in the description.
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
    // An order of 0 is sent as null rather than 0.
    if (p.ordem == 0)
        corpo.null("ordem");
    else
        corpo.integer("ordem", p.ordem);
    corpo.trimmedText("porte_anestesico", p.porteAnestesico)
        .amount("quantidade", p.quantidade)
        .text("tipo_procedimento", p.tipoProcedimento)
        .amount("valor", p.valor);
    ValorOuNulo(corpo, "co", p.co);
    // Custo, quantidade, valor and repasse_fixo are always sent as amounts, even at zero, unlike
    // fator and co.
    return corpo.trimmedText("porte", p.porte)
        .text("faturar_guia", Sim(p.faturarGuia))
        .amount("repasse_fixo", p.repasseFixo)
        .toJson();
}

QByteArray CorpoDoNovoProcedimento(const TNovoProcedimento& p) {
    JsonObjectWriter corpo = JsonObjectWriter::BlankAfterColon();
    // Unlike an edit, this body fixes ativo and faturar_guia to true, writes fator raw in its
    // shortest form, and writes quantidade and co through integer().
    corpo.integer("plano_de_saude_tabela_id", p.tabelaId)
        .text("ativo", "true")
        .trimmedText("descricao", p.descricao)
        .trimmedText("codigo_tuss", p.codigoTuss)
        .raw("fator", MaisCurto(p.fator))
        .integer("numero_auxiliares", p.numeroAuxiliares)
        .integer("ordem", p.ordem)
        .trimmedText("porte_anestesico", p.porteAnestesico)
        .integer("quantidade", p.quantidade);
    // tipo_procedimento is left out of the body when empty, rather than sent as empty text.
    if (!p.tipoProcedimento.isEmpty())
        corpo.text("tipo_procedimento", p.tipoProcedimento);
    return corpo.amount("valor", p.valor)
        .integer("co", p.co)
        .trimmedText("porte", p.porte)
        .text("faturar_guia", "true")
        .toJson();
}

QString BuscaDeProcedimentos(const QString& texto) {
    // The text is split on single spaces and only the first two pieces are used. For example,
    // "consulta medica geral" gives "*consulta*,*medica*". "a  b", with two spaces, has an empty
    // second piece, so only "*a*" is used. An empty text still gives one pattern, "**".
    const QStringList palavras = texto.split(' ');
    QString lista = Palavra(palavras.value(0));
    if (!palavras.value(1).isEmpty())
        lista += ',' + Palavra(palavras.value(1));
    // The two patterns are matched with ilike(any), case-insensitively, so either one can match.
    // Results are ordered by description, descending.
    return "procedimentos?descricao=ilike(any).{" + lista + "}&select=*&order=descricao.desc";
}

const TTabelaGravada& TabelaDosProcedimentosDaTabela() {
    // A price table's numbers are numeric(10,2): below 10^8.
    constexpr double MaiorDaTabela = 99999999.99;
    // Every numeric column except quantidade has a lower bound of 0, and all of them are capped at
    // MaiorDaTabela.
    static const TTabelaGravada tabela{
        .tabela = "plano_de_saude_procedimentos",
        .este = "Este procedimento",
        .colunas = {
            {.membro = "descricao", .rotulo = "Descrição"},
            {.membro = "ordem", .rotulo = "Ordem", .tipo = TTipoDeColuna::Inteiro},
            {.membro = "codigo_tuss", .rotulo = "Código"},
            {.membro = "custo",
             .rotulo = "Custo",
             .tipo = TTipoDeColuna::Numero,
             .minimo = 0,
             .maximo = MaiorDaTabela},
            {.membro = "numero_auxiliares",
             .rotulo = "Número de auxiliares",
             .tipo = TTipoDeColuna::Inteiro},
            {.membro = "porte_anestesico", .rotulo = "Porte anestésico"},
            {.membro = "quantidade",
             .rotulo = "Qdade",
             .tipo = TTipoDeColuna::Quantidade,
             .maximo = MaiorDaTabela},
            {.membro = "tipo_procedimento", .rotulo = "Tipo de procedimento"},
            {.membro = "porte", .rotulo = "Porte"},
            {.membro = "fator",
             .rotulo = "Fator",
             .tipo = TTipoDeColuna::Numero,
             .minimo = 0,
             .maximo = MaiorDaTabela},
            {.membro = "co",
             .rotulo = "CO",
             .tipo = TTipoDeColuna::Numero,
             .minimo = 0,
             .maximo = MaiorDaTabela},
            {.membro = "valor",
             .rotulo = "Valor",
             .tipo = TTipoDeColuna::Numero,
             .minimo = 0,
             .maximo = MaiorDaTabela},
            {.membro = "ativo", .rotulo = "Ativo", .tipo = TTipoDeColuna::Marca},
            {.membro = "faturar_guia", .rotulo = "Faturar Guia Tiss", .tipo = TTipoDeColuna::Marca},
            {.membro = "repasse_fixo",
             .rotulo = "Repasse fixo ($)",
             .tipo = TTipoDeColuna::Numero,
             .minimo = 0,
             .maximo = MaiorDaTabela}}};
    return tabela;
}

namespace {

const bool tabelaDosProcedimentosDaTabelaRegistrada =
    RegistrarTabela(&TabelaDosProcedimentosDaTabela);

} // namespace

const TTabelaGravada& TabelaDoCatalogo() {
    // Read only: the catalogue is the standard list of procedures, never written by the clinic.
    static const TTabelaGravada tabela{
        .tabela = "procedimentos",
        .este = "Este procedimento",
        .versao = TVersao::Nenhuma,
        .colunas = {
            {.membro = "descricao", .rotulo = "Descrição"},
            {.membro = "codigo_tuss", .rotulo = "Código"},
            {.membro = "custo", .rotulo = "Custo", .tipo = TTipoDeColuna::Numero},
            {.membro = "fator", .rotulo = "Fator", .tipo = TTipoDeColuna::Numero, .minimo = 0},
            {.membro = "numero_auxiliares",
             .rotulo = "Número de auxiliares",
             .tipo = TTipoDeColuna::Inteiro},
            {.membro = "ordem", .rotulo = "Ordem", .tipo = TTipoDeColuna::Inteiro},
            {.membro = "porte_anestesico", .rotulo = "Porte anestésico"},
            {.membro = "quantidade", .rotulo = "Qdade", .tipo = TTipoDeColuna::Quantidade},
            {.membro = "tipo_procedimento", .rotulo = "Tipo de procedimento"},
            {.membro = "valor", .rotulo = "Valor", .tipo = TTipoDeColuna::Numero},
            {.membro = "co", .rotulo = "CO", .tipo = TTipoDeColuna::Numero},
            {.membro = "porte", .rotulo = "Porte"}}};
    return tabela;
}

namespace {

const bool tabelaDoCatalogoRegistrada = RegistrarTabela(&TabelaDoCatalogo);

} // namespace

TGravacao InserirProcedimentoDaTabela(const TNovoProcedimento& procedimento) {
    return InserirLinha(TabelaDosProcedimentosDaTabela(), CorpoDoNovoProcedimento(procedimento));
}

TGravacao GravarProcedimentoDaTabela(const TMemoryTable& t) {
    // A missing field name here would surface through field(), not as a default value.
    const auto campo = [&t](const char* nome) -> TField& { return t.field(nome); };
    // This is positional aggregate initialisation, so the order of these fields must match the
    // member order of TProcedimentoDaTabela.
    const TProcedimentoDaTabela procedimento{
        campo("ativo").asBoolean(),      campo("descricao").asString(),
        campo("codigo_tuss").asString(), campo("custo").asFloat(),
        campo("fator").asFloat(),        campo("numero_auxiliares").asInteger(),
        campo("ordem").asInteger(),      campo("porte_anestesico").asString(),
        campo("quantidade").asFloat(),   campo("tipo_procedimento").asString(),
        campo("valor").asFloat(),        campo("co").asFloat(),
        campo("porte").asString(),       campo("faturar_guia").asBoolean(),
        campo("repasse_fixo").asFloat(),
    };
    return GravarLinha(TabelaDosProcedimentosDaTabela(),
                       LinhaCarregada(t, TabelaDosProcedimentosDaTabela()),
                       CorpoDoProcedimento(procedimento));
}

TProcedimentosMudados Atualizar_PlanosDeSaude_Procedimentos_Local(const QJsonArray& linhas) {
    TProcedimentosMudados mudados;
    // An empty reply returns empty results without contacting the server or touching the local
    // file.
    if (linhas.isEmpty())
        return mudados;
    // The fetch fills mudados with the changed procedures. If it fails, the error is thrown before
    // the local transaction opens, so this function writes nothing locally.
    if (!Get_Atualizar_PlanosDeSaude_Procedimentos_ParaLocal({}, &mudados))
        throw std::runtime_error("o servidor não enviou os procedimentos alterados");
    // Only the reply's first row is copied locally, wrapped as a one-element array.
    const QJsonArray salvo{linhas.first()};
    TTransacaoLocal transacao;
    SubstituirProcedimentos(QJsonDocument(salvo).toJson(QJsonDocument::Compact));
    transacao.concluir();
    // The saved row's id is added to the ids the fetch reported, so callers see it among the
    // changed procedures even if the fetch did not list it.
    mudados.ids << salvo.first().toObject().value("id").toInteger();
    return mudados;
}
