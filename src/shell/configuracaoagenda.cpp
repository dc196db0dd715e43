#include "shell/configuracaoagenda.h"

#include "core/settings.h"

namespace {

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
    for (const auto& entrada : configuracoes)
        if (entrada.agendaId == agendaId)
            posicao = entrada.posicao;
    return posicao;
}
