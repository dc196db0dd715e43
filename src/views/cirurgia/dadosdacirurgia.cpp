#include "views/cirurgia/dadosdacirurgia.h"

#include "platform/jsonreader.h"
#include "platform/jsonwriter.h"
#include "platform/memtable/memorytable.h"

#include <QRegularExpression>

int DuracaoDaCirurgia(const QString& texto) {
    static const QRegularExpression inteiro(QStringLiteral("^[0-9]{1,4}$"));
    const QString limpo = texto.trimmed();
    if (!inteiro.match(limpo).hasMatch())
        return 0;
    const int minutos = limpo.toInt();
    return minutos >= 1 && minutos <= DuracaoMaxima ? minutos : 0;
}

QDateTime HorarioNaZona(const QDate& dia, const QTime& hora, const QTimeZone& zona) {
    return QDateTime(dia, QTime(hora.hour(), hora.minute()), zona);
}

QByteArray CorpoDaCirurgia(const TDadosDaCirurgia& c) {
    return JsonObjectWriter::Spaced()
        .integer("paciente_id", c.pacienteId)
        .text("paciente_nome", c.pacienteNome)
        .text("telefone_celular", c.telefoneCelular)
        .dateTime("horario", c.horario)
        .text("sala", c.sala)
        .integer("duracao", c.duracao)
        .text("profissional", c.profissional)
        .text("plano_de_saude", c.planoDeSaude)
        .text("cirurgia", c.cirurgia)
        .text("material", c.material)
        .text("lateralidade", c.lateralidade)
        .toJson();
}

QDateTime HorarioLido(const QString& texto, const QTimeZone& zona) {
    const QDateTime lido = QDateTime::fromString(texto, Qt::ISODate);
    return lido.isValid() ? lido.toTimeZone(zona) : QDateTime();
}

TDadosDaCirurgia LerDadosDaCirurgia(const QJsonObject& linha, const QTimeZone& zona) {
    TDadosDaCirurgia c;
    const JsonRowReader ler(linha);
    ler("paciente_id", c.pacienteId);
    ler("paciente_nome", c.pacienteNome);
    ler("telefone_celular", c.telefoneCelular);
    QString horario;
    if (ler("horario", horario))
        c.horario = HorarioLido(horario, zona);
    ler("sala", c.sala);
    ler("duracao", c.duracao);
    ler("profissional", c.profissional);
    ler("plano_de_saude", c.planoDeSaude);
    ler("cirurgia", c.cirurgia);
    ler("material", c.material);
    ler("lateralidade", c.lateralidade);
    return c;
}

const TTabelaGravada& TabelaDeCirurgias() {
    static const TTabelaGravada tabela{
        .tabela = "cirurgias",
        .este = "Esta cirurgia",
        .genero = TGenero::Feminino,
        .colunas = {
            {.membro = "paciente_nome", .rotulo = "Paciente"},
            {.membro = "horario", .rotulo = "Horário", .tipo = TTipoDeColuna::DataHora},
            {.membro = "sala", .rotulo = "Sala"},
            {.membro = "duracao", .rotulo = "Duração", .tipo = TTipoDeColuna::Inteiro, .minimo = 1},
            {.membro = "profissional", .rotulo = "Médico"},
            {.membro = "plano_de_saude", .rotulo = "Plano de saúde"},
            {.membro = "cirurgia", .rotulo = "Cirurgia"},
            {.membro = "material", .rotulo = "Material"},
            {.membro = "lateralidade", .rotulo = "Lateralidade"},
            {.membro = "telefone_celular", .rotulo = "Telefone"}}};
    return tabela;
}

namespace {

const bool tabelaDeCirurgiasRegistrada = RegistrarTabela(&TabelaDeCirurgias);

} // namespace

TMemoryTable* NovaListaDeCirurgias(QObject* parent, const QStringList& textos) {
    TMemoryTable* cirurgias =
        NovaTabela(TabelaDeCirurgias(),
                   {"paciente_nome", "profissional", "cirurgia", "plano_de_saude"}, parent);
    cirurgias->addField("horario", TFieldType::Date);
    cirurgias->addField("profissional_nome", TFieldType::Text, "users.username");
    for (const QString& texto : textos)
        cirurgias->addField(texto, TFieldType::Text);
    return cirurgias;
}

void CamposDaCirurgiaEmbutida(TMemoryTable* linhas) {
    linhas->addField("cirurgia_cirurgia", TFieldType::Text, "cirurgias.cirurgia");
    linhas->addField("cirurgia_horario", TFieldType::Date, "cirurgias.horario");
    linhas->addField("paciente_nome", TFieldType::Text, "cirurgias.paciente_nome");
}

TGravacao InserirCirurgia(const QByteArray& corpo) {
    return InserirLinha(TabelaDeCirurgias(), corpo);
}

TGravacao GravarCirurgia(const QJsonObject& carregada, const QByteArray& corpo) {
    return GravarLinha(TabelaDeCirurgias(), LinhaCarregada(carregada, TabelaDeCirurgias()), corpo);
}

TGravacao ApagarCirurgiaCarregada(const QJsonObject& carregada) {
    return ApagarLinha(TabelaDeCirurgias(), LinhaCarregada(carregada, TabelaDeCirurgias()));
}
