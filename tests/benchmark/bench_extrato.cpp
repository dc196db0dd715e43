// Times a 10,000-line OFX statement: the reader alone; the import through the statement window
// (from the confirmation to the reloaded list) against the same batches posted by a bare loop;
// and a second import of the same file, which finds every line stored. Counts the repaints of the
// waiting panel. Run by scripts/benchmark-extrato against a back end of its own; not a test.
#include "core/application.h"
#include "core/rest.h"
#include "core/signinstate.h"
#include "platform/dialogs.h"
#include "platform/jsonreader.h"
#include "platform/jsonwriter.h"
#include "support/mediana.h"
#include "support/pgsession.h"
#include "support/soquetecru.h"
#include "support/standinfixture.h"
#include "views/financeiro/extrato.h"
#include "views/financeiro/frmextrato.h"
#include "views/financeiro/ofxreader.h"

#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextStream>

namespace {

constexpr int Linhas = 10000;
// A clinic's years of statements in one file, imported once for the longest pause.
constexpr int LinhasDeAnos = 130000;
constexpr int Rodadas = 5;

QByteArray Arquivo(const QString& banco, int linhas = Linhas) {
    QByteArray ofx = "OFXHEADER:100\r\nCHARSET:1252\r\n\r\n<OFX>\r\n<BANKID>" + banco.toUtf8() +
                     "\r\n<ACCTID>12345-6\r\n<DTSTART>20250101\r\n<DTEND>20251231\r\n";
    for (int i = 0; i < linhas; ++i) {
        const QDate dia = QDate(2025, 1, 1).addDays(i % 365);
        ofx += "<STMTTRN>\r\n<TRNTYPE>DEBIT\r\n<DTPOSTED>" + dia.toString("yyyyMMdd").toLatin1() +
               "120000[-3:BRT]\r\n<TRNAMT>-" + QByteArray::number(i % 5000) + "." +
               QByteArray::number(10 + i % 90) + "\r\n<FITID>" + QByteArray::number(1000000 + i) +
               "\r\n<CHECKNUM>" + QByteArray::number(i) + "\r\n<MEMO>PAGTO ELETR\xD4NICO " +
               QByteArray::number(i) + "\r\n</STMTTRN>\r\n";
    }
    return ofx + "</OFX>\r\n";
}

// The same batch with nothing of the program around it: its bytes in one write.
int Bare(SoqueteCru& soquete, const QByteArray& corpo) {
    // Posts one prepared batch to the import path and returns only the status; main expects 201.
    // The Prefer header asks the back end to skip rows that already exist and to answer with what
    // it stored.
    return soquete
        .enviar("POST", QByteArray("/rest/v1/") + CaminhoDaImportacao,
                {{"Accept", "application/json"},
                 {"Content-Type", "application/json"},
                 {"Prefer", "resolution=ignore-duplicates, return=representation"}},
                corpo)
        .status;
}

// Counts the waiting panel's repaints, and the longest stretch without one from the answer to the
// question ("Preparando os lançamentos...") to the end: the time the user looks at a frozen
// window.
class ContaPinturas : public QObject {
public:
    int pinturas = 0;
    // Longest gap in ms between repaints, counted only once the "Preparando" text has been
    // painted, plus the tail that terminar adds.
    qint64 maiorPausa = 0;

    // Called just before each click: it zeroes the counts and restarts the clock, so the first gap
    // runs from this moment.
    void comecar() {
        pinturas = 0;
        maiorPausa = 0;
        depoisDoSim = false;
        relogio.start();
        ultima = 0;
    }
    // The end of the import: the stretch since the last repaint counts too.
    void terminar() { maiorPausa = std::max(maiorPausa, relogio.elapsed() - ultima); }

protected:
    // Installed only on the waiting panel, which is a QLabel, so the cast holds. The paint that
    // first shows "Preparando os lançamentos" only marks the start; gaps before it are not
    // counted. Returning false lets the label paint as usual.
    bool eventFilter(QObject* objeto, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            ++pinturas;
            if (!depoisDoSim &&
                static_cast<QLabel*>(objeto)->text().startsWith("Preparando os lançamentos"))
                depoisDoSim = true;
            else if (depoisDoSim)
                maiorPausa = std::max(maiorPausa, relogio.elapsed() - ultima);
            // Every paint restarts the gap, including the one that marks the start.
            ultima = relogio.elapsed();
        }
        return false;
    }

private:
    QElapsedTimer relogio;
    qint64 ultima = 0;
    bool depoisDoSim = false;
};

} // namespace

