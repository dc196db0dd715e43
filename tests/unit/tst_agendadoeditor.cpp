// Which agendas the agenda-hours editor offers, in which order, and whose time lists each
// carries.
#include "platform/memtable/memorytable.h"
#include "shell/agendadoeditor.h"
#include "support/programadetestes.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

namespace tst_agendadoeditor {

namespace {

// "id name [position]" per agenda, in the order the back end listed them.
std::unique_ptr<TMemoryTable> Agendas(const QStringList& agendas) {
    auto tabela = std::make_unique<TMemoryTable>(
        std::initializer_list<TFieldDef>{{"id", TFieldType::Integer},
                                         {"profissional_nome", TFieldType::Text},
                                         {"exibir_agenda", TFieldType::Integer}});
    QJsonArray linhas;
    for (const QString& agenda : agendas) {
        const QStringList p = agenda.split(u' ');
        QJsonObject linha{{"id", p[0].toInt()}, {"profissional_nome", p[1]}};
        if (p.size() > 2)
            linha["exibir_agenda"] = p[2].toInt();
        linhas << linha;
    }
    tabela->appendJson(linhas);
    return tabela;
}

// The board's positions, each showing the agenda of the id with one time of its own.
QVector<TExibirAgendas> Posicoes(const QList<qint64>& ids) {
    QVector<TExibirAgendas> posicoes;
    for (qint64 id : ids) {
        TExibirAgendas exibir;
        exibir.agendaId = id;
        exibir.horariosTodos = {QString("%1:00:00").arg(id, 2, 10, QChar('0'))};
        exibir.horariosExtras = {"23:00:00"};
        exibir.horariosFechados = {"12:00"};
        posicoes << exibir;
    }
    return posicoes;
}

QStringList Itens(const QVector<TAgendaDoEditor>& agendas) {
    QStringList itens;
    for (const auto& agenda : agendas)
        itens << QString("%1 %2 %3")
                     .arg(agenda.id)
                     .arg(agenda.profissionalNome, agenda.horariosTodos.join(','));
    return itens;
}

} // namespace

class TestAgendaDoEditor : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void offered_data();
    void offered();
    void carriesEveryListOfItsPosition();
};

void TestAgendaDoEditor::offered_data() {
    QTest::addColumn<QStringList>("agendas");
    QTest::addColumn<QList<qint64>>("posicoes"); // agenda shown at each board position
    QTest::addColumn<QStringList>("itens");      // id, name, times
    QTest::newRow("two agendas") << QStringList{"3 Ana 2", "5 Bia 1"} << QList<qint64>{5, 3}
                                 << QStringList{"5 Bia 05:00:00", "3 Ana 03:00:00"};
    QTest::newRow("six agendas: the first four in display order")
        << QStringList{"1 A 6", "2 B 5", "3 C 4", "4 D 3", "5 E 2", "6 F"}
        << QList<qint64>{6, 5, 4, 3, 2, 1}
        << QStringList{"6 F 06:00:00", "5 E 05:00:00", "4 D 04:00:00", "3 C 03:00:00"};
    QTest::newRow("two agendas of one name keep their own ids")
        << QStringList{"8 Clara 1", "9 Clara 2"} << QList<qint64>{8, 9}
        << QStringList{"8 Clara 08:00:00", "9 Clara 09:00:00"};
    QTest::newRow("the last build stopped before an agenda")
        << QStringList{"3 Ana 1", "5 Bia 2"} << QList<qint64>{3}
        << QStringList{"3 Ana 03:00:00", "5 Bia "};
    QTest::newRow("a position of an older build shows another agenda")
        << QStringList{"3 Ana 1", "5 Bia 2"} << QList<qint64>{3, 7}
        << QStringList{"3 Ana 03:00:00", "5 Bia "};
}

void TestAgendaDoEditor::offered() {
    QFETCH(QStringList, agendas);
    QFETCH(QList<qint64>, posicoes);
    QFETCH(QStringList, itens);
    const auto tabela = Agendas(agendas);
    QCOMPARE(Itens(AgendasDoEditor(*tabela, Posicoes(posicoes), 0)), itens);
}

void TestAgendaDoEditor::carriesEveryListOfItsPosition() {
    const auto tabela = Agendas({"4 Davi 1"});
    const QVector<TAgendaDoEditor> agendas = AgendasDoEditor(*tabela, Posicoes({4}), 0);
    QCOMPARE(agendas.size(), 1);
    QCOMPARE(agendas[0].horariosExtras, QStringList{"23:00:00"});
    QCOMPARE(agendas[0].horariosFechados, QStringList{"12:00"});
}

VESMA_TEST_GUILESS_MAIN(TestAgendaDoEditor)

} // namespace tst_agendadoeditor

#include "tst_agendadoeditor.moc"
