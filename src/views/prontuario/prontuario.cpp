#include "views/prontuario/prontuario.h"

#include "platform/fusohorario.h"
#include "platform/jsonwriter.h"
#include "platform/memtable/recordview.h"

#include <algorithm>

QString MotivoDoBloqueio(const QDate& dataDaConsulta, bool temProntuario, const QString& dono,
                         const QString& profissional, const QString& usuario,
                         const QDateTime& agora) {
    if (!temProntuario)
        return QStringLiteral("Consulta sem pré-exame: o prontuário ainda não foi aberto.");
    if (dono.isEmpty() || dono != usuario)
        return "Prontuário de " +
               (profissional.isEmpty() ? QStringLiteral("outro profissional") : profissional) + '.';
    if (!dataDaConsulta.isValid())
        return QStringLiteral("Consulta sem data.");
    const QDateTime prazo = fusohorario::MeiaNoite(dataDaConsulta).addSecs(36 * 3600);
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

QByteArray ProntuarioCorpo(const TRecordView& linha) {
    JsonObjectWriter corpo;
    for (const QString& membro : ProntuarioMembros) {
        const QString valor = linha.asString(membro);
        // Without a time the stored one stays.
        if (membro == "tonometria_horario" && valor.isEmpty())
            continue;
        corpo.text(membro, valor);
    }
    return corpo.toJson();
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
                                        {"cid", "CID"}}};
    return tabela;
}

TGravacao GravarProntuario(const TRecordView& linha, const TLinhaCarregada& carregada) {
    return GravarLinha(TabelaDoProntuario(), carregada, ProntuarioCorpo(linha));
}
