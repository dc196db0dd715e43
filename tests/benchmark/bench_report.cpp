// Times the report engine on a long listing: 500 rows in groups of 25, each group with its
// footer sums and the summary with the report's, laid out and written to PDF. Prints the
// medians of the whole run, per row and in pages per second. Run by scripts/benchmark-report;
// not a test.
#include "platform/memtable/memorytable.h"
#include "platform/report/report.h"
#include "support/mediana.h"
#include "support/reportfolder.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <cstdio>

namespace {

// 500 rows in groups of 25 give 20 groups, numbered 1 to 20.
constexpr int Linhas = 500;
constexpr int PorGrupo = 25;
constexpr int Rodadas = 11;

// The template groups on the grupo field, sums and counts each group in its footer, and repeats
// both over all rows in the summary. The page footer needs the total page count.
const QByteArray Modelo = R"(<report>
  <page size="A4" margins="15 10 15 10"/>
  <title height="12"><text width="190" height="8" size="14" bold="true">Extrato</text></title>
  <pageheader height="8">
    <text width="30" height="6" bold="true">Data</text>
    <text left="32" width="120" height="6" bold="true">Histórico</text>
    <text left="154" width="36" height="6" bold="true" align="right">Valor</text>
  </pageheader>
  <groupheader field="grupo" height="8"><text width="190" height="6" bold="true" frame="bottom">Grupo [l.grupo]</text></groupheader>
  <masterdata dataset="l" height="6">
    <text width="30" height="6">[l.data]</text>
    <text left="32" width="120" height="6" stretch="true">[l.historico]</text>
    <text left="154" width="36" height="6" align="right">[l.valor]</text>
  </masterdata>
  <groupfooter height="8"><text width="190" height="6" align="right">[count(l)] lançamentos, [sum(l.valor)]</text></groupfooter>
  <summary height="10"><text width="190" height="6" bold="true" align="right">Total: [sum(l.valor)] em [count(l)] lançamentos</text></summary>
  <pagefooter height="8"><text width="190" height="6" size="8" align="right">Página [#page] de [#pages]</text></pagefooter>
</report>)";

} // namespace

// A QGuiApplication is enough here, since the engine draws a PDF and shows no widgets.
int main(int argc, char* argv[]) {
    QGuiApplication app(argc, argv);
    ReportFolder folder;
    // The LoadFromFile call in the loop asks for the template by this name.
    folder.write("extrato.lrf", Modelo);
    TMemoryTable linhas({{"grupo", TFieldType::Integer},
                         {"data", TFieldType::Date},
                         {"historico", TFieldType::Text},
                         {"valor", TFieldType::Money}});
    for (int i = 0; i < Linhas; ++i) {
        linhas.append();
        linhas.field("grupo").setValue(i / PorGrupo + 1);
        // i / 3 puts three rows on each day, from 2024-01-01 to 2024-06-15 (i = 499 gives 166
        // days).
        linhas.field("data").setValue(QDate(2024, 1, 1).addDays(i / 3));
        linhas.field("historico")
            .setValue(QStringLiteral("Pagamento de fornecedor número %1").arg(i));
        // The values run from 123.45, at 12345 cents, to 208.28 for i = 499, rising 0.17 per row.
        linhas.field("valor").setCents(12345 + i * 17);
        linhas.post();
    }
    QTemporaryDir out;
    QList<double> total;
    int pages = 0;
    // Each round builds a new report. Loading the template falls inside the timing, so parsing it
    // counts as well. Any failure exits with 1.
    for (int round = 0; round < Rodadas; ++round) {
        TReport report;
        report.SetDataset("l", &linhas);
        QElapsedTimer clock;
        clock.start();
        if (!report.LoadFromFile("extrato.lrf") || !report.ExportPdf(out.filePath("extrato.pdf")))
            return 1;
        // The nanoseconds are converted to fractional milliseconds, which keeps precision below
        // one millisecond.
        total << double(clock.nsecsElapsed()) / 1e6;
        // The page count printed is the one from the last round.
        pages = report.PageCount();
    }
    const double ms = Mediana(total);
    // Pages per second divides the page count by the median in seconds. For example, 40 pages in
    // 200 ms gives 200 pages/s.
    std::printf("%d rows, %d pages, to PDF: median %.1f ms (%.3f ms per row, %.1f pages/s)\n",
                Linhas, pages, ms, ms / Linhas, pages / (ms / 1000));
    return 0;
}
