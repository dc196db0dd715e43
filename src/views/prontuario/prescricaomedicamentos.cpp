#include "views/prontuario/prescricaomedicamentos.h"

#include "core/getresterror.h"
#include "core/leitura.h"
#include "core/pegarprimeirasletras.h"
#include "platform/jsonreader.h"
#include "platform/jsonwriter.h"
#include "platform/memtable/memorytable.h"

#include <QStringList>

#include <algorithm>

namespace {

const QString Tabela = QStringLiteral("prontuario_medicamentos");

// A prescription's date as text; a line is always stored with one.
QString Data(const QDate& data) {
    return data.toString("yyyy-MM-dd");
}

// A page's change: nothing to send when the page has no stored line yet.
TGravacao AlterarPagina(qint64 PacienteId, qint64 ProntuarioId, int Pagina,
                        const QList<qint64>& linhas, const JsonObjectWriter& corpo) {
    const QString filtro = FiltroDaPagina(PacienteId, ProntuarioId, Pagina, linhas);
    if (filtro.isEmpty())
        return NadaAGravar();
    return GravarLinhasDoFiltro(TabelaDeMedicamentos(), filtro, corpo.toJson());
}

} // namespace

const TTabelaGravada& TabelaDeMedicamentos() {
    static const TTabelaGravada tabela{
        .tabela = Tabela,
        .este = "Este medicamento",
        .colunas = {{.membro = "medicamento", .rotulo = "Medicamento"},
                    {.membro = "posologia", .rotulo = "Posologia"},
                    {.membro = "titulo", .rotulo = "Título"},
                    {.membro = "data", .rotulo = "Data", .tipo = TTipoDeColuna::Data}}};
    return tabela;
}

namespace {

const bool tabelaDeMedicamentosRegistrada = RegistrarTabela(&TabelaDeMedicamentos);

} // namespace

void CarregarPrescricoes(TMemoryTable& DataSet, const QByteArray& lista,
                         const TMemoryTable::RowFiller& filler, const QList<TSortKey>& ordem) {
    DataSet.emptyTable();
    DataSet.appendJson(lista, filler);
    DataSet.sortOnFields(ordem);
    DataSet.first();
}

TMemoryTable* NovaTabelaReceitas(QObject* parent) {
    return new TMemoryTable({{"id", TFieldType::Integer},
                             {"paciente_id", TFieldType::Integer},
                             {"prontuario_id", TFieldType::Integer},
                             {"via", TFieldType::Text},
                             {"medicamento", TFieldType::Text},
                             {"posologia", TFieldType::Text},
                             {"obs", TFieldType::Text},
                             {"data", TFieldType::Date},
                             {"prescrito", TFieldType::Text},
                             {"ordem", TFieldType::Integer},
                             {"profissional", TFieldType::Text, "prontuario.users.username"},
                             {"abreviatura", TFieldType::Text},
                             {"titulo", TFieldType::Text},
                             {"PagViaMedIndex", TFieldType::Text},
                             {"pagina", TFieldType::Integer},
                             {"ano", TFieldType::Integer},
                             {"versao", TFieldType::Integer}},
                            parent);
}

TMemoryTable* NovaTabelaTemplatesMedicamentos(QObject* parent) {
    return new TMemoryTable({{"id", TFieldType::Integer},
                             {"medicamento", TFieldType::Text},
                             {"posologia", TFieldType::Text},
                             {"obs", TFieldType::Text},
                             {"via", TFieldType::Text},
                             {"user_id", TFieldType::Text},
                             {"grupo", TFieldType::Text},
                             {"titulo", TFieldType::Text},
                             {"medicamento_completo", TFieldType::Text}},
                            parent);
}

void AbrirReceitasPorPaciente(qint64 pacienteId, TMemoryTable& DataSet) {
    LerJuntas({LeituraDasReceitas(pacienteId, DataSet)});
}

TLeituraJunta LeituraDasReceitas(qint64 pacienteId, TMemoryTable& DataSet) {
    return {Tabela + "?paciente_id=eq." + QString::number(pacienteId) +
                "&select=*,prontuario(id,users(username))",
            [&DataSet](const RestResponse& r) {
                if (!GetRestError("get", r.status, QString::fromUtf8(r.body)))
                    Carregar_ProntuarioReceitas_NoDataSet(r.body, DataSet);
                return true;
            }};
}

void Carregar_ProntuarioReceitas_NoDataSet(const QByteArray& lista, TMemoryTable& DataSet) {
    CarregarPrescricoes(
        DataSet, lista,
        [&DataSet](const QJsonObject& linha) {
            if (JsonHas(linha, "posologia"))
                DataSet.field("prescrito")
                    .setValue(JsonText(linha, "medicamento") + " - " +
                              JsonText(linha, "posologia"));
            // The field keeps the day alone: a time sent with it is dropped.
            if (!DataSet.field("data").isNull())
                DataSet.field("ano").setValue(DataSet.field("data").asDate().year());
            if (JsonHas(linha, "prontuario.users.username"))
                DataSet.field("abreviatura")
                    .setValue(PegarPrimeirasLetras(JsonText(linha, "prontuario.users.username")));
        },
        {TSortKey("data")});
}

void AbrirTemplatesMedicamentos(const QString& userId, TMemoryTable& DataSet) {
    LerJuntas({LeituraDosTemplatesMedicamentos(userId, DataSet)});
}

