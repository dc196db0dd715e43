#include "views/prontuario/prescricaoexames.h"

#include "core/getresterror.h"
#include "core/gravacao.h"
#include "core/leitura.h"
#include "platform/jsonwriter.h"
#include "platform/memtable/memorytable.h"
#include "views/prontuario/prescricaomedicamentos.h"

const QString GrupoGeral = QStringLiteral("Geral");

// The requests keep no version: this program changes them only a consultation at a time, by
// filter.
const TTabelaGravada& TabelaDePedidosDeExame() {
    static const TTabelaGravada tabela{
        .tabela = "prontuario_exames", .este = "Este pedido de exame", .versao = TVersao::Nenhuma};
    return tabela;
}

namespace {

const bool tabelaDePedidosDeExameRegistrada = RegistrarTabela(&TabelaDePedidosDeExame);

// Every stored request of the patient's consultation, in one request that asks them back.
// Without a consultation there is none to reach (prontuario_id=eq.0 matches nothing): nothing is
// sent.
TGravacao Alterar(qint64 PacienteId, qint64 ProntuarioId, const JsonObjectWriter& corpo) {
    if (ProntuarioId <= 0)
        return NadaAGravar();
    return GravarLinhasDoFiltro(TabelaDePedidosDeExame(),
                                "paciente_id=eq." + QString::number(PacienteId) +
                                    "&prontuario_id=eq." + QString::number(ProntuarioId),
                                corpo.toJson());
}

} // namespace

TMemoryTable* NovaTabelaExames(QObject* parent) {
    return new TMemoryTable({{"id", TFieldType::Integer},
                             {"paciente_id", TFieldType::Integer},
                             {"agendamento_id", TFieldType::Integer},
                             {"exame", TFieldType::Text},
                             {"codigo", TFieldType::Text},
                             {"obs", TFieldType::Text},
                             {"data", TFieldType::Date}},
                            parent);
}

TMemoryTable* NovaTabelaDasPaginasDeExames(QObject* parent) {
    TMemoryTable* paginas = NovaTabelaExames(parent);
    paginas->addField("PagExaIndex", TFieldType::Text);
    paginas->addField("inserido_em", TFieldType::DateTime);
    paginas->addField("pagina", TFieldType::Integer);
    paginas->addField("titulo", TFieldType::Text);
    return paginas;
}

TMemoryTable* NovaTabelaTemplatesExames(QObject* parent) {
    return new TMemoryTable({{"id", TFieldType::Integer},
                             {"exame", TFieldType::Text},
                             {"codigo", TFieldType::Text},
                             {"obs", TFieldType::Text},
                             {"user_id", TFieldType::Text},
                             {"grupo", TFieldType::Text},
                             {"parent_grupo", TFieldType::Text},
                             {"ordem_insercao", TFieldType::Float}},
                            parent);
}

void AbrirExamesPorPaciente(qint64 pacienteId, TMemoryTable& DataSet) {
    LerJuntas({LeituraDosExamesPedidos(pacienteId, DataSet)});
}

TLeituraJunta LeituraDosExamesPedidos(qint64 pacienteId, TMemoryTable& DataSet) {
    return {"prontuario_exames?paciente_id=eq." + QString::number(pacienteId) + "&select=*",
            [&DataSet](const RestResponse& r) {
                if (!GetRestError("get", r.status, QString::fromUtf8(r.body)))
                    Carregar_ProntuarioExames_NoDataSet(r.body, DataSet);
                return true;
            }};
}

void Carregar_ProntuarioExames_NoDataSet(const QByteArray& lista, TMemoryTable& DataSet) {
    CarregarPrescricoes(DataSet, lista, {}, {TSortKey("data", true)});
}

void AbrirTemplatesExames(const QString& userId, TMemoryTable& DataSet) {
    LerJuntas({LeituraDosTemplatesExames(userId, DataSet)});
}

TLeituraJunta LeituraDosTemplatesExames(const QString& userId, TMemoryTable& DataSet) {
    return {"template_exames?user_id=eq." + userId + "&select=*",
            [&DataSet](const RestResponse& r) {
                if (!GetRestError("get", r.status, QString::fromUtf8(r.body)))
                    Carregar_TemplatesExames_NoDataSet(r.body, DataSet);
                return true;
            }};
}

void Carregar_TemplatesExames_NoDataSet(const QByteArray& lista, TMemoryTable& DataSet) {
    int posicao = 0;
    CarregarPrescricoes(DataSet, lista,
                        [&DataSet, &posicao](const QJsonObject&) {
                            // Templates without a group keep no place: they sort first.
                            if (!DataSet.field("grupo").isNull())
                                DataSet.field("ordem_insercao").setValue(posicao);
                            ++posicao;
                        },
                        {TSortKey("ordem_insercao")});
    ExamesInserirGrupo(DataSet);
}

void ExamesInserirGrupo(TMemoryTable& DataSet) {
    QList<std::pair<QString, double>> grupos;
    QString anterior;
    for (int i = 0; i < DataSet.recordCount(); ++i) {
        const TRecordView exame = DataSet.record(i);
        const QString grupo = exame.asString("grupo");
        if (grupo != anterior)
            grupos.append(
                {grupo.isEmpty() ? GrupoGeral : grupo, exame.asFloat("ordem_insercao") - 0.2});
        anterior = grupo;
    }
    for (const auto& [nome, ordem] : grupos) {
        DataSet.append();
        DataSet.field("exame").setValue(nome);
        DataSet.field("parent_grupo").setValue(nome);
        DataSet.field("ordem_insercao").setValue(ordem);
        DataSet.post();
    }
    DataSet.sortOnFields({TSortKey("ordem_insercao")});
    DataSet.first();
}

bool ExameDoGrupo(const TRecordView& linha, const QString& grupo) {
    if (!linha.asString("parent_grupo").isEmpty() || linha.isNull("grupo"))
        return false;
    const QString seu = linha.asString("grupo");
    return seu == grupo || (grupo == GrupoGeral && seu.isEmpty());
}

TGravacao SalvarAlteracoesDataExames(qint64 PacienteId, qint64 ProntuarioId, const QDate& data) {
    return Alterar(PacienteId, ProntuarioId,
                   JsonObjectWriter::Spaced().text("data", data.toString("yyyy-MM-dd")));
}

TGravacao SalvarAlteracoesTituloExames(qint64 PacienteId, qint64 ProntuarioId,
                                       const QString& titulo) {
    return Alterar(PacienteId, ProntuarioId, JsonObjectWriter::Spaced().text("titulo", titulo));
}

int VerificarSeExistePaginaExamesComGrupo(const QList<TPaginaExame>& paginas,
                                          const QString& grupo) {
    for (qsizetype i = 0; i < paginas.size(); ++i)
        if (paginas.at(i).Grupo == grupo && paginas.at(i).NaTela())
            return int(i) + 1;
    return -1;
}
