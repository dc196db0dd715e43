#include "shell/agendadoeditor.h"

#include "platform/memtable/memorytable.h"

#include <algorithm>
#include <limits>

namespace {

// The first four agendas of the board.
constexpr int AgendasOferecidas = 4;

struct TAgendaExibida {
    qint64 id = 0;
    QString nome;
    int posicao = std::numeric_limits<int>::min(); // none: before every configured one
};

} // namespace

QVector<TAgendaDoEditor> AgendasDoEditor(const TMemoryTable& mAgendas,
                                         const QVector<TExibirAgendas>& exibirAgendas,
                                         int exibirPrimeiraAgenda) {
    QVector<TAgendaExibida> agendas;
    for (int row = 0; row < mAgendas.recordCount(); ++row) {
        TAgendaExibida agenda;
        agenda.id = mAgendas.value(row, "id").toLongLong();
        agenda.nome = mAgendas.value(row, "profissional_nome").toString();
        const QVariant posicao = mAgendas.value(row, "exibir_agenda");
        if (posicao.isValid())
            agenda.posicao = posicao.toInt();
        agendas << agenda;
    }
    std::stable_sort(agendas.begin(), agendas.end(),
                     [](const auto& a, const auto& b) { return a.posicao < b.posicao; });

    QVector<TAgendaDoEditor> oferecidas;
    for (int p = std::max(exibirPrimeiraAgenda, 0);
         p < agendas.size() && oferecidas.size() < AgendasOferecidas; ++p) {
        TAgendaDoEditor agenda;
        agenda.id = agendas[p].id;
        agenda.profissionalNome = agendas[p].nome;
        // The lists of the position this agenda was built at; never another agenda's.
        if (p < exibirAgendas.size() && exibirAgendas[p].agendaId == agenda.id) {
            agenda.horariosTodos = exibirAgendas[p].horariosTodos;
            agenda.horariosExtras = exibirAgendas[p].horariosExtras;
            agenda.horariosFechados = exibirAgendas[p].horariosFechados;
        }
        oferecidas << agenda;
    }
    return oferecidas;
}
