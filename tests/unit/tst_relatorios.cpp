// The prescription and document templates the program ships, printed over more than one sheet:
// every sheet names the clinic, the document and the patient, and carries the date and the
// signature; a route's heading goes on with its lines to the next sheet.
#include "platform/dialogs.h"
#include "platform/fusohorario.h"
#include "platform/memtable/memorytable.h"
#include "platform/report/report.h"
#include "support/pdf.h"
#include "support/programadetestes.h"
#include "support/reportfolder.h"
#include "views/prontuario/prescricaomedicamentos.h"

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace tst_relatorios {

namespace {

// Reads a template from the source tree's relatorios folder. A file that cannot be opened yields
// an empty array, so the failure shows later, when LoadFromFile is checked, not here.
QByteArray Modelo(const QString& nome) {
    QFile arquivo(QStringLiteral(VESMA_SOURCE_DIR "/relatorios/") + nome);
    return arquivo.open(QIODevice::ReadOnly) ? arquivo.readAll() : QByteArray();
}

// The printed lines of each page, blanks squeezed, empty lines dropped.
QList<QStringList> Folhas(const QString& pdf) {
    QList<QStringList> folhas;
    // Each sheet's text is read alone by passing the same page as first and last. Lines are
    // simplified before being kept, so "  Uso   oral " is stored as "Uso oral". Because blank
    // lines are dropped, an index into a sheet counts only the lines that print.
    for (int pagina = 1; pagina <= PdfPageCount(pdf); ++pagina) {
        QStringList linhas;
        for (const QString& linha : PdfText(pdf, pagina, pagina).split(u'\n'))
            if (!linha.simplified().isEmpty())
                linhas << linha.simplified();
        folhas << linhas;
    }
    return folhas;
}

} // namespace

class TestRelatorios : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void receitaEmVariasFolhas_data();
    void receitaEmVariasFolhas();
    void documentoLongo_data();
    void documentoLongo();
    void dataDoDocumento_data();
    void dataDoDocumento();

private:
    // Every data row writes to the same file names in this directory, so each row's PDF replaces
    // the one before it.
    QTemporaryDir m_saida;
};

void TestRelatorios::initTestCase() {
    Dialogs::setTestMode(true);
}

void TestRelatorios::receitaEmVariasFolhas_data() {
    QTest::addColumn<int>("linhas");
    QTest::addColumn<QStringList>("vias");
    QTest::newRow("nine medicines, two routes")
        << 9 << QStringList{"Uso tópico", "Uso tópico", "Uso tópico", "Uso tópico", "Uso oral"};
    QTest::newRow("fourteen lines of one route") << 14 << QStringList{"Uso oral"};
}

void TestRelatorios::receitaEmVariasFolhas() {
    QFETCH(int, linhas);
    QFETCH(QStringList, vias);
    // The template is written into pasta before LoadFromFile names it by its bare file name.
    ReportFolder pasta;
    pasta.write("receita_medicamentos_A5.lrf", Modelo("receita_medicamentos_A5.lrf"));
    // Declared before relatorio, so it is destroyed after it; SetDataset receives only the raw
    // pointer, and the report must not outlive the table.
    std::unique_ptr<TMemoryTable> rx(NovaTabelaReceitas(nullptr));
    for (int i = 1; i <= linhas; ++i) {
        rx->append();
        rx->field("via").setValue(vias.at(std::min<qsizetype>(i, vias.size()) - 1));
        rx->field("medicamento").setValue(QString("Remédio %1").arg(i));
        rx->field("posologia").setValue("Uma gota de 12 em 12 horas.");
        // Title and date travel on each dataset row, not through the variable handler.
        rx->field("titulo").setValue("Receituário Médico");
        rx->field("data").setValue(QDate(2025, 3, 5));
        rx->post();
    }
    TReport relatorio;
    relatorio.SetDataset("frDBRxMedicamentos", rx.get());
    relatorio.SetVariableHandler([](const QString& nome) -> QVariant {
        if (nome == u"nome_do_paciente")
            return QStringLiteral("Ana Lúcia Prado");
        if (nome == u"clinica_nome")
            return QStringLiteral("Clínica Vesmarundalo");
        // Any other variable name gets an invalid QVariant.
        return nome == u"id_do_paciente" ? QVariant("42") : QVariant();
    });
    QVERIFY(relatorio.LoadFromFile("receita_medicamentos_A5.lrf"));
    const QString pdf = m_saida.filePath("receita.pdf");
    QVERIFY(relatorio.ExportPdf(pdf));
    const QList<QStringList> folhas = Folhas(pdf);
    // On failure the message shows how many sheets were printed.
    QVERIFY2(folhas.size() >= 2, qPrintable(QString::number(folhas.size())));
    int impressas = 0;
    for (const QStringList& folha : folhas) {
        const QString texto = folha.join(u'\n');
        for (const QString& deve :
             {QString("Clínica Vesmarundalo"), QString("Receituário Médico"),
              QString("Paciente: Ana Lúcia Prado"), QString("05 de março de 2025"),
              QString("Assinatura e carimbo do médico")})
            QVERIFY2(texto.contains(deve), qPrintable(deve + " not on:\n" + texto));
        // The pattern is anchored to the whole line and counts medicine lines on every sheet. The
        // total is compared with linhas below, so a line lost or repeated at a page break fails
        // the test.
        impressas += int(folha.filter(QRegularExpression("^Remédio \\d+$")).size());
        // Under the page header, each sheet goes on under its route's heading, repeated there
        // when the route's lines go on from the sheet before.
        const qsizetype paciente = folha.indexOf(folha.filter("Paciente:").value(0));
        // value() returns an empty string past the sheet's end, so a "Paciente:" line that ends
        // the sheet also fails the startsWith check.
        QVERIFY2(paciente >= 0 && folha.value(paciente + 1).startsWith("Uso "), qPrintable(texto));
    }
    QCOMPARE(impressas, linhas);
}

