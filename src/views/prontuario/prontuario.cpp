#include "views/prontuario/prontuario.h"

#include "platform/fusohorario.h"
#include "platform/jsonwriter.h"
#include "platform/memtable/memorytable.h"
#include "platform/memtable/recordview.h"

#include <algorithm>
#include <functional>

QString MotivoDoBloqueio(const QDate& dataDaConsulta, bool temProntuario, const QString& dono,
                         const QString& profissional, const QString& usuario,
                         const QDateTime& agora) {
    if (!temProntuario)
        return QStringLiteral("Consulta sem pré-exame: o prontuário ainda não foi aberto. Marque a "
                              "chegada (Na recepção) e registre o pré-exame para abrir o "
                              "prontuário.");
    if (dono.isEmpty() || dono != usuario)
        return "Prontuário de " +
               (profissional.isEmpty() ? QStringLiteral("outro profissional") : profissional) + '.';
    if (!dataDaConsulta.isValid())
        return QStringLiteral("Consulta sem data.");
    // Noon of the next day on the clinic's clock, as the back end's prazo_da_consulta counts it:
    // 36 hours from midnight is an hour off across a change of summer time.
    const QDateTime prazo(dataDaConsulta.addDays(1), QTime(12, 0), fusohorario::Zona());
    if (prazo < agora)
        return "Prazo de edição encerrado em " + prazo.toString("dd/MM") + " às " +
               prazo.toString("hh:mm") + '.';
    return {};
}

std::optional<double> ProntuarioPressao(const QString& texto) {
    bool ok = false;
    const double valor = QString(texto.trimmed()).replace(u',', u'.').toDouble(&ok);
    if (!ok)
        return std::nullopt;
    return valor;
}

int ProntuarioMaximoDoEixo(const QList<double>& pressoes) {
    return std::any_of(pressoes.begin(), pressoes.end(), [](double p) { return p > 40; }) ? 80 : 40;
}

const QStringList ProntuarioMembros{"anamnese",
                                    "biomicroscopia",
                                    "mapeamento",
                                    "observacoes",
                                    "diagnostico",
                                    "conduta",
                                    "cid",
                                    "esf_od",
                                    "cil_od",
                                    "eixo_od",
                                    "av_l_od",
                                    "av_tipo_od",
                                    "adicao_od",
                                    "av_p_od",
                                    "esf_oe",
                                    "cil_oe",
                                    "eixo_oe",
                                    "av_l_oe",
                                    "av_tipo_oe",
                                    "adicao_oe",
                                    "av_p_oe",
                                    "oculos_obs",
                                    "tonometria_od",
                                    "tonometria_oe",
                                    "tonometria_horario",
                                    "tonometria_tipo"};

namespace {

QByteArray Corpo(const std::function<QString(const QString&)>& valorDe) {
    JsonObjectWriter corpo;
    for (const QString& membro : ProntuarioMembros) {
        const QString valor = valorDe(membro);
        // Without a time the stored one stays.
        if (membro == "tonometria_horario" && valor.isEmpty())
            continue;
        corpo.text(membro, valor);
    }
    return corpo.toJson();
}

} // namespace

QByteArray ProntuarioCorpo(const TRecordView& linha) {
    return Corpo([&linha](const QString& membro) { return linha.asString(membro); });
}

const QStringList av_longe{"20/10",  "20/12,5", "20/16",  "",      "20/20",  "20/25",  "20/32",
                           "20/40",  "20/50",   "20/60",  "20/80", "20/100", "20/200", "20/400",
                           "20/800", "20/1600", "Vultos", "CD",    "NPL"};
const QStringList av_perto{"J1", "J2", "J3", "J4", "J5", "J6"};
const QStringList adicao{"+0,75", "+1,00", "+1,25", "+1,50", "+1,75", "+2,00",
                         "+2,25", "+2,50", "+2,75", "+3,00", "+3,25"};
const QStringList av_tipo{"Dinâmico",      "Estático",    "Dominante", "Óculos", "Sem correção",
                          "LC gelatinosa", "LC escleral", "LCRGP",     "PH"};

