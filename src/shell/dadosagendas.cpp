/*
 * Reads the board's agenda settings and builds the PostgREST query texts of its loads. The
 * settings give each agenda a display position. The ticked ids become an "in." list, and each
 * query joins that list with the day written as "yyyy-MM-dd".
 */
#include "shell/dadosagendas.h"

#include "core/encodeurl.h"
#include "core/settings.h"

namespace {

const QString SelectAgendas =
    QStringLiteral("select=*,agendas_horarios(*),agendas_horarios_extras(*)");

QString Dia(const QDate& dia) {
    return dia.toString(QStringLiteral("yyyy-MM-dd"));
}

// Reads an integer key after trimming spaces. A missing, empty or non-numeric value gives the
// default, so " 12 " reads as 12 and "abc" as padrao.
int Inteiro(const Settings& consultas, const QString& chave, int padrao) {
    bool ok = false;
    const int valor = consultas.value(chave).trimmed().toInt(&ok);
    return ok ? valor : padrao;
}

} // namespace

QVector<TConfiguracaoAgenda> LerConfiguracoesAgendas(const Settings& consultas) {
    const int total = Inteiro(consultas, QStringLiteral("totalDeAgendas"), 40);
    QVector<TConfiguracaoAgenda> entradas;
    for (int i = 0; i < total; ++i) {
        const QString chave = QStringLiteral("exibirAgendas") + QString::number(i);
        entradas << TConfiguracaoAgenda{Inteiro(consultas, chave + QStringLiteral(".agendaId"), 0),
                                        Inteiro(consultas, chave + QStringLiteral(".posicao"), 0)};
    }
    return entradas;
}

std::optional<int> PosicaoConfigurada(const QVector<TConfiguracaoAgenda>& configuracoes,
                                      qint64 agendaId) {
    std::optional<int> posicao;
    // There is no break: a later entry for the same agenda overwrites an earlier one.
    for (const auto& entrada : configuracoes)
        if (entrada.agendaId == agendaId)
            posicao = entrada.posicao;
    return posicao;
}

QString ListaDeAgendasInicial(const QString& ids) {
    return u'(' + ids + u')';
}

QString ListaDeAgendasDoFiltro(const QString& ids) {
    // An empty selection yields an empty text, not "()".
    if (ids.isEmpty())
        return {};
    return u'(' + EncodeUrl(ids) + u')';
}

QString ConsultaListaAgendas(const QDate& dia) {
    // The filter on agendas_horarios_extras.data narrows only the embedded extra hours to the day;
    // agendas without any still come back.
    return QStringLiteral("agendas?") + SelectAgendas +
           QStringLiteral("&ativo=is.true&agendas_horarios_extras.data=eq.") + Dia(dia) +
           QStringLiteral("&order=ordem");
}

QString ConsultaAgendas(const QString& agendasExibidas, const QDate& dia) {
    return QStringLiteral("agendas?") + SelectAgendas + QStringLiteral("&id=in.") +
           agendasExibidas + QStringLiteral("&ativo=is.true&agendas_horarios_extras.data=eq.") +
           Dia(dia) + QStringLiteral("&order=ordem");
}

QString ConsultaAgendamentos(const QString& agendasExibidas, const QDate& dia) {
    // agendasExibidas goes in as given, parentheses included. The and=() group keeps only the
    // day's rows that are not deleted.
    return QStringLiteral("agendamentos?select=*,agendamentos_tipos(cor,descricao),"
                          "agendas(profissional_nome)&agenda_id=in.") +
           agendasExibidas + QStringLiteral("&and=(date.eq.") + Dia(dia) +
           QStringLiteral(",deleted_at.is.null)");
}
