// Times the patient search on the large clinic of scripts/benchmark-backend (20,000 patients),
// in the booking dialog and on the patients page: from "Procurar" to the filled list, split into
// the request and the client's own work (codes, reading the reply into the list, painting the
// grid). Run by scripts/benchmark-search; not a test.
#include "core/application.h"
#include "core/relogio.h"
#include "core/rest.h"
#include "platform/dialogs.h"
#include "platform/jsonreader.h"
#include "platform/memtable/memorytable.h"
#include "support/controle.h"
#include "support/dmdoteste.h"
#include "support/logindriver.h"
#include "support/mediana.h"
#include "support/settingsfolder.h"
#include "support/testbackend.h"
#include "views/consultas/frmmarcarconsulta.h"
#include "views/exames/examescontroller.h"
#include "views/exames/paineisdeexames.h"
#include "views/pacientes/pacientecontroller.h"
#include "views/pacientes/paginapacientes.h"

#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTextStream>

#include <algorithm>

namespace {

// Each search word is timed over 21 clicks on each screen.
constexpr int Rodadas = 21;

} // namespace

int main(int argc, char* argv[]) {
    TApplication app(argc, argv);
    QTextStream out(stdout);
    const TestBackend& backend = TestBackend::get();
    // The settings point the client at the test back end's URL and anon key before anything signs
    // in.
    SettingsFolder folder(SettingsFolder::geral(backend.standinUrl, backend.anonKey));
    Dialogs::setTestMode(true);

    // The credentials come from the environment: BENCH_EMAIL gives the e-mail and
    // BENCH_PASSWORD_FILE the path of a file holding the password. A missing file ends the run
    // with 1.
    const QString email = qEnvironmentVariable("BENCH_EMAIL");
    QFile arquivo(qEnvironmentVariable("BENCH_PASSWORD_FILE"));
    if (!arquivo.open(QIODevice::ReadOnly)) {
        out << "no password file\n";
        return 1;
    }
    // The password is trimmed so that a trailing newline in the file does not become part of it.
    const QString senha = QString::fromUtf8(arquivo.readAll()).trimmed();
    if (!EntrarComo(email, senha)) {
        out << "sign-in failed\n";
        return 1;
    }
    DMDoTeste modulo;
    modulo.criar();

    // A free slot: the dialog opens on the patient search.
    TfrmMarcarConsulta frm;
    frm.InserirHorariosNoComboBox({"08:00:00"}, {}, QTime(8, 0));
    frm.Abrir_Agendamento(0, 1, QString(), relogio::Agora().date(), QTime(8, 0));
    frm.show();
    auto* edit = Controle<QLineEdit>(&frm, "edtProcurarPaciente");
    auto* procurar = Controle<QPushButton>(&frm, "BitBtn6");
    auto* grade = Controle<QTableView>(&frm, "gridListaPacientes");
    // The lambda counts the list's table resets by reference. It is cleared before each click, so
    // pior ends as the most resets that any single click caused, across both words.
    int recargas = 0;
    QObject::connect(Controle<TMemoryTable>(&frm, "mListaPacientes"), &TMemoryTable::tableReset,
                     [&recargas] { ++recargas; });

    out << QString("patient search of the booking dialog, %1 rounds, medians\n").arg(Rodadas);
    int pior = 0;
    // The two searches are one surname and a four-word full name. Each literal becomes a QString
    // copy.
    for (const QString texto : {"Silva", "Maria José Silva Santos"}) {
        QList<double> total, codigos, pedido, leitura, lista, pintura, cliente;
        int linhas = 0;
        for (int rodada = 0; rodada < Rodadas; ++rodada) {
            QElapsedTimer relogio;
            // As the user meets it: "Procurar", then the painted list.
            edit->setText(texto);
            recargas = 0;
            relogio.start();
            procurar->click();
            // Repainting at once puts the grid's painting inside the click's measured time.
            grade->repaint();
            total << Ms(relogio);
            pior = std::max(pior, recargas);
            // The row count is taken from the click's own result, and the last round's count is
            // the one printed.
            linhas = grade->model()->rowCount();

            // The same step by step.
            const QString consulta = TPacienteController::ConsultaFonetica(texto);
            // The step-by-step timings are read from the same timer the click used, without a
            // restart.
            const double c = Ms(relogio);
            const RestResponse r = RestGet("pacientes?" + consulta);
            pedido << Ms(relogio);
            // The parsed array is thrown away. The call is here only for its time, printed as the
            // parsing share of the list.
            JsonParseArray(r.body);
            leitura << Ms(relogio);
            // The same reply is loaded into the dialog's list, so the repaint that follows paints
            // the rows once more.
            frm.Carregar_Pacientes_DataSet(r.body);
            const double l = Ms(relogio);
            grade->repaint();
            const double p = Ms(relogio);
            codigos << c;
            lista << l;
            pintura << p;
            // Client work adds codes, list and paint, and leaves out the request.
            cliente << c + l + p;
        }
        out << QString("  \"%1\": %2 rows\n").arg(texto).arg(linhas);
        // Milliseconds are printed with one decimal; the codes get two below, being the smallest
        // part.
        out << QString("    \"Procurar\" to painted list  %1 ms\n").arg(Mediana(total), 0, 'f', 1);
        out << QString("    request                     %1 ms\n").arg(Mediana(pedido), 0, 'f', 1);
        out << QString("    client work                 %1 ms  (goal < 100 ms and below the "
                       "request)\n")
                   .arg(Mediana(cliente), 0, 'f', 1);
        out << QString("      codes %1 ms, list %2 ms (of which parsing the reply %3 ms), "
                       "paint %4 ms\n")
                   .arg(Mediana(codigos), 0, 'f', 2)
                   .arg(Mediana(lista), 0, 'f', 1)
                   .arg(Mediana(leitura), 0, 'f', 1)
                   .arg(Mediana(pintura), 0, 'f', 1);
    }
    // This is the count that decides the exit status at the end.
    out << QString("  most list resets in one search: %1\n").arg(pior);

    // The same words from the patients page's "Procurar": there the request and the client's
    // work are told apart by timing the bare request of each round beside the click.
    TPacienteController controller;
    // The exams controller and panels are declared before the page that takes them, so they are
    // destroyed after it.
    TExamesController examesController;
    TPaineisDeExames exames(examesController);
    TPaginaPacientes pagina(controller, exames);
    // The page is given a size and shown so that its grid really paints during the timing.
    pagina.resize(1200, 700);
    pagina.show();
    auto* editPagina = Controle<QLineEdit>(&pagina, "edtPacientesProcurar");
    auto* procurarPagina = Controle<QPushButton>(&pagina, "btnProcurarPaciente");
    auto* gradePagina = Controle<QTableView>(&pagina, "gridListaPacientes");
    out << QString("patient search of the patients page, %1 rounds, medians\n").arg(Rodadas);
    for (const QString texto : {"Silva", "Maria José Silva Santos"}) {
        QList<double> total, pedido, cliente;
        for (int rodada = 0; rodada < Rodadas; ++rodada) {
            QElapsedTimer relogio;
            editPagina->setText(texto);
            relogio.start();
            procurarPagina->click();
            gradePagina->repaint();
            // t covers click and paint; the request is then timed again on its own.
            const double t = Ms(relogio);
            RestGet("pacientes?" + TPacienteController::ConsultaFonetica(texto));
            const double p = Ms(relogio);
            total << t;
            pedido << p;
            // Client work is clamped at zero, for rounds where the separate request took longer
            // than the whole click. For example, t = 80 ms and p = 95 ms give 0.
            cliente << std::max(0.0, t - p);
        }
        // The rows printed are those left in the grid by the last round.
        out << QString("  \"%1\": %2 rows\n").arg(texto).arg(gradePagina->model()->rowCount());
        out << QString("    \"Procurar\" to painted list  %1 ms\n").arg(Mediana(total), 0, 'f', 1);
        out << QString("    request                     %1 ms\n").arg(Mediana(pedido), 0, 'f', 1);
        out << QString("    client work                 %1 ms  (goal < 100 ms and below the "
                       "request)\n")
                   .arg(Mediana(cliente), 0, 'f', 1);
    }
    // The run succeeds only if every search reset the booking dialog's list at most once and at
    // least one search reset it exactly once. A pior of 0 or of 2 or more both give 1.
    return pior == 1 ? 0 : 1;
}