const TTabelaGravada& TabelaDoProntuario() {
    static const TTabelaGravada tabela{
        .tabela = "prontuario",
        .este = "Este prontuário",
        .colunas = {{.membro = "anamnese", .rotulo = "Anamnese"},
                    {.membro = "biomicroscopia", .rotulo = "Biomicroscopia"},
                    {.membro = "mapeamento", .rotulo = "Mapeamento"},
                    {.membro = "observacoes", .rotulo = "Observações"},
                    {.membro = "diagnostico", .rotulo = "Diagnóstico"},
                    {.membro = "conduta", .rotulo = "Conduta"},
                    {.membro = "cid", .rotulo = "CID"},
                    // The pre-exam's, as its page and the record show them.
                    // Eye pressures in whole mmHg, kept as the text the screens send.
                    {.membro = "tonometria_od",
                     .rotulo = "Tonometria OD",
                     .tipo = TTipoDeColuna::InteiroEmTexto,
                     .minimo = 0,
                     .maximo = 80,
                     .podeNulo = true},
                    {.membro = "tonometria_oe",
                     .rotulo = "Tonometria OE",
                     .tipo = TTipoDeColuna::InteiroEmTexto,
                     .minimo = 0,
                     .maximo = 80,
                     .podeNulo = true},
                    {.membro = "tonometria_horario",
                     .rotulo = "Tonometria às",
                     .tipo = TTipoDeColuna::Hora},
                    {.membro = "tonometria_tipo", .rotulo = "Tipo de tonometria"},
                    {.membro = "ar_esf_od", .rotulo = "Auto Refração esférico OD"},
                    {.membro = "ar_cil_od", .rotulo = "Auto Refração cilíndrico OD"},
                    {.membro = "ar_eixo_od", .rotulo = "Auto Refração eixo OD"},
                    {.membro = "ar_esf_oe", .rotulo = "Auto Refração esférico OE"},
                    {.membro = "ar_cil_oe", .rotulo = "Auto Refração cilíndrico OE"},
                    {.membro = "ar_eixo_oe", .rotulo = "Auto Refração eixo OE"},
                    // The refraction's.
                    {.membro = "esf_od", .rotulo = "Esférico OD"},
                    {.membro = "cil_od", .rotulo = "Cilíndrico OD"},
                    {.membro = "eixo_od", .rotulo = "Eixo OD"},
                    {.membro = "av_l_od", .rotulo = "AV OD"},
                    {.membro = "av_tipo_od", .rotulo = "Tipo de AV OD"},
                    {.membro = "adicao_od", .rotulo = "Adição OD"},
                    {.membro = "av_p_od", .rotulo = "AV perto OD"},
                    {.membro = "esf_oe", .rotulo = "Esférico OE"},
                    {.membro = "cil_oe", .rotulo = "Cilíndrico OE"},
                    {.membro = "eixo_oe", .rotulo = "Eixo OE"},
                    {.membro = "av_l_oe", .rotulo = "AV OE"},
                    {.membro = "av_tipo_oe", .rotulo = "Tipo de AV OE"},
                    {.membro = "adicao_oe", .rotulo = "Adição OE"},
                    {.membro = "av_p_oe", .rotulo = "AV perto OE"},
                    {.membro = "oculos_obs", .rotulo = "Óculos - observações"}}};
    return tabela;
}

namespace {

const bool tabelaDoProntuarioRegistrada = RegistrarTabela(&TabelaDoProntuario);

} // namespace

TGravacao GravarProntuario(const TRecordView& linha, const TLinhaCarregada& carregada) {
    const QByteArray corpo = ProntuarioCorpo(linha);
    // A save moves the record's version, and the same record open at another desk would then
    // meet "changed elsewhere" for nothing: an unchanged record sends nothing.
    if (corpo == Corpo([&carregada](const QString& membro) {
            return carregada.valores.value(membro).toString();
        }))
        return NadaAGravar();
    return GravarLinha(TabelaDoProntuario(), carregada, corpo);
}

TMemoryTable* NovaTabelaDeProntuarios(QObject* parent) {
    auto* prontuarios = new TMemoryTable(parent);
    for (const char* campo : {"paciente_nome", "user_id", "profissional_nome"})
        prontuarios->addField(campo, TFieldType::Text);
    for (const char* campo : {"id", "agendamento_id", "paciente_id", "versao"})
        prontuarios->addField(campo, TFieldType::Integer);
    prontuarios->addField("data_consulta", TFieldType::Date);
    for (const QString& membro : ProntuarioMembros)
        prontuarios->addField(membro, TFieldType::Text);
    return prontuarios;
}

TMemoryTable* NovaTabelaDaTonometria(QObject* parent) {
    return new TMemoryTable({{"data", TFieldType::Date},
                             {"tonometria_od", TFieldType::Text},
                             {"tonometria_oe", TFieldType::Text},
                             {"prontuario_id", TFieldType::Integer}},
                            parent);
}
