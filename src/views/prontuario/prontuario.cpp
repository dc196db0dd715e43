#include "views/prontuario/prontuario.h"

#include "platform/fusohorario.h"
#include "platform/jsonwriter.h"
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
    static const TTabelaGravada tabela{"prontuario",
                                       "Este prontuário",
                                       false,
                                       "versao",
                                       false,
                                       {{"anamnese", "Anamnese"},
                                        {"biomicroscopia", "Biomicroscopia"},
                                        {"mapeamento", "Mapeamento"},
                                        {"observacoes", "Observações"},
                                        {"diagnostico", "Diagnóstico"},
                                        {"conduta", "Conduta"},
                                        {"cid", "CID"},
                                        // The pre-exam's, as its page and the record show them.
                                        {"tonometria_od", "Tonometria OD"},
                                        {"tonometria_oe", "Tonometria OE"},
                                        {"tonometria_horario", "Tonometria às", TFieldType::Time},
                                        {"tonometria_tipo", "Tipo de tonometria"},
                                        {"ar_esf_od", "Auto Refração esférico OD"},
                                        {"ar_cil_od", "Auto Refração cilíndrico OD"},
                                        {"ar_eixo_od", "Auto Refração eixo OD"},
                                        {"ar_esf_oe", "Auto Refração esférico OE"},
                                        {"ar_cil_oe", "Auto Refração cilíndrico OE"},
                                        {"ar_eixo_oe", "Auto Refração eixo OE"},
                                        // The refraction's.
                                        {"esf_od", "Esférico OD"},
                                        {"cil_od", "Cilíndrico OD"},
                                        {"eixo_od", "Eixo OD"},
                                        {"av_l_od", "AV OD"},
                                        {"av_tipo_od", "Tipo de AV OD"},
                                        {"adicao_od", "Adição OD"},
                                        {"av_p_od", "AV perto OD"},
                                        {"esf_oe", "Esférico OE"},
                                        {"cil_oe", "Cilíndrico OE"},
                                        {"eixo_oe", "Eixo OE"},
                                        {"av_l_oe", "AV OE"},
                                        {"av_tipo_oe", "Tipo de AV OE"},
                                        {"adicao_oe", "Adição OE"},
                                        {"av_p_oe", "AV perto OE"},
                                        {"oculos_obs", "Óculos - observações"}}};
    return tabela;
}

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
