/*
 * Checks LerConfiguracoesAgendas and PosicaoConfigurada. The first reads numbered display entries
 * from a Settings built over a key map. The second gives the configured position of one agenda id
 * among those entries. Each row sets the keys, the expected entry count and the position found for
 * the agenda, with -1 standing for none.
 */
#include "core/settings.h"
#include "shell/configuracaoagenda.h"
#include "support/programadetestes.h"

#include <QTest>

namespace tst_configuracaoagenda {

using Chaves = QMap<QString, QString>;

class TestConfiguracaoAgenda : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void configuracoes_data();
    void configuracoes();
};

void TestConfiguracaoAgenda::configuracoes_data() {
    QTest::addColumn<Chaves>("chaves");
    QTest::addColumn<int>("entradas");
    QTest::addColumn<qint64>("agenda");
    QTest::addColumn<int>("posicao"); // -1: none

    // Without totalDeAgendas, forty entries are read, and with no keys none of them names agenda
    // 7.
    QTest::newRow("no keys: forty empty entries") << Chaves{} << 40 << 7LL << -1;
    QTest::newRow("entry names the agenda") << Chaves{{"totalDeAgendas", "3"},
                                                      {"exibirAgendas1.agendaId", "7"},
                                                      {"exibirAgendas1.posicao", "4"}}
                                            << 3 << 7LL << 4;
    QTest::newRow("last entry naming it wins") << Chaves{{"totalDeAgendas", "3"},
                                                         {"exibirAgendas0.agendaId", "7"},
                                                         {"exibirAgendas0.posicao", "1"},
                                                         {"exibirAgendas2.agendaId", "7"},
                                                         {"exibirAgendas2.posicao", "9"}}
                                               << 3 << 7LL << 9;
    // Index 1 is past a total of 1, since the count runs from 0.
    QTest::newRow("entries past the total are not read") << Chaves{{"totalDeAgendas", "1"},
                                                                   {"exibirAgendas1.agendaId", "7"},
                                                                   {"exibirAgendas1.posicao", "4"}}
                                                         << 1 << 7LL << -1;
    // No total gives forty entries, so index 5 is read; its absent position counts as 0.
    QTest::newRow("missing position reads 0")
        << Chaves{{"exibirAgendas5.agendaId", "7"}} << 40 << 7LL << 0;
}

void TestConfiguracaoAgenda::configuracoes() {
    QFETCH(Chaves, chaves);
    QFETCH(int, entradas);
    QFETCH(qint64, agenda);
    QFETCH(int, posicao);
    const auto configuracoes = LerConfiguracoesAgendas(Settings(chaves));
    QCOMPARE(configuracoes.size(), entradas);
    // value_or(-1) turns an empty result into the -1 the rows use for none.
    QCOMPARE(PosicaoConfigurada(configuracoes, agenda).value_or(-1), posicao);
}

VESMA_TEST_APPLESS_MAIN(TestConfiguracaoAgenda)

} // namespace tst_configuracaoagenda

#include "tst_configuracaoagenda.moc"
