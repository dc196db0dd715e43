#include "views/prontuario/prescricaodocumentos.h"

#include "core/getresterror.h"
#include "core/pegarprimeirasletras.h"
#include "core/rest.h"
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
    const RestResponse resposta = RestGet(
        TabelaDocumentos(tipo) + QStringLiteral("?paciente_id=eq.") + QString::number(pacienteId) +
        QStringLiteral("&select=*,prontuario(users(username))"));
    if (GetRestError("get", resposta.status, QString::fromUtf8(resposta.body)))
        return TLeitura::Falhou;
    return Carregar_ProntuarioDocumentos_NoDataSet(resposta.body, DataSet);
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
    const RestResponse resposta = RestGet(TabelaTemplates(tipo) + QStringLiteral("?user_id=eq.") +
                                          userId + QStringLiteral("&select=*"));
    if (GetRestError("get", resposta.status, QString::fromUtf8(resposta.body)))
        return TLeitura::Falhou;
    return Carregar_TemplatesDocumentos_NoDataSet(resposta.body, DataSet);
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

TGravacaoDoDocumento Salvar_Documento(TTipoDocumento tipo, qint64 pacienteId, TDocumento& documento,
                                      const QString& cid, qint32 ProntuarioId) {
    const QByteArray corpo = CorpoDoDocumento(tipo, pacienteId, documento, cid, ProntuarioId);
    if (documento.Id == 0) {
        const RestResponse resposta = RestPost(TabelaDocumentos(tipo), corpo, true);
        if (GetRestError("post", resposta.status, QString::fromUtf8(resposta.body)))
            return TGravacaoDoDocumento::Recusado;
        const QJsonArray linhas = JsonParseArray(resposta.body);
        if (!linhas.isEmpty() && JsonHas(linhas.at(0), "id"))
            documento.Id = qint32(JsonInt(linhas.at(0), "id"));
        return TGravacaoDoDocumento::Gravado;
    }
    if (documento.Id < 0)
        return TGravacaoDoDocumento::Recusado;
    const RestResponse resposta = RestPatch(TabelaDocumentos(tipo) + QStringLiteral("?id=eq.") +
                                                QString::number(documento.Id),
                                            corpo, true);
    const QString operacao = tipo == TTipoDocumento::Atestado ? "post" : "patch";
    if (GetRestError(operacao, resposta.status, QString::fromUtf8(resposta.body)))
        return TGravacaoDoDocumento::Recusado;
    // A PATCH that reached no row stored nothing.
    return JsonParseArray(resposta.body).isEmpty() ? TGravacaoDoDocumento::NaoEncontrado
                                                   : TGravacaoDoDocumento::Gravado;
}

bool Apagar_ProntuarioDocumento(TTipoDocumento tipo, qint32 documentoId) {
    const RestResponse resposta = RestDelete(TabelaDocumentos(tipo) + QStringLiteral("?id=eq.") +
                                             QString::number(documentoId));
    return !GetRestError("apagar", resposta.status, QString::fromUtf8(resposta.body));
}

QString PreencherNomeDoPaciente(const QString& texto, const QString& nome) {
    return QString(texto).replace(QStringLiteral("{{nome_do_paciente}}"), nome, Qt::CaseSensitive);
}

bool DocumentoBloqueadoEm(const QDateTime& data, const QDateTime& agora) {
    return agora.addDays(-1) > data;
}