int main(int argc, char* argv[]) {
    TApplication app(argc, argv);
    QTextStream out(stdout);
    const StandInFixture fixture("bench.extrato", "Financeiro Bench", {"Admin"});
    if (!fixture.entrar()) {
        out << "sign-in failed\n";
        return 1;
    }
    PgSession db;
    const QString banco = "B" + fixture.tag;
    // The account carries the same bank, agency and number that Arquivo writes, so the import can
    // match the statement to it; its id is read from the reply below.
    const RestResponse conta = RestPost("contas_recebimento",
                                        JsonObjectWriter::Spaced()
                                            .text("descricao", "Conta do benchmark")
                                            .text("banco", banco)
                                            .text("agencia", "0987")
                                            .text("numero", "12345-6")
                                            .toJson(),
                                        true);
    if (conta.status != 201) {
        out << "account not stored: " << conta.status << "\n";
        return 1;
    }
    QTemporaryDir pasta;
    const QString caminho = pasta.filePath("extrato.ofx");
    {
        QFile f(caminho);
        f.open(QIODevice::WriteOnly);
        f.write(Arquivo(banco));
    }

    QList<double> leitura;
    QElapsedTimer relogio;
    // The reader alone: each round uses a fresh reader, and the clock starts after setOFXFile, so
    // only Import is timed.
    for (int r = 0; r < Rodadas; ++r) {
        TOFXReader leitor;
        leitor.setOFXFile(caminho);
        relogio.start();
        if (!leitor.Import()) {
            out << leitor.Erro() << "\n";
            return 1;
        }
        leitura << Ms(relogio);
    }

    // One more reading supplies the statement from which the bare loop's batches are built once.
    TOFXReader leitor;
    leitor.setOFXFile(caminho);
    leitor.Import();
    const qint64 contaId = JsonInt(JsonParseArray(conta.body).first(), "id");
    const QString caminhoDeAnos = pasta.filePath("anos.ofx");
    {
        QFile f(caminhoDeAnos);
        f.open(QIODevice::WriteOnly);
        f.write(Arquivo(banco, LinhasDeAnos));
    }
    // The bare loop posts the same rows as the window's import: same file, same account, same
    // batching.
    const QList<QByteArray> lotes = LotesDoExtrato(LancamentosDoExtrato(
        leitor, leitor.Extratos().first(), {banco, "0987", "12345-6", TipoContaCorrente, contaId}));
    SoqueteCru soquete{QUrl(signinstate::CONFIG_URL)};
    QList<double> cru, importacao, reimportacao;
    int pinturas = 0;
    qint64 maiorPausa = 0;
    for (int r = 0; r < Rodadas; ++r) {
        // The bank's lines are deleted before the bare loop and again after it. That way the bare
        // batches never meet the previous round's import, and the window's first import starts
        // with nothing stored.
        db.exec("delete from extrato where banco = $1", {banco});
        relogio.start();
        for (const QByteArray& lote : lotes)
            if (Bare(soquete, lote) != 201) {
                out << "bare batch refused\n";
                return 1;
            }
        cru << Ms(relogio);
        db.exec("delete from extrato where banco = $1", {banco});

        TfrmExtrato janela;
        janela.show();
        ContaPinturas contador;
        janela.findChild<QLabel*>("PanelAguarde")->installEventFilter(&contador);
        // Two clicks on one window. The first stores every line; the second finds them all stored.
        // Only the first feeds the repaint count and the pause.
        for (QList<double>* tempos : {&importacao, &reimportacao}) {
            // Both dialogs are answered in advance: the file picker gets the path and the
            // confirmation gets yes. The click returns only when the import has run, so the time
            // is read right after it.
            Dialogs::setNextFileName(caminho);
            Dialogs::setNextAnswer(true);
            relogio.start();
            contador.comecar();
            janela.findChild<QPushButton*>("btnImportarExtrato")->click();
            *tempos << Ms(relogio);
            contador.terminar();
            // Success is judged by the last dialog shown; an empty list counts as a failure.
            const QList<Dialogs::Shown> mostrados = Dialogs::takeShown();
            if (mostrados.isEmpty() ||
                !mostrados.last().text.startsWith("Extrato importado com sucesso!")) {
                out << "import failed\n";
                return 1;
            }
            if (tempos == &importacao) {
                pinturas = std::max(pinturas, contador.pinturas);
                maiorPausa = std::max(maiorPausa, contador.maiorPausa);
            }
        }
    }
    // Years of lines: once, from "Sim" to the message, for the longest pause.
    db.exec("delete from extrato where banco = $1", {banco});
    // The years-long file is imported once into an emptied table. Only its time and longest pause
    // are reported, and its dialogs are cleared without being checked.
    qint64 pausaDeAnos = 0;
    double importacaoDeAnos = 0;
    {
        TfrmExtrato janela;
        janela.show();
        ContaPinturas contador;
        janela.findChild<QLabel*>("PanelAguarde")->installEventFilter(&contador);
        Dialogs::setNextFileName(caminhoDeAnos);
        Dialogs::setNextAnswer(true);
        relogio.start();
        contador.comecar();
        janela.findChild<QPushButton*>("btnImportarExtrato")->click();
        importacaoDeAnos = Ms(relogio);
        contador.terminar();
        pausaDeAnos = contador.maiorPausa;
        Dialogs::takeShown();
    }
    out << "lines: " << Linhas << ", batches: " << lotes.size() << ", rounds: " << Rodadas << "\n";
    out << "reader, median ms: " << Mediana(leitura) << "\n";
    out << "bare POSTs of the batches, median ms: " << Mediana(cru) << "\n";
    out << "import, median ms: " << Mediana(importacao) << " ("
        << Mediana(importacao) / Mediana(cru) << "x the bare POSTs)\n";
    out << "re-import, median ms: " << Mediana(reimportacao) << "\n";
    out << "waiting-panel repaints, most in one import: " << pinturas << "\n";
    out << "longest stretch without a new progress text, ms: " << maiorPausa << " (goal < 500)\n";
    out << "import of " << LinhasDeAnos << " lines, ms: " << importacaoDeAnos
        << "; longest stretch without a new progress text, ms: " << pausaDeAnos
        << " (goal < 500)\n";
    // Leaves no statement lines of this bank behind.
    db.exec("delete from extrato where banco = $1", {banco});
    return 0;
}
