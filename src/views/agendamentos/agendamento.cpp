/*
 * Converts an appointment between back-end JSON rows and the TAgendamento record, and sends every
 * write of `agendamentos` through one registered table description. CarregarAgendamento fills the
 * record from a reply row. CorpoDoAgendamento builds the body that both InserirAgendamento and
 * GravarAgendamento send. Each update hands GravarLinha a TLinhaCarregada (id, version and some
 * loaded members) together with its body. Deleting is such an update, setting only deleted_at. The
 * three memory-table factories return empty tables that only declare columns and an object name.
 */
#include "views/agendamentos/agendamento.h"

#include "platform/jsonreader.h"
#include "platform/jsonwriter.h"
#include "platform/memtable/memorytable.h"

#include <iterator>
#include <optional>

namespace {

// The separator LinhasDasNotas splits at; it is exactly what nomearControles makes of "\r\n".
const QString QuebraDeLinha = QStringLiteral("[CR][LF]");

// The ASCII names of the control characters 0 to 31.
const char* const NomesDeControle[] = {"NUL", "SOH", "STX", "ETX", "EOT", "ENQ", "ACK", "BEL",
                                       "BS",  "HT",  "LF",  "VT",  "FF",  "CR",  "SO",  "SI",
                                       "DLE", "DC1", "DC2", "DC3", "DC4", "NAK", "SYN", "ETB",
                                       "CAN", "EM",  "SUB", "ESC", "FS",  "GS",  "RS",  "US"};
static_assert(std::size(NomesDeControle) == 32);

// Walks the text once by UTF-16 unit: each code below 32 becomes its bracketed name and every
// other unit is copied unchanged. For example "a\r\nb\tc" gives "a[CR][LF]b[HT]c". Names already
// written in brackets pass through as plain text.
QString nomearControles(const QString& texto) {
    QString saida;
    for (const QChar c : texto) {
        // QChar::unicode() is unsigned, so this one test keeps the index inside the 32 names.
        if (c.unicode() < 32)
            saida += u'[' + QString::fromLatin1(NomesDeControle[c.unicode()]) + u']';
        else
            saida += c;
    }
    return saida;
}

// Example: 0 and -5 give an empty optional, 7 gives 7.
std::optional<qint64> idOuNulo(qint64 id) {
    return id >= 1 ? std::optional<qint64>(id) : std::nullopt;
}

} // namespace

void CarregarAgendamento(TAgendamento& a, const QJsonObject& row) {
    const JsonRowReader ler(row);
    ler("id", a.id);
    ler("paciente_id", a.paciente_id);
    ler("paciente_nome", a.paciente_nome);
    ler("telefone", a.telefone);
    ler("date", a.date);
    ler("horario", a.horario);
    ler("agenda_id", a.agenda_id);
    ler("agendas.profissional_nome", a.agenda_profissional_nome);
    ler("user_id", a.user_id);
    ler("agendamento_tipo", a.agendamento_tipo);
    ler("situacao_atendimento", a.situacao_atendimento);
    ler("plano_saude_tabela_id", a.plano_saude_tabela_id);
    ler("hpp", a.hpp);
    ler("profissao", a.profissao);
    // The names are applied only when the member was actually read, so a missing notes member
    // leaves the field untouched. Raw control characters still stored are turned into names on
    // loading, so the dialog never holds them.
    if (ler("mais_informacoes", a.mais_informacoes))
        a.mais_informacoes = nomearControles(a.mais_informacoes);
    ler("tiss_senha", a.tiss_senha);
    ler("tiss_validade_da_senha", a.tiss_validade_da_senha);
    ler("tiss_numero_da_carteira", a.tiss_numero_da_carteira);
    ler("tiss_validade_da_carteira", a.tiss_validade_da_carteira);
    ler("tiss_atendimento_rn", a.tiss_atendimento_rn);
    ler("tiss_indicacao_de_acidente", a.tiss_indicacao_de_acidente);
    ler("tiss_numero_da_guia_principal", a.tiss_numero_da_guia_principal);
    ler("tiss_tipo_de_atendimento", a.tiss_tipo_de_atendimento);
    ler("tiss_tipo_de_consulta", a.tiss_tipo_de_consulta);
    ler("tiss_motivo_de_encerramento", a.tiss_motivo_de_encerramento);
    ler("versao", a.versao);
}

