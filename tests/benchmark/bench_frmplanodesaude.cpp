// Times the health-plan window on a large price list (23 plans x 3 tables x 2,000 procedures,
// loaded by the script from large_price_list.sql, then copied into a fresh local file): a
// table's procedures page opened from its row, and a changed procedure saved until the list
// shows it again, against the same requests sent alone. Run by scripts/benchmark-planodesaude
// against a back end of its own; not a test.
#include "core/application.h"
#include "core/createlocaldatabase.h"
#include "core/getatualizarplanosdesaude.h"
#include "core/getcopiarplanosdesaude.h"
#include "core/rest.h"
#include "platform/dialogs.h"
#include "platform/memtable/memorytable.h"
#include "platform/memtable/memorytablemodel.h"
#include "support/bancolocal.h"
#include "support/cliques.h"
#include "support/controle.h"
#include "support/mediana.h"
#include "support/standinfixture.h"
#include "views/financeiro/frmplanodesaude.h"

#include <QDir>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTableView>
#include <QTextStream>

#include <algorithm>

namespace {

// Clicks the action cell showing `acao` on the first row.
bool Clicar(QTableView* grade, const QString& acao) {
    auto* modelo = qobject_cast<TMemoryTableModel*>(grade->model());
    for (int c = 0; c < modelo->columnCount(); ++c)
        if (modelo->index(0, c).data().toString() == acao)
            return ClicarNaCelula(grade, 0, c);
    return false;
}

} // namespace

int main(int argc, char* argv[]) {
    TApplication app(argc, argv);
    QTextStream out(stdout);
    const int rodadas = RodadasPedidas(app.arguments(), 9);

    StandInFixture fixture("bench", "Bench", {"Financeiro"});
    if (!fixture.entrar()) {
        out << "sign-in failed\n";
        return 1;
    }
    fixture.criarDM();
    CreateLocalDataBase();
    if (!Get_Copiar_PlanosDeSaude_ParaLocal() || !Get_Copiar_PlanosDeSaude_Tabelas_ParaLocal() ||
        !Get_Copiar_PlanosDeSaude_Procedimentos_ParaLocal()) {
        out << "the local copy failed\n";
        return 1;
    }
    const QString arquivo = QDir(fixture.pasta()).filePath("localDB.db3");

    TfrmPlanoDeSaude janela;
    janela.show();
    auto* planos = Controle<QTableView>(janela, "dbgPlanosDeSaude");
    auto* tabelas = Controle<QTableView>(janela, "dbgTabelas");
    auto* procedimentos = Controle<QTableView>(janela, "dbgProcedimentos");
    TMemoryTable* linhas = Controle<TMemoryTable>(janela, "sqlProcedimentos");
    auto* voltar = Controle<QPushButton>(janela, "btnHeader");
    if (!Clicar(planos, "Ver tabelas")) {
        out << "no plan\n";
        return 1;
    }
    const QString tabela = Controle<TMemoryTable>(janela, "sqlTabelas")->value(0, "id").toString();

    QList<double> abrir, salvar, soPedidos;
    QElapsedTimer relogio;
    bool relido = false;
    QObject::connect(linhas, &TMemoryTable::tableReset, [&relido] { relido = true; });
    for (int rodada = 0; rodada < rodadas; ++rodada) {
        relogio.start();
        Clicar(tabelas, "Ver procedimentos");
        abrir << Ms(relogio);
        if (linhas->recordCount() != 2000) {
            out << "the page shows " << linhas->recordCount() << " procedures\n";
            return 1;
        }

        // A price changed in the grid and saved by its cell, until the list read again shows it.
        const qint64 id = linhas->value(0, "id").toLongLong();
        const double valor = linhas->value(0, "valor").toDouble() + 1;
        auto* modelo = qobject_cast<TMemoryTableModel*>(procedimentos->model());
        modelo->setData(modelo->index(0, modelo->columnOf("valor")), valor);
        relido = false;
        relogio.restart();
        Clicar(procedimentos, "Salvar");
        while (!relido)
            QCoreApplication::processEvents();
        salvar << Ms(relogio);
        if (!linhas->locate("id", id) || linhas->field("valor").asFloat() != valor ||
            !Dialogs::shown().isEmpty()) {
            out << "the change is not on screen\n";
            for (const auto& dialogo : Dialogs::shown())
                out << "  shown: " << dialogo.text << "\n";
            return 1;
        }

        // The same three requests alone: the change (of the version the list holds now), the
        // changed rows since the newest local one, and each table's figures.
        const QString desde =
            LinhasDoArquivo(arquivo, "select max(updated_at) from plano_de_saude_procedimentos")
                .value(0)
                .left(19);
        const QString versao = linhas->field("versao").asString();
        relogio.restart();
        const bool ok =
            RestPatch("plano_de_saude_procedimentos?id=eq." + QString::number(id) + "&versao=eq." +
                          versao,
                      R"({"valor": )" + QByteArray::number(valor, 'f', 2) + "}", true)
                    .status == 200 &&
            RestGet("plano_de_saude_procedimentos?updated_at=gte." + desde + "&order=id.asc",
                    {{"Range-Unit", "id"}, {"Range", "0-499"}})
                    .status < 300 &&
            RestGet("plano_de_saude_procedimentos_resumo").status == 200;
        soPedidos << Ms(relogio);
        if (!ok) {
            out << "a request failed\n";
            return 1;
        }
        // That change is another station's to the window: the copy takes it, as at a start.
        if (!Get_Atualizar_PlanosDeSaude_Procedimentos_ParaLocal()) {
            out << "the local update failed\n";
            return 1;
        }
        voltar->click();
    }
    out << QString("health-plan window: a price table of 2,000 procedures (table %1); %2 rounds, "
                   "medians\n")
               .arg(tabela)
               .arg(rodadas);
    out << QString("  procedures page opened            %1 ms  (goal < 300 ms)\n")
               .arg(Mediana(abrir), 0, 'f', 0);
    out << QString("  a saved change back on screen     %1 ms  (%2x its requests alone, %3 ms; "
                   "goal <= 2x)\n")
               .arg(Mediana(salvar), 0, 'f', 0)
               .arg(Mediana(salvar) / Mediana(soPedidos), 0, 'f', 2)
               .arg(Mediana(soPedidos), 0, 'f', 0);
    return 0;
}
