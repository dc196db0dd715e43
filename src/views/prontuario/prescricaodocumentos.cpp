#include "views/prontuario/prescricaodocumentos.h"

#include "core/getresterror.h"
#include "core/leitura.h"
#include "core/pegarprimeirasletras.h"
#include "platform/jsonreader.h"
#include "platform/jsonwriter.h"
#include "platform/memtable/memorytable.h"

namespace {

QString TabelaDocumentos(TTipoDocumento tipo) {
    return tipo == TTipoDocumento::Atestado ? QStringLiteral("prontuario_atestados")
                                            : QStringLiteral("prontuario_laudos");
}

QString TabelaTemplates(TTipoDocumento tipo) {
    return tipo == TTipoDocumento::Atestado ? QStringLiteral("template_atestados")
                                            : QStringLiteral("template_laudos");
}

TLeitura Lida(const TMemoryTable* DataSet) {
    return DataSet->isEmpty() ? TLeitura::SemLinhas : TLeitura::ComLinhas;
}

} // namespace

TMemoryTable* NovaTabelaDocumentos(TTipoDocumento tipo, QObject* parent) {
    auto* tabela = new TMemoryTable(parent);
    tabela->addField("id", TFieldType::Integer);
    tabela->addField("titulo", TFieldType::Text);
    tabela->addField("texto", TFieldType::Text);
    if (tipo == TTipoDocumento::Atestado)
        tabela->addField("cid", TFieldType::Text);
    tabela->addField("data", TFieldType::Date);
    tabela->addField("versao", TFieldType::Integer);
    tabela->addField("profissional", TFieldType::Text, "prontuario.users.username");
    tabela->addField("abreviatura", TFieldType::Text);
    return tabela;
}

TMemoryTable* NovaTabelaTemplates(QObject* parent) {
    return new TMemoryTable({{"id", TFieldType::Integer},
                             {"user_id", TFieldType::Text},
                             {"titulo", TFieldType::Text},
                             {"texto", TFieldType::Text}},
                            parent);
}

TLeitura AbrirDocumentosPorPaciente(TTipoDocumento tipo, qint64 pacienteId, TMemoryTable* DataSet) {
    TLeitura lida = TLeitura::Falhou;
    LerJuntas({LeituraDosDocumentos(tipo, pacienteId, DataSet, lida)});
    return lida;
}

TLeituraJunta LeituraDosDocumentos(TTipoDocumento tipo, qint64 pacienteId, TMemoryTable* DataSet,
                                   TLeitura& lida) {
    return {TabelaDocumentos(tipo) + QStringLiteral("?paciente_id=eq.") +
                QString::number(pacienteId) +
                QStringLiteral("&select=*,prontuario(users(username))"),
            [DataSet, &lida](const RestResponse& resposta) {
                lida = GetRestError("get", resposta.status, QString::fromUtf8(resposta.body))
                           ? TLeitura::Falhou
                           : Carregar_ProntuarioDocumentos_NoDataSet(resposta.body, DataSet);
                return true;
            }};
}

TLeitura Carregar_ProntuarioDocumentos_NoDataSet(const QByteArray& lista, TMemoryTable* DataSet) {
    DataSet->emptyTable();
    DataSet->appendJson(lista, [DataSet](const QJsonObject&) {
        const QString profissional = DataSet->field("profissional").asString();
        if (!profissional.isEmpty())
            DataSet->field("abreviatura").setValue(PegarPrimeirasLetras(profissional));
    });
    DataSet->sortOnFields({TSortKey("data", true)});
    DataSet->first();
    return Lida(DataSet);
}

TLeitura AbrirTemplatesDocumentos(TTipoDocumento tipo, const QString& userId,
                                  TMemoryTable* DataSet) {
    TLeitura lida = TLeitura::Falhou;
    LerJuntas({LeituraDosTemplatesDocumentos(tipo, userId, DataSet, lida)});
    return lida;
}