TLeituraJunta LeituraDosTemplatesMedicamentos(const QString& userId, TMemoryTable& DataSet) {
    return {"template_medicamentos?user_id=eq." + userId + "&select=*",
            [&DataSet](const RestResponse& r) {
                if (!GetRestError("get", r.status, QString::fromUtf8(r.body)))
                    Carregar_TemplatesMedicamentos_NoDataSet(r.body, DataSet);
                return true;
            }};
}

void Carregar_TemplatesMedicamentos_NoDataSet(const QByteArray& lista, TMemoryTable& DataSet) {
    CarregarPrescricoes(DataSet, lista,
                        [&DataSet](const QJsonObject& linha) {
                            if (JsonHas(linha, "medicamento"))
                                DataSet.field("medicamento_completo")
                                    .setValue(JsonText(linha, "medicamento") + " - " +
                                              JsonText(linha, "posologia"));
                        },
                        {TSortKey("medicamento")});
}

TGravacao SalvarPrescricaoDeMedicamento(int pagina, qint64 PacienteId, qint64 ProntuarioId,
                                        const QDate& data, const QString& titulo,
                                        const QString& via, const QString& medicamento,
                                        const QString& posologia) {
    return InserirLinha(TabelaDeMedicamentos(), JsonObjectWriter::Spaced()
                                                    .text("data", Data(data))
                                                    .integer("prontuario_id", ProntuarioId)
                                                    .integer("pagina", pagina)
                                                    .trimmedText("titulo", titulo)
                                                    .integer("paciente_id", PacienteId)
                                                    .trimmedText("via", via)
                                                    .trimmedText("medicamento", medicamento)
                                                    .trimmedText("posologia", posologia)
                                                    .toJson());
}

qint64 CapturarIdDaResposta(const QJsonArray& linhas) {
    qint64 id = -1;
    for (const QJsonValue linha : linhas)
        if (JsonHas(linha, "id"))
            id = JsonInt(linha, "id");
    return id;
}

TGravacao SalvarAlteracoesDataPrescricaoDeMedicamento(qint64 PacienteId, qint64 ProntuarioId,
                                                      int Pagina, const QList<qint64>& linhas,
                                                      const QDate& data) {
    return AlterarPagina(PacienteId, ProntuarioId, Pagina, linhas,
                         JsonObjectWriter::Spaced().text("data", Data(data)));
}

TGravacao SalvarAlteracoesTituloPrescricaoDeMedicamento(qint64 PacienteId, qint64 ProntuarioId,
                                                        int Pagina, const QList<qint64>& linhas,
                                                        const QString& titulo) {
    return AlterarPagina(PacienteId, ProntuarioId, Pagina, linhas,
                         JsonObjectWriter::Spaced().trimmedText("titulo", titulo));
}

TGravacao SalvarAlteracoesMemoMedicamentoPrescricaoDeMedicamento(const TLinhaCarregada& linha,
                                                                 const QString& medicamento) {
    return GravarLinha(TabelaDeMedicamentos(), linha,
                       JsonObjectWriter::Spaced().trimmedText("medicamento", medicamento).toJson());
}

TGravacao SalvarAlteracoesMemoPosologiaPrescricaoDeMedicamento(const TLinhaCarregada& linha,
                                                               const QString& posologia) {
    return GravarLinha(TabelaDeMedicamentos(), linha,
                       JsonObjectWriter::Spaced().trimmedText("posologia", posologia).toJson());
}

TGravacao Apagar_ProntuarioMedicamento(const TLinhaCarregada& linha) {
    return ApagarLinha(TabelaDeMedicamentos(), linha);
}

TGravacao Apagar_LinhasDeMedicamentos(const QList<qint64>& ids) {
    if (ids.isEmpty())
        return NadaAGravar();
    QStringList lista;
    for (const qint64 id : ids)
        lista << QString::number(id);
    return ApagarLinhasDoFiltro(TabelaDeMedicamentos(), "id=in.(" + lista.join(',') + ')');
}

QString FiltroDaPagina(qint64 PacienteId, qint64 ProntuarioId, int Pagina,
                       const QList<qint64>& linhas) {
    if (ProntuarioId > 0)
        return "paciente_id=eq." + QString::number(PacienteId) + "&prontuario_id=eq." +
               QString::number(ProntuarioId) + "&pagina=eq." + QString::number(Pagina);
    // Lines without a consultation are stored without one: no filter on it would find them.
    if (linhas.isEmpty())
        return {};
    QStringList ids;
    for (const qint64 id : linhas)
        ids << QString::number(id);
    return "id=in.(" + ids.join(',') + ')';
}

int VerificarSeExisteMedicamentosVia(const QList<TPaginaMedicamento>& paginas, int pagIndex,
                                     const QString& ViaName) {
    if (pagIndex < 0 || pagIndex >= paginas.size())
        return -1;
    const QList<TVia>& vias = paginas.at(pagIndex).Via;
    for (qsizetype g = 0; g < vias.size(); ++g)
        if (!vias.at(g).apagado && vias.at(g).Via == ViaName)
            return int(g);
    return -1;
}

int VerificarSeMedicamentosViaEstaVazia(const QList<TPaginaMedicamento>& paginas, int PagIndex,
                                        int ViaIndex) {
    if (PagIndex < 0 || PagIndex >= paginas.size() || ViaIndex < 0 ||
        ViaIndex >= paginas.at(PagIndex).Via.size())
        return 0;
    const TVia& via = paginas.at(PagIndex).Via.at(ViaIndex);
    return int(std::count_if(via.Medicamentos.begin(), via.Medicamentos.end(),
                             [](const TMedicamento& m) { return !m.apagado; }));
}