QByteArray CorpoDoAgendamento(const TAgendamento& a) {
    // The writer's calls fix the order of members in the body. `user_id` is the only member
    // written on a condition, which is why the chain is broken around it.
    JsonObjectWriter corpo;
    corpo.id("paciente_id", idOuNulo(a.paciente_id))
        .text("paciente_nome", a.paciente_nome)
        .text("telefone", a.telefone)
        .date("date", a.date)
        .time("horario", a.horario)
        .integer("agenda_id", a.agenda_id);
    if (!a.user_id.isEmpty())
        corpo.text("user_id", a.user_id);
    corpo.id("agendamento_tipo", idOuNulo(a.agendamento_tipo))
        .text("situacao_atendimento", a.situacao_atendimento)
        .id("plano_saude_tabela_id", idOuNulo(a.plano_saude_tabela_id))
        .text("hpp", a.hpp)
        .text("profissao", a.profissao)
        .text("mais_informacoes", a.mais_informacoes)
        .text("tiss_senha", a.tiss_senha)
        .date("tiss_validade_da_senha", a.tiss_validade_da_senha)
        .text("tiss_numero_da_carteira", a.tiss_numero_da_carteira)
        .date("tiss_validade_da_carteira", a.tiss_validade_da_carteira)
        .text("tiss_atendimento_rn", a.tiss_atendimento_rn ? "true" : "false")
        .text("tiss_cns", a.tiss_cns)
        .text("tiss_numero_da_guia_principal", a.tiss_numero_da_guia_principal)
        .text("tiss_tipo_de_atendimento", a.tiss_tipo_de_atendimento)
        .text("tiss_indicacao_de_acidente", a.tiss_indicacao_de_acidente)
        .text("tiss_tipo_de_consulta", a.tiss_tipo_de_consulta)
        .text("tiss_motivo_de_encerramento", a.tiss_motivo_de_encerramento);
    return corpo.toJson();
}

// Joins the memo lines with CR LF and then names every control character. For example ["a", "b"]
// gives "a[CR][LF]b", and a tab inside a line becomes "[HT]".
QString NotasParaGravar(const QStringList& linhas) {
    return nomearControles(linhas.join(QStringLiteral("\r\n")));
}

QStringList LinhasDasNotas(const QString& notas) {
    // Reverses only the line breaks: "a[CR][LF]b[HT]c" gives ["a", "b[HT]c"]. An empty string
    // gives one empty line.
    return notas.split(QuebraDeLinha);
}

const TTabelaGravada& TabelaDeAgendamentos() {
    // marcaDeApagado is set because a booking is deleted by marking it (see ApagarAgendamento).
    // The five columns named here are the same members that AgendamentoCarregado reports.
    static const TTabelaGravada tabela{
        .tabela = "agendamentos",
        .este = "Este agendamento",
        .marcaDeApagado = true,
        .colunas = {{.membro = "situacao_atendimento", .rotulo = "Situação"},
                    {.membro = "paciente_nome", .rotulo = "Paciente"},
                    {.membro = "telefone", .rotulo = "Telefone"},
                    {.membro = "date", .rotulo = "Data", .tipo = TTipoDeColuna::Data},
                    {.membro = "horario", .rotulo = "Horário", .tipo = TTipoDeColuna::Hora}}};
    return tabela;
}

namespace {

// The same static-initialisation registration as the other tables: it runs once, before main.
const bool tabelaDeAgendamentosRegistrada = RegistrarTabela(&TabelaDeAgendamentos);

} // namespace

TLinhaCarregada AgendamentoCarregado(const TAgendamento& a) {
    // The keys are the member names of the description's columns above. A column added there and
    // not here would be missing from the loaded view.
    return {a.id,
            a.versao,
            {{"situacao_atendimento", a.situacao_atendimento},
             {"paciente_nome", a.paciente_nome},
             {"telefone", a.telefone},
             {"date", a.date},
             {"horario", a.horario}}};
}

TGravacao InserirAgendamento(const TAgendamento& agendamento) {
    return InserirLinha(TabelaDeAgendamentos(), CorpoDoAgendamento(agendamento));
}