TLeituraJunta LeituraDosTemplatesDocumentos(TTipoDocumento tipo, const QString& userId,
                                            TMemoryTable* DataSet, TLeitura& lida) {
    return {TabelaTemplates(tipo) + QStringLiteral("?user_id=eq.") + userId +
                QStringLiteral("&select=*"),
            [DataSet, &lida](const RestResponse& resposta) {
                lida = GetRestError("get", resposta.status, QString::fromUtf8(resposta.body))
                           ? TLeitura::Falhou
                           : Carregar_TemplatesDocumentos_NoDataSet(resposta.body, DataSet);
                return true;
            }};
}

TLeitura Carregar_TemplatesDocumentos_NoDataSet(const QByteArray& lista, TMemoryTable* DataSet) {
    DataSet->emptyTable();
    DataSet->appendJson(lista);
    DataSet->sortOnFields({TSortKey("titulo")});
    DataSet->first();
    return Lida(DataSet);
}

QByteArray CorpoDoDocumento(TTipoDocumento tipo, qint64 pacienteId, const TDocumento& documento,
                            const QString& cid, qint32 ProntuarioId) {
    JsonObjectWriter corpo;
    if (tipo == TTipoDocumento::Atestado)
        corpo.text("paciente_id", QString::number(pacienteId));
    else
        corpo.integer("paciente_id", pacienteId);
    // A window opened without a consultation may say so with a negative id.
    if (ProntuarioId >= 0)
        corpo.integer("prontuario_id", ProntuarioId);
    corpo.date("data", documento.Data.date())
        .trimmedText("titulo", documento.Titulo)
        .trimmedText("texto", documento.Texto);
    if (tipo == TTipoDocumento::Atestado)
        corpo.trimmedText("cid", cid);
    return corpo.toJson();
}

const TTabelaGravada& TabelaGravadaDoDocumento(TTipoDocumento tipo) {
    static const TTabelaGravada atestados{
        .tabela = "prontuario_atestados",
        .este = "Este atestado",
        .colunas = {{.membro = "titulo", .rotulo = "Título"},
                    {.membro = "texto", .rotulo = "Texto"},
                    {.membro = "data", .rotulo = "Data", .tipo = TTipoDeColuna::Data},
                    {.membro = "cid", .rotulo = "CID"}}};
    static const TTabelaGravada laudos{
        .tabela = "prontuario_laudos",
        .este = "Este laudo",
        .colunas = {{.membro = "titulo", .rotulo = "Título"},
                    {.membro = "texto", .rotulo = "Texto"},
                    {.membro = "data", .rotulo = "Data", .tipo = TTipoDeColuna::Data}}};
    return tipo == TTipoDocumento::Atestado ? atestados : laudos;
}

namespace {

const bool atestadosRegistrados = RegistrarTabela(
    []() -> const TTabelaGravada& { return TabelaGravadaDoDocumento(TTipoDocumento::Atestado); });
const bool laudosRegistrados = RegistrarTabela(
    []() -> const TTabelaGravada& { return TabelaGravadaDoDocumento(TTipoDocumento::Laudo); });

} // namespace

TGravacao Salvar_Documento(TTipoDocumento tipo, qint64 pacienteId, TDocumento& documento,
                           const QString& cid, qint32 ProntuarioId,
                           const TLinhaCarregada& carregado) {
    const QByteArray corpo = CorpoDoDocumento(tipo, pacienteId, documento, cid, ProntuarioId);
    const TTabelaGravada& tabela = TabelaGravadaDoDocumento(tipo);
    const TGravacao g =
        documento.Id == 0 ? InserirLinha(tabela, corpo) : GravarLinha(tabela, carregado, corpo);
    if (g.gravado() && JsonHas(g.linha(), "id"))
        documento.Id = qint32(JsonInt(g.linha(), "id"));
    return g;
}

TGravacao Apagar_ProntuarioDocumento(TTipoDocumento tipo, const TLinhaCarregada& carregado) {
    return ApagarLinha(TabelaGravadaDoDocumento(tipo), carregado);
}

QString PreencherNomeDoPaciente(const QString& texto, const QString& nome) {
    return QString(texto).replace(QStringLiteral("{{nome_do_paciente}}"), nome, Qt::CaseSensitive);
}

bool DocumentoBloqueadoEm(const QDateTime& data, const QDateTime& agora) {
    return agora.addDays(-1) > data;
}