void TestRelatorios::documentoLongo_data() {
    QTest::addColumn<QString>("modelo");
    QTest::addColumn<int>("folhas"); // 40 lines fill an A4 sheet's body, not an A5 one's
    for (const char* modelo : {"atestado_A5.lrf", "laudo_A5.lrf"})
        QTest::newRow(modelo) << modelo << 2;
    for (const char* modelo : {"atestado_A4.lrf", "laudo_A4.lrf"})
        QTest::newRow(modelo) << modelo << 1;
}

void TestRelatorios::documentoLongo() {
    QFETCH(QString, modelo);
    QFETCH(int, folhas);
    ReportFolder pasta;
    pasta.write(modelo, Modelo(modelo));
    QStringList texto;
    // The forty lines are sized so that an A5 body spills onto a second sheet and an A4 body does
    // not.
    for (int i = 1; i <= 40; ++i)
        texto << QString("Linha %1 do texto, que o paciente leva consigo.").arg(i);
    TReport relatorio;
    relatorio.SetVariableHandler([&texto](const QString& nome) -> QVariant {
        if (nome == u"nome_do_paciente")
            return QStringLiteral("Ana Lúcia Prado");
        if (nome == u"id")
            return QStringLiteral("42");
        if (nome == u"titulo")
            return QStringLiteral("Atestado médico");
        if (nome == u"clinica_nome")
            return QStringLiteral("Clínica Vesmarundalo");
        if (nome == u"texto")
            return texto.join(u'\n');
        // The date is midnight in the clinic's zone and reaches the template as a QDateTime, not a
        // QDate.
        return nome == u"data"
                   ? QVariant(QDateTime(QDate(2025, 3, 5), QTime(0, 0), fusohorario::Zona()))
                   : QVariant();
    });
    QVERIFY(relatorio.LoadFromFile(modelo));
    const QString pdf = m_saida.filePath("documento.pdf");
    QVERIFY(relatorio.ExportPdf(pdf));
    const QList<QStringList> impressas = Folhas(pdf);
    QCOMPARE(impressas.size(), folhas);
    for (const QStringList& folha : impressas) {
        const QString tudo = folha.join(u'\n');
        for (const QString& deve :
             {QString("Atestado médico"), QString("Ana Lúcia Prado"),
              QString("05 de março de 2025"), QString("Assinatura e carimbo do médico")})
            QVERIFY2(tudo.contains(deve), qPrintable(deve + " not on:\n" + tudo));
    }
    // The text of the whole document is searched, so the last line must print exactly once: it may
    // not be dropped, and it may not be repeated on the second sheet.
    QCOMPARE(PdfText(pdf).count("Linha 40 do texto"), 1);
}

// A document prints its day in the clinic's zone whatever the computer's: made at 21:30 (the
// next day in UTC), or reopened from the issued list, where its date stands for its midnight.
void TestRelatorios::dataDoDocumento_data() {
    QTest::addColumn<QString>("modelo");
    QTest::addColumn<QDateTime>("data");
    // The same day feeds both rows of each template, one at 21:30 and one at midnight, and both
    // must print 14 December.
    const QDate dia(2026, 12, 14);
    for (const char* modelo :
         {"atestado_A5.lrf", "atestado_A4.lrf", "laudo_A5.lrf", "laudo_A4.lrf"}) {
        QTest::addRow("%s made at 21:30", modelo)
            << modelo << QDateTime(dia, QTime(21, 30), fusohorario::Zona());
        QTest::addRow("%s reopened", modelo) << modelo << fusohorario::MeiaNoite(dia);
    }
}

void TestRelatorios::dataDoDocumento() {
    QFETCH(QString, modelo);
    QFETCH(QDateTime, data);
    ReportFolder pasta;
    pasta.write(modelo, Modelo(modelo));
    TReport relatorio;
    relatorio.SetVariableHandler(
        [&data](const QString& nome) { return nome == u"data" ? QVariant(data) : QVariant(); });
    QVERIFY(relatorio.LoadFromFile(modelo));
    const QString pdf = m_saida.filePath("data.pdf");
    QVERIFY(relatorio.ExportPdf(pdf));
    const QString texto = PdfText(pdf);
    // The date must appear in its long Portuguese form, which confirms that neither time moved it
    // to the 15th.
    QVERIFY2(texto.contains("14 de dezembro de 2026"), qPrintable(texto));
}

VESMA_TEST_MAIN(TestRelatorios)

} // namespace tst_relatorios

#include "tst_relatorios.moc"