TGravacao InserirHorariosFechados(const QByteArray& corpo) {
    // The body goes out exactly as given, so it can be an array of rows. None of
    // CorpoDoAgendamento's shaping applies to it.
    return InserirLinha(TabelaDeAgendamentos(), corpo);
}

TGravacao GravarAgendamento(const TAgendamento& carregado, const TAgendamento& agendamento) {
    return GravarLinha(TabelaDeAgendamentos(), AgendamentoCarregado(carregado),
                       CorpoDoAgendamento(agendamento));
}

TGravacao ApagarAgendamento(const TAgendamento& carregado, const QDateTime& agora) {
    // The body carries only deleted_at, in ISO form. Every other member of the row is left as
    // stored.
    return GravarLinha(TabelaDeAgendamentos(), AgendamentoCarregado(carregado),
                       JsonObjectWriter().dateTimeIso("deleted_at", agora).toJson());
}

TGravacao GravarSituacaoDoAgendamento(qint64 id, qint64 versao, const QString& carregada,
                                      const QString& situacao) {
    // The only loaded member given is the situation the window read. Changes the record window
    // never saw are therefore not part of the loaded view.
    return GravarLinha(TabelaDeAgendamentos(), {id, versao, {{"situacao_atendimento", carregada}}},
                       JsonObjectWriter().text("situacao_atendimento", situacao).toJson());
}

TGravacao GravarNomeNoAgendamento(qint64 id, qint64 versao, const QString& nome) {
    // Only id and version are given as loaded, with no members, and the body holds just the
    // patient's name.
    return GravarLinha(TabelaDeAgendamentos(), {id, versao, {}},
                       JsonObjectWriter::Spaced().text("paciente_nome", nome).toJson());
}

TMemoryTable* NovaListaDeAgendamentosDoPaciente(QObject* parent) {
    // Only "plano_de_saude_nome" has a third value: the dotted path of the embedded plan's name it
    // is read from.
    auto* tabela = new TMemoryTable(
        {{"id", TFieldType::Integer},
         {"paciente_id", TFieldType::Integer},
         {"agenda_id", TFieldType::Integer},
         {"paciente_nome", TFieldType::Text},
         {"data", TFieldType::DateTime},
         {"situacao_atendimento", TFieldType::Text},
         {"deletado", TFieldType::DateTime},
         {"plano_de_saude_nome", TFieldType::Text, "plano_de_saude_tabelas.plano_de_saude.nome"},
         {"ver_prontuario", TFieldType::Text},
         {"prescricao_oculos", TFieldType::Text},
         {"medicamentos", TFieldType::Text},
         {"pedir_exames", TFieldType::Text},
         {"atestados", TFieldType::Text},
         {"laudos", TFieldType::Text},
         {"alterar_nome_paciente", TFieldType::Text},
         {"versao", TFieldType::Integer}},
        parent);
    tabela->setObjectName("mPacientesListaAgendamentos");
    return tabela;
}

TMemoryTable* NovaListaDoProntuario(QObject* parent) {
    auto* tabela = new TMemoryTable({{"id", TFieldType::Integer},
                                     {"data", TFieldType::Date},
                                     {"paciente_id", TFieldType::Integer},
                                     {"paciente_nome", TFieldType::Text},
                                     {"data_nascimento", TFieldType::Date},
                                     {"agenda_id", TFieldType::Integer},
                                     {"hpp", TFieldType::Text},
                                     {"profissao", TFieldType::Text},
                                     {"versao", TFieldType::Integer},
                                     {"situacao_atendimento", TFieldType::Text}},
                                    parent);
    tabela->setObjectName("mAgendamentos");
    return tabela;
}

// "valor" is a Money column and "quantidade" an Integer one, so the window can multiply them.
TMemoryTable* NovaListaDeAutorizacoesDoAgendamento(QObject* parent) {
    auto* tabela = new TMemoryTable({{"descricao", TFieldType::Text},
                                     {"plano_de_saude_nome", TFieldType::Text},
                                     {"quantidade", TFieldType::Integer},
                                     {"valor", TFieldType::Money}},
                                    parent);
    tabela->setObjectName("mPreExameAgendamentosAutorizacoes");
    return tabela;
}
